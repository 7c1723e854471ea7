#include "x11errors.h"

// Xlib's hooks for one connection; its header's names clash with Win32's,
// so this file stays apart from the rest of the backend.
#include <X11/Xlibint.h>

namespace linuxhost {

namespace {

Bool dropError(Display*, XErrorEvent*, xError*) { return False; }

}  // namespace

void dropErrorsOf(Display* display)
{
    for (int code = BadRequest; code <= BadImplementation; ++code)
        XESetWireToError(display, code, dropError);
}

}  // namespace linuxhost
