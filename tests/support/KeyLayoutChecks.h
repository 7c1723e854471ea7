// What MapVirtualKeyA answers for scan codes (MAPVK_VSC_TO_VK_EX) on the
// United States layout, as Windows' keyboard tables give it: the host key
// codes PADkeypressed reports on Windows. The simulated PC is held to every
// case; Wine to those where it answers as Windows does. Wine 8 ignores the
// extended prefix (right Ctrl reads as left Ctrl, keypad / as /) and maps
// keypad * and F13 to F24 after its X keyboard, so those are held to
// Microsoft's tables on the simulated side only.
#pragma once

#include "platform.h"

namespace keylayout {

struct Case {
    const char* key;
    UINT scanCode;  // with its 0xE0 or 0xE1 prefix
    UINT virtualKey;
    bool asOnWine;
};

inline const Case cases[] = {
    {"Escape", 0x01, 0x1B, true},       {"1", 0x02, '1', true},
    {"0", 0x0B, '0', true},             {"Minus", 0x0C, 0xBD, true},
    {"Backspace", 0x0E, 0x08, true},    {"Tab", 0x0F, 0x09, true},
    {"Q", 0x10, 'Q', true},             {"P", 0x19, 'P', true},
    {"LeftBracket", 0x1A, 0xDB, true},  {"Return", 0x1C, 0x0D, true},
    {"LeftControl", 0x1D, 0xA2, true},  {"A", 0x1E, 'A', true},
    {"L", 0x26, 'L', true},             {"Grave", 0x29, 0xC0, true},
    {"LeftShift", 0x2A, 0xA0, true},    {"Z", 0x2C, 'Z', true},
    {"X", 0x2D, 'X', true},             {"C", 0x2E, 'C', true},
    {"M", 0x32, 'M', true},             {"Slash", 0x35, 0xBF, true},
    {"RightShift", 0x36, 0xA1, true},   {"LeftAlt", 0x38, 0xA4, true},
    {"Space", 0x39, 0x20, true},        {"CapsLock", 0x3A, 0x14, true},
    {"F1", 0x3B, 0x70, true},           {"F10", 0x44, 0x79, true},
    {"NumLock", 0x45, 0x90, true},      {"ScrollLock", 0x46, 0x91, true},
    {"Keypad7", 0x47, 0x24, true},      {"Keypad8", 0x48, 0x26, true},
    {"KeypadMinus", 0x4A, 0x6D, true},  {"Keypad5", 0x4C, 0x0C, true},
    {"KeypadPlus", 0x4E, 0x6B, true},   {"KeypadPeriod", 0x53, 0x2E, true},
    {"Key102", 0x56, 0xE2, true},       {"F11", 0x57, 0x7A, true},
    {"F12", 0x58, 0x7B, true},          {"KeypadEnter", 0xE01C, 0x0D, true},
    {"Home", 0xE047, 0x24, true},       {"Up", 0xE048, 0x26, true},
    {"PageUp", 0xE049, 0x21, true},     {"Left", 0xE04B, 0x25, true},
    {"Right", 0xE04D, 0x27, true},      {"End", 0xE04F, 0x23, true},
    {"Down", 0xE050, 0x28, true},       {"PageDown", 0xE051, 0x22, true},
    {"Insert", 0xE052, 0x2D, true},     {"Delete", 0xE053, 0x2E, true},
    {"LeftWindows", 0xE05B, 0x5B, true}, {"RightWindows", 0xE05C, 0x5C, true},
    {"Menu", 0xE05D, 0x5D, true},
    {"KeypadMultiply", 0x37, 0x6A, false}, {"SysRq", 0x54, 0x2C, false},
    {"F13", 0x64, 0x7C, false},         {"F24", 0x76, 0x87, false},
    {"RightControl", 0xE01D, 0xA3, false}, {"KeypadDivide", 0xE035, 0x6F, false},
    {"PrintScreen", 0xE037, 0x2C, false}, {"RightAlt", 0xE038, 0xA5, false},
    {"PlayPause", 0xE022, 0xB3, false},  {"Pause", 0xE11D, 0x13, false},
    {"NoKey", 0x55, 0, false},          {"FakeShift", 0xE02A, 0, false},
};

}  // namespace keylayout
