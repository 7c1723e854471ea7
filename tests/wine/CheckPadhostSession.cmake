# Plays a session of padhost.exe under Wine and checks that what xdotool
# typed into its window shows in the records, lines of EXPECTED, and that
# padhost reports no problem. ARGS and EXPECTED are lists separated by "|".
#
#   cmake -DWINE_EXEC=wine-exec -DSESSION=dir -DPADHOST=padhost.exe [-DARGS=...] -DEXPECTED=... -P CheckPadhostSession.cmake
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${WINE_EXEC} ${SESSION} ${PADHOST} ${arguments}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 50)
message("${output}${errors}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "padhost.exe ended with ${result}")
endif()

string(REPLACE "|" ";" expected_lines "${EXPECTED}")
set(missing "")
foreach(line IN LISTS expected_lines)
    string(FIND "${output}" "${line}\n" at)
    if(at EQUAL -1)
        string(APPEND missing "\n  ${line}")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "the session lacks these lines:${missing}")
endif()
foreach(problem "did not arrive" "cannot run" "not played" "wrote outside its fields")
    string(FIND "${output}" "${problem}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the session reports a problem: ${problem}")
    endif()
endforeach()
