# The Windows build's programs run under Wine. CTest starts every executable
# target through tests/wine/wine-exec, inside this build tree's Wine session
# (its own prefix and display), which the fixture tests of tests/wine start
# and stop.
set(WINE_SESSION_DIR ${PROJECT_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/wine/wine-exec ${WINE_SESSION_DIR})
