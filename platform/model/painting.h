// Owner-drawn controls: a static with SS_OWNERDRAW is drawn by its dialog,
// which gets WM_DRAWITEM with a device context whenever the control is
// looked at, and draws on it with the system's brushes. Here a device
// context records what is drawn, for the platform to show (GTK) or a test
// to look at.
#pragma once

#include "win32/win32.h"

#include <cstdint>
#include <vector>

namespace model {

// One rectangle filled, or framed one pixel wide, with a system colour, in
// the control's client pixels.
struct Paint {
    RECT rect;
    int color;  // COLOR_*
    bool frame;
};

// The colour of COLOR_* as 0xRRGGBB: Windows' standard scheme.
uint32_t systemColor(int index);

// Asks the control's dialog to draw it; what it drew, in order. Nothing for
// a window that is no owner-drawn static of a dialog.
std::vector<Paint> paint(HWND control);

}  // namespace model
