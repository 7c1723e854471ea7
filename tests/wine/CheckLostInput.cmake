# Plays padhost.exe's session while another X client holds the keyboard, so
# that none of the script's keys reaches its window: padhost must say so and
# fail instead of showing reads that do not follow the script.
#
#   cmake -DHELD=keyboard-held-elsewhere -DWINE_EXEC=wine-exec -DSESSION=dir -DPADHOST=padhost.exe
#         -P CheckLostInput.cmake
execute_process(COMMAND ${HELD} ${SESSION} ${WINE_EXEC} ${SESSION} ${PADHOST} --port 1 --frames 3
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 50)
message("${output}${errors}")
if(NOT result EQUAL 1)
    message(FATAL_ERROR "padhost.exe ended with ${result}, not 1")
endif()
set(reason "padhost: 5 of 5 scripted events did not reach the PC (xdotool's input did not arrive within 1000 ms)")
string(FIND "${output}" "${reason}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "padhost.exe did not say why: ${reason}")
endif()
