# Included by the image checks of both builds: the functions of the
# controller-plugin interface, which the library exports under these names
# and nothing else.
set(plugin_exports
    PADabout PADclose PADconfigure PADinit PADkeypressed PADopen PADpoll PADquery PADreadPort1 PADreadPort2
    PADshutdown PADstartPoll PADtest
    PSEgetLibName PSEgetLibType PSEgetLibVersion)

# Appends a line to the variable named `problems` unless the list `exports`
# holds exactly those names.
function(check_plugin_exports exports problems)
    set(found ${exports})
    set(expected ${plugin_exports})
    list(SORT found)
    list(SORT expected)
    if(NOT found STREQUAL expected)
        set(${problems} "${${problems}}exports are [${found}], expected [${expected}]\n" PARENT_SCOPE)
    endif()
endfunction()
