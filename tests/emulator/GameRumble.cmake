# check_game_rumble(FILE CONTEXT): the rumble requests that the preloaded
# pad recorded in FILE show the game's motors: both at once at the strengths
# the game asked (small motor on: the high-frequency motor at the small
# effect's fixed gain, 3000 of 10000; large motor 0x80: the low-frequency
# motor at 128 x 10000 / 255 = 5019 of 10000), and then stopped. CONTEXT
# goes with a failure.
function(check_game_rumble file context)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "the pad was asked for no rumble\n${context}")
    endif()
    file(STRINGS ${file} requests)
    list(TRANSFORM requests REPLACE " at [0-9]+$" "")
    list(FIND requests "rumble 32892 19660" both)
    list(GET requests -1 last)
    if(both EQUAL -1 OR NOT last STREQUAL "rumble 0 0")
        string(JOIN "\n  " requests ${requests})
        message(FATAL_ERROR "the pad was asked for:\n  ${requests}\n${context}")
    endif()
endfunction()
