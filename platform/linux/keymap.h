// Physical keys: the X server's key codes (evdev: the Linux key code + 8)
// turned into DirectInput's scan codes, so that a stored binding names the
// same key on both systems.
#pragma once

#include "platform.h"

namespace linuxhost {

// The DIK_ code of an X key code, 0 for a key DirectInput does not know.
BYTE scanCodeOfKeycode(unsigned keycode);
// The X key code of a DIK_ code, 0 for a code no X key gives.
unsigned keycodeOfScanCode(BYTE scanCode);

}  // namespace linuxhost
