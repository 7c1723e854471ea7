# Runs the pcsxr harness with ARGS and checks its exit status against STATUS
# and what it prints, without the heartbeat lines, line for line against
# EXPECTED (both lists separated by "|"). ERROR, when given, must appear in
# what the harness reports on standard error. With RUMBLE, the preloaded
# pad records its rumble requests there, and they must show the game's
# motors (GameRumble.cmake), RUMBLE_RUNS times if given. With SECOND_RUMBLE
# as well, the preloaded library brings a second pad that records there, and
# the rumble must show one slot's motor on the first pad alone.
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

set(environment)
if(DEFINED RUMBLE)
    file(REMOVE ${RUMBLE})
    set(environment ${CMAKE_COMMAND} -E env PADOSTRAKIN_RUMBLE=${RUMBLE})
    if(DEFINED SECOND_RUMBLE)
        file(REMOVE ${SECOND_RUMBLE})
        list(APPEND environment PADOSTRAKIN_SECOND_RUMBLE=${SECOND_RUMBLE})
    endif()
endif()
execute_process(COMMAND ${environment} ${HARNESS} ${ARGS}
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
string(REPLACE ";" "\n  " seen_lines "${seen}")
if(NOT seen STREQUAL EXPECTED)
    string(REPLACE ";" "\n  " expected_lines "${EXPECTED}")
    message(FATAL_ERROR "the program saw:\n  ${seen_lines}\nexpected:\n  ${expected_lines}\n${errors}")
endif()
if(DEFINED RUMBLE)
    include(${CMAKE_CURRENT_LIST_DIR}/GameRumble.cmake)
    if(NOT DEFINED RUMBLE_RUNS)
        set(RUMBLE_RUNS 1)
    endif()
    if(DEFINED SECOND_RUMBLE)
        check_slot_rumble(${RUMBLE} ${SECOND_RUMBLE} "the game saw:\n  ${seen_lines}\n${errors}")
    else()
        check_game_rumble(${RUMBLE} "the game saw:\n  ${seen_lines}\n${errors}" ${RUMBLE_RUNS})
    endif()
endif()
