# cmake -DREADELF=<readelf> -DNM=<nm> -DLIBRARY=<file> -P CheckSharedObject.cmake
# Fails unless the file is an ELF shared object that exports exactly the
# functions of the controller-plugin interface under their C names, and needs
# nothing but the C and C++ runtimes, Xlib, XInput 2 and SDL2, each of which a
# Debian desktop has: no toolkit, whose dialogs run in the settings program.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/PluginExports.cmake)
set(desktop_libraries
    ld-linux-x86-64.so.2 libc.so.6 libgcc_s.so.1 libm.so.6 libstdc++.so.6 libX11.so.6 libXi.so.6 libSDL2-2.0.so.0)

function(run_tool output)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

set(problems "")
run_tool(header ${READELF} -h ${LIBRARY})
if(NOT header MATCHES "Type:[ \t]+DYN")
    string(APPEND problems "not a shared object\n")
endif()

# "0000000000017970 T PADabout": defined text symbols of the dynamic table.
run_tool(symbols ${NM} -D --defined-only ${LIBRARY})
string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] [^\n]+" symbol_lines "${symbols}")
set(exports "")
foreach(line IN LISTS symbol_lines)
    string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
    list(APPEND exports "${name}")
endforeach()
check_plugin_exports("${exports}" problems)
foreach(line IN LISTS symbol_lines)
    if(NOT line MATCHES "^[0-9a-f]+ T ")
        string(APPEND problems "exports something other than a function: ${line}\n")
    endif()
endforeach()

# " 0x0000000000000001 (NEEDED)  Shared library: [libX11.so.6]"
run_tool(dynamic ${READELF} -d ${LIBRARY})
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed_lines "${dynamic}")
set(needed "")
foreach(line IN LISTS needed_lines)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${line}")
    list(APPEND needed "${library}")
    if(NOT library IN_LIST desktop_libraries)
        string(APPEND problems "needs ${library}, which is not among the desktop's libraries\n")
    endif()
endforeach()
if(dynamic MATCHES "\\((RPATH|RUNPATH)\\)")
    string(APPEND problems "carries a library search path of the build\n")
endif()

if(problems)
    message(FATAL_ERROR "${LIBRARY}:\n${problems}")
endif()
message(STATUS "${LIBRARY}: exports ${exports}, needs ${needed}")
