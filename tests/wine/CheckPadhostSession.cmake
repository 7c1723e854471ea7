# Plays padhost.exe's default session under Wine and checks that what xdotool
# typed into its window shows in the records: the keyboard's presses on port
# 1, including the Dualshock's change to digital mode and back, and the
# mouse's motion and buttons on port 2.
#
#   cmake -DWINE_EXEC=wine-exec -DSESSION=dir -DPADHOST=padhost.exe -P CheckPadhostSession.cmake
execute_process(COMMAND ${WINE_EXEC} ${SESSION} ${PADHOST}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 50)
message("${output}${errors}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "padhost.exe ended with ${result}")
endif()

set(expected_lines
    "frame 1, PADreadPort1: type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80"
    "frame 2, PADreadPort1: type 7 (analog pad), buttons FFEF pressed UP, right stick 80 80, left stick 80 80"
    "frame 3, PADreadPort1: type 7 (analog pad), buttons BFF7 pressed START Cross, right stick 80 80, left stick 80 80"
    "frame 4, PADreadPort1: type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80"
    "frame 4: button 3 down (skipped: Wine offers no game controller)"
    "frame 8, PADreadPort1: type 4 (digital pad), buttons FFFF pressed none, right stick FF FF, left stick FF FF"
    "frame 9, PADreadPort1: type 4 (digital pad), buttons DFFF pressed Circle, right stick FF FF, left stick FF FF"
    "frame 10, PADreadPort1: type 4 (digital pad), buttons FFFF pressed none, right stick FF FF, left stick FF FF"
    "frame 11, PADreadPort1: type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80"
    "frame 2, PADreadPort2: type 1 (mouse), buttons FCFF pressed none, motion +24 +0"
    "frame 5, PADreadPort2: type 1 (mouse), buttons F4FF pressed Left Button, motion +0 +0"
    "frame 7, PADreadPort2: type 1 (mouse), buttons FCFF pressed none, motion -40 +10"
    "frame 9, PADreadPort2: type 1 (mouse), buttons F8FF pressed Right Button, motion +0 +0"
    "frame 10, PADreadPort2: type 1 (mouse), buttons FCFF pressed none, motion +0 +0")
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
