# cmake -DOBJDUMP=<objdump> -DDLL=<file> -P CheckDllImage.cmake
# Fails unless the file is a 32-bit i386 PE image that exports exactly the
# functions of the controller-plugin interface, undecorated, and imports
# exactly these DLLs of Windows' own: XInput, which not every Windows has,
# is loaded at run time and never imported.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/PluginExports.cmake)
set(expected_imports advapi32.dll dinput8.dll kernel32.dll msvcrt.dll user32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${DLL}")
endif()

set(problems "")
if(NOT headers MATCHES "file format pei-i386" OR NOT headers MATCHES "Magic[ \t]+010b[ \t]+\\(PE32\\)")
    string(APPEND problems "not a PE32 i386 image\n")
endif()

# Names of the export table: "\t[   3] PADinit" after "[Ordinal/Name Pointer] Table".
string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table\n" "" export_table "${headers}")
if(export_table STREQUAL headers)
    set(export_table "")
endif()
string(FIND "${export_table}" "\n\n" table_end)
string(SUBSTRING "${export_table}" 0 ${table_end} export_table)
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" export_lines "${export_table}")
set(exports "")
foreach(line IN LISTS export_lines)
    string(REGEX REPLACE "\t\\[ *[0-9]+\\] " "" name "${line}")
    list(APPEND exports "${name}")
endforeach()
check_plugin_exports("${exports}" problems)

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${headers}")
set(imports "")
foreach(line IN LISTS import_lines)
    string(REGEX REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    list(APPEND imports "${dll}")
    if(NOT dll IN_LIST expected_imports)
        string(APPEND problems "imports ${dll}\n")
    endif()
endforeach()
foreach(dll IN LISTS expected_imports)
    if(NOT dll IN_LIST imports)
        string(APPEND problems "does not import ${dll}\n")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "${DLL}:\n${problems}")
endif()
message(STATUS "${DLL}: PE32 i386, exports ${exports}, imports ${imports}")
