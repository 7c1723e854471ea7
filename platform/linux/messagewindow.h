// A message box in the emulator's process: a window of the plugin's own,
// drawn with Xlib alone, since a second toolkit in a host that runs one of
// its own crashes it.
#pragma once

namespace linuxhost {

// Shows `text` (lines broken where they are too long) in a window titled
// `title` on the display that DISPLAY names, and returns once the user has
// closed it: its "OK" button, Return, Escape or the close box. False, at
// once, when there is no display to show it on.
bool showMessageWindow(const char* title, const char* text);

}  // namespace linuxhost
