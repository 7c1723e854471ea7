// The keyboard keys a script can name: DirectInput's key code, its DIK_ name
// without the prefix, and the X keysym that types it under Wine.
#pragma once

#include "platform.h"

#include <string>

namespace padhost {

// "UP", "dik_up" or a code such as "0xC8" give the key's code; false for
// anything else.
bool parseKey(const std::string& text, BYTE& code);

// The name of a code ("UP"), or the code itself ("0x54") outside the table.
std::string keyName(BYTE code);

// The X keysym that types the key ("Up"), or null outside the table.
const char* keysymOf(BYTE code);

}  // namespace padhost
