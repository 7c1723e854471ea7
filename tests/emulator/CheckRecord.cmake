# Runs the pcsxr harness (HARNESS, with ARGS separated by "|") on the
# recording plugin, whose record goes to RECORD, and checks what it records
# of how pcsxr calls a controller plugin and what the game saw of the
# plugin's answers: the lines of EXPECTED (separated by "|"). ID is the
# identification byte the recorder answers, in hex.
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" EXPECTED "${EXPECTED}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env PADOSTRAKIN_RECORD=${RECORD} PADOSTRAKIN_RECORD_ID=${ID}
                        ${HARNESS} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE seen ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the harness exited with ${status}\n${errors}")
endif()
file(STRINGS ${RECORD} record)
string(JOIN "\n" text ${record})

set(problems "")
macro(problem what)
    string(APPEND problems "${what}\n")
endmacro()

# One library for both ports: both started, then opened with the display,
# once each; at the end closed twice and shut down twice.
list(SUBLIST record 0 4 first)
string(JOIN "|" first ${first})
if(NOT first STREQUAL "PADinit 1 -> 0|PADinit 2 -> 0|PADopen display -> 0|PADopen display -> 0")
    problem("it started with ${first}")
endif()
list(LENGTH record count)
math(EXPR from "${count} - 4")
list(SUBLIST record ${from} 4 last)
string(JOIN "|" last ${last})
if(NOT last STREQUAL "PADclose -> 0|PADclose -> 0|PADshutdown -> 0|PADshutdown -> 0")
    problem("it ended with ${last}")
endif()
# With PADstartPoll and PADpoll there is no read of the record, and every
# call comes on one thread.
if(text MATCHES "PADreadPort")
    problem("it called a read function")
endif()
if(text MATCHES "another thread")
    problem("a call came on another thread")
endif()

# The game's bytes reach PADpoll as sent: the configuration commands (here
# 0x44 with analog mode and the lock) and the motor bytes, each after its
# PADstartPoll, for 2 + 2 x (identification & 0x0F) bytes.
math(EXPR length "2 + 2 * (0x${ID} & 0x0F)")
set(lock "PADstartPoll 1 -> FF\nPADpoll 44 -> ${ID}\nPADpoll 00 -> 5A")
set(sent 01 03 00 00 00 00 00)
foreach(position RANGE 3 ${length})
    list(POP_FRONT sent byte)
    math(EXPR mark "0xA0 + ${position}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${mark}" 2 -1 mark)
    string(TOUPPER "${mark}" mark)
    string(APPEND lock "\nPADpoll ${byte} -> ${mark}")
endforeach()
string(APPEND lock "\nPADstartPoll")
string(FIND "${text}" "${lock}" found)
if(found EQUAL -1)
    problem("no exchange\n${lock}")
endif()
string(FIND "${text}" "PADpoll 42 -> ${ID}\nPADpoll 00 -> 5A\nPADpoll 01 -> A3\nPADpoll 80 -> A4" found)
if(found EQUAL -1)
    problem("no motor bytes reached PADpoll")
endif()

# PADkeypressed once a frame for each port: twice for each exchange with port
# 2, give or take the frames at the ends and those the game's configuration
# of port 1 takes.
string(REGEX MATCHALL "PADkeypressed" keys "${text}")
string(REGEX MATCHALL "PADstartPoll 2" frames "${text}")
list(LENGTH keys keys)
list(LENGTH frames frames)
math(EXPR off "${keys} - 2 * ${frames}")
if(off LESS -4 OR off GREATER 10)
    problem("${keys} PADkeypressed calls in ${frames} frames")
endif()

# What the game saw of the answers.
foreach(line IN LISTS EXPECTED)
    string(FIND "${seen}" "${line}\n" found)
    if(found EQUAL -1)
        problem("the game did not see \"${line}\"")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "${problems}the program saw:\n${seen}")
endif()
