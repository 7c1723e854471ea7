// padhost as a whole: the command line in, the session's report out.
#pragma once

#include <ostream>

namespace padhost {

// Reads the options, the settings and the script, loads the plugin, sets the
// PC up and plays the session. Returns the program's exit code: 0 after a
// session that started on every port, 1 when the plugin, the window or the
// settings could not be set up or the plugin did not start, 2 for a bad
// command line, settings file or script.
int runPadhost(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

}  // namespace padhost
