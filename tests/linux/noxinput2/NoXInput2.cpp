// Preloaded into a process of the plugin's, it makes every X server seem to
// lack XInput 2, as some remote and old servers do: XIQueryVersion answers
// BadRequest, as Xlib does for a server without the extension.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

extern "C" Status XIQueryVersion(Display*, int*, int*) { return BadRequest; }
