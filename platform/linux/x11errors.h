// Errors of the plugin's own X connection, kept away from the host.
#pragma once

#include <X11/Xlib.h>

namespace linuxhost {

// A window the plugin asks about may be gone by the time the server reads
// the request: the errors of this connection are dropped, and the host's
// error handler (which may end the process) never hears of them.
void dropErrorsOf(Display* display);

}  // namespace linuxhost
