# The Windows zip built from this tree with CPack and unpacked as a user
# unpacks it: the DLL, README.txt and examples\keyboard.reg, the texts with
# Windows' line ends. padhost.exe then loads the DLL from the zip under
# Wine and plays it with the zip's example settings: START on Return.
#
#   cmake -DCPACK=cpack -DWORK=dir -DVERSION=x.y.z -DWINE_EXEC=wine-exec -DSESSION=dir
#         -DPADHOST=padhost.exe -P CheckZip.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} --config CPackConfig.cmake -B ${WORK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(zip ${WORK}/padOstrakin-${VERSION}-windows.zip)
if(NOT result EQUAL 0 OR NOT EXISTS ${zip})
    message(FATAL_ERROR "CPack did not make ${zip}:\n${output}")
endif()
file(MAKE_DIRECTORY ${WORK}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${WORK}/unpacked RESULT_VARIABLE result)
set(top ${WORK}/unpacked/padOstrakin-${VERSION}-windows)
file(GLOB_RECURSE unpacked RELATIVE ${top} ${top}/*)
list(SORT unpacked)
if(NOT result EQUAL 0 OR NOT unpacked STREQUAL "README.txt;examples/keyboard.reg;padOstrakin.dll")
    message(FATAL_ERROR "the zip holds: ${unpacked}")
endif()
foreach(text README.txt examples/keyboard.reg)
    file(READ ${top}/${text} bytes HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
    string(REPLACE "0d 0a " "" bare "${bytes}")
    if(bytes STREQUAL bare OR bare MATCHES "(^| )0a ")
        message(FATAL_ERROR "${text} does not end its lines with CR LF")
    endif()
endforeach()
file(READ ${top}/README.txt readme)
if(NOT readme MATCHES "^padOstrakin ${VERSION} for Windows")
    message(FATAL_ERROR "README.txt does not name version ${VERSION}")
endif()

file(WRITE ${WORK}/start.script "2 key RETURN down\n3 key RETURN up\n")
execute_process(COMMAND ${WINE_EXEC} ${SESSION} ${PADHOST} --plugin ${top}/padOstrakin.dll
                        --settings ${top}/examples/keyboard.reg --script ${WORK}/start.script --port 1
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 50)
message("${output}${errors}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "padhost.exe ended with ${result}")
endif()
foreach(line "plugin: Z:" "PSEgetLibName: Ostrakin Pad Plugin" "PSEgetLibVersion: 0x00010102 (version 1, revision 1, build 2)"
             "frame 2, PADreadPort1: type 4 (digital pad), buttons FFF7 pressed START, right stick FF FF, left stick FF FF")
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "padhost.exe did not print: ${line}")
    endif()
endforeach()
