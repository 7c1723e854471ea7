# check_game_rumble(FILE CONTEXT [RUNS]): the rumble requests that the
# preloaded pad recorded in FILE show the game's motors: both at once at the
# strengths the game asked (small motor on: the high-frequency motor at the
# small effect's fixed gain, 3000 of 10000; large motor 0x80: the
# low-frequency motor at 128 x 10000 / 255 = 5019 of 10000), and then
# stopped; RUNS times (default once), each ended by a stop before the next.
# CONTEXT goes with a failure.
function(check_game_rumble file context)
    set(runs_wanted 1)
    if(ARGC GREATER 2)
        set(runs_wanted ${ARGV2})
    endif()
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "the pad was asked for no rumble\n${context}")
    endif()
    file(STRINGS ${file} requests)
    list(TRANSFORM requests REPLACE " at [0-9]+$" "")
    set(runs 0)
    set(running FALSE)
    foreach(request IN LISTS requests)
        if(request STREQUAL "rumble 32892 19660" AND NOT running)
            math(EXPR runs "${runs} + 1")
            set(running TRUE)
        elseif(request STREQUAL "rumble 0 0")
            set(running FALSE)
        endif()
    endforeach()
    list(GET requests -1 last)
    if(runs LESS runs_wanted OR NOT last STREQUAL "rumble 0 0")
        string(JOIN "\n  " requests ${requests})
        message(FATAL_ERROR "the pad was asked for:\n  ${requests}\n${context}")
    endif()
endfunction()

# check_slot_rumble(FILE SECOND CONTEXT): one slot's motor bytes reached its
# pad alone: FILE, the first pad's record, shows the small motor on (the
# high-frequency motor at 3000 of 10000) and then stopped; SECOND, the
# second pad's, never a motor running.
function(check_slot_rumble file second context)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "the first pad was asked for no rumble\n${context}")
    endif()
    file(STRINGS ${file} requests)
    list(TRANSFORM requests REPLACE " at [0-9]+$" "")
    list(FIND requests "rumble 0 19660" small)
    list(GET requests -1 last)
    if(small EQUAL -1 OR NOT last STREQUAL "rumble 0 0")
        string(JOIN "\n  " requests ${requests})
        message(FATAL_ERROR "the first pad was asked for:\n  ${requests}\n${context}")
    endif()
    if(EXISTS ${second})
        file(STRINGS ${second} others)
        list(TRANSFORM others REPLACE " at [0-9]+$" "")
        list(REMOVE_ITEM others "rumble 0 0")
        if(others)
            string(JOIN "\n  " others ${others})
            message(FATAL_ERROR "the second pad was asked for:\n  ${others}\n${context}")
        endif()
    endif()
endfunction()
