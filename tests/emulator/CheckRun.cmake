# Runs the pcsxr harness with ARGS and checks its exit status against STATUS
# and what it prints, without the heartbeat lines, line for line against
# EXPECTED (both lists separated by "|"). ERROR, when given, must appear in
# what the harness reports on standard error.
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" EXPECTED "${EXPECTED}")

# Sorts the lines between two key events: a key event can fall between the
# program's reads of the two ports, so either port may show it first.
function(sort_between_key_events name)
    set(sorted)
    set(group)
    foreach(line IN LISTS ${name} ITEMS "key end")
        if(line MATCHES "^key ")
            list(SORT group)
            list(APPEND sorted ${group} "${line}")
            set(group)
        else()
            list(APPEND group "${line}")
        endif()
    endforeach()
    list(POP_BACK sorted)
    set(${name} "${sorted}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${HARNESS} ${ARGS}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REGEX REPLACE "(^|\n)alive [0-9]+" "" output "${output}")
string(STRIP "${output}" output)
string(REPLACE "\n" ";" seen "${output}")
sort_between_key_events(seen)
sort_between_key_events(EXPECTED)

if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "the harness exited with ${status}, not ${STATUS}\n${errors}")
endif()
if(DEFINED ERROR AND NOT errors MATCHES "${ERROR}")
    message(FATAL_ERROR "the harness did not report \"${ERROR}\":\n${errors}")
endif()
if(NOT seen STREQUAL EXPECTED)
    string(REPLACE ";" "\n  " expected_lines "${EXPECTED}")
    string(REPLACE ";" "\n  " seen_lines "${seen}")
    message(FATAL_ERROR "the program saw:\n  ${seen_lines}\nexpected:\n  ${expected_lines}\n${errors}")
endif()
