// padhost as a whole: the command line in, the report of the session or of
// the plugin's dialog out.
#pragma once

#include <ostream>

namespace padhost {

// Reads the options, the settings and the script, loads the plugin, sets the
// PC up and plays the session, or shows the plugin's settings dialog or About
// box. Returns the program's exit code: 0 after a session that started on
// every port, after PADconfigure answered 0 or after the About box; 1 when
// the plugin, the window or the settings could not be set up, the plugin did
// not start, or PADconfigure answered otherwise; 2 for a bad command line,
// settings file or script.
int runPadhost(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

}  // namespace padhost
