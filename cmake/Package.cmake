# What a user installs. `cmake --install` lays it out and CPack packs it
# (`cpack --preset linux` or `windows` after a build of the package presets;
# ./scripts/package does both):
#
# - on Linux a Debian package, padostrakin_VERSION_amd64.deb, with the
#   plugin and its settings program where Debian's pcsxr takes its system
#   plugins, under the names it links into each user's plugin folder
#   (lib*.so and cfg*): libpadOstrakin.so and cfgpadOstrakin;
# - on Windows a zip, padOstrakin-VERSION-windows.zip, with the DLL, a text
#   for Windows users and the example settings, lines ended as Windows
#   ends them.
set(CPACK_PACKAGE_NAME padOstrakin)
set(CPACK_PACKAGE_VENDOR "padOstrakin developers")
set(CPACK_PACKAGE_CONTACT "padOstrakin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PlayStation controller plugin for PSEmu Pro-interface emulators")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(user_texts ${PROJECT_BINARY_DIR}/user-texts)

if(WIN32)
    install(TARGETS padOstrakin RUNTIME DESTINATION .)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/README-Windows.txt ${user_texts}/README.txt @ONLY
                   NEWLINE_STYLE WIN32)
    configure_file(${PROJECT_SOURCE_DIR}/examples/keyboard.reg ${user_texts}/keyboard.reg @ONLY NEWLINE_STYLE WIN32)
    install(FILES ${user_texts}/README.txt DESTINATION .)
    install(FILES ${user_texts}/keyboard.reg DESTINATION examples)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME padOstrakin-${PROJECT_VERSION}-windows)
else()
    set(psemu_dir lib/${CMAKE_LIBRARY_ARCHITECTURE}/psemu)
    install(FILES $<TARGET_FILE:padOstrakin> DESTINATION ${psemu_dir} RENAME libpadOstrakin.so)
    install(TARGETS cfgpadOstrakin RUNTIME DESTINATION ${psemu_dir})
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/padostrakin)
    install(FILES ${PROJECT_SOURCE_DIR}/examples/keyboard.reg DESTINATION share/doc/padostrakin/examples)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_PACKAGE_NAME padostrakin)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    # The libraries both files need, found by dpkg-shlibdeps; the emulator
    # that lists the plugin comes along unless the user declines it.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pcsxr)
    set(CPACK_DEBIAN_PACKAGE_ENHANCES pcsxr)
    set(CPACK_PACKAGE_DESCRIPTION "padOstrakin emulates the PlayStation's digital pad, mouse, analog \
joystick, analog pad and Dualshock (with both motors) on the PC's keyboard, mouse and game controllers, \
for each of the console's two ports, or relays a real controller on the parallel port. pcsxr lists it \
as Ostrakin Pad Plugin, and its configure button there opens the plugin's settings dialog.")
endif()

include(CPack)
