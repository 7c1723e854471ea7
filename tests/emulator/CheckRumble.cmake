# Runs the pcsxr harness (HARNESS, with ARGS separated by "|") with the
# preloaded pad's rumble requests recorded in RUMBLE, and checks that the
# game's motor bytes reached the pad (GameRumble.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/GameRumble.cmake)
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
check_game_rumble(${RUMBLE} "the game saw:\n${seen}\n${errors}")
