# Runs the pcsxr harness (HARNESS, with ARGS separated by "|") with the
# rumble pad preloaded, its requests recorded in RUMBLE, and checks that the
# game's motor bytes reached the pad: both motors at once at the strengths
# the game asked (small motor on: the high-frequency motor at the small
# effect's fixed gain, 3000 of 10000; large motor 0x80: the low-frequency
# motor at 128 x 10000 / 255 = 5019 of 10000), and then stopped.
string(REPLACE "|" ";" ARGS "${ARGS}")
file(REMOVE ${RUMBLE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env PADOSTRAKIN_RUMBLE=${RUMBLE} ${HARNESS} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE seen ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the harness exited with ${status}\n${errors}")
endif()
if(NOT seen MATCHES "\nmotors on\n" OR NOT seen MATCHES "\nmotors off\n")
    message(FATAL_ERROR "the game did not run the motors:\n${seen}\n${errors}")
endif()
if(NOT EXISTS ${RUMBLE})
    message(FATAL_ERROR "the pad was asked for no rumble\n${errors}")
endif()
file(STRINGS ${RUMBLE} requests)
list(FIND requests "rumble 32892 19660" both)
list(GET requests -1 last)
if(both EQUAL -1 OR NOT last STREQUAL "rumble 0 0")
    string(JOIN "\n  " requests ${requests})
    message(FATAL_ERROR "the pad was asked for:\n  ${requests}\nthe game saw:\n${seen}\n${errors}")
endif()
