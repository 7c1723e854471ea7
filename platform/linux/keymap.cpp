#include "keymap.h"

namespace linuxhost {

namespace {

constexpr unsigned EvdevOffset = 8;

struct Extended {
    unsigned short linuxKey;
    BYTE scanCode;
};

// Up to F12 the Linux key codes are the set-1 scan codes of the PC keyboard,
// which DirectInput uses as its codes: these are the keys that differ, most
// of them the extended keys (E0 prefix, 0x80 set in DirectInput's code).
const Extended extendedKeys[] = {
    {89, 0x73},             // KEY_RO: DIK_ABNT_C1
    {92, 0x79},             // KEY_HENKAN: DIK_CONVERT
    {93, 0x70},             // KEY_KATAKANAHIRAGANA: DIK_KANA
    {94, 0x7B},             // KEY_MUHENKAN: DIK_NOCONVERT
    {96, DIK_NUMPADENTER},  // KEY_KPENTER
    {97, DIK_RCONTROL},     // KEY_RIGHTCTRL
    {98, DIK_DIVIDE},       // KEY_KPSLASH
    {99, DIK_SYSRQ},        // KEY_SYSRQ
    {100, DIK_RMENU},       // KEY_RIGHTALT
    {102, DIK_HOME},        // KEY_HOME
    {103, DIK_UP},          // KEY_UP
    {104, DIK_PRIOR},       // KEY_PAGEUP
    {105, DIK_LEFT},        // KEY_LEFT
    {106, DIK_RIGHT},       // KEY_RIGHT
    {107, DIK_END},         // KEY_END
    {108, DIK_DOWN},        // KEY_DOWN
    {109, DIK_NEXT},        // KEY_PAGEDOWN
    {110, DIK_INSERT},      // KEY_INSERT
    {111, DIK_DELETE},      // KEY_DELETE
    {113, 0xA0},            // KEY_MUTE: DIK_MUTE
    {114, 0xAE},            // KEY_VOLUMEDOWN: DIK_VOLUMEDOWN
    {115, 0xB0},            // KEY_VOLUMEUP: DIK_VOLUMEUP
    {116, 0xDE},            // KEY_POWER: DIK_POWER
    {117, 0x8D},            // KEY_KPEQUAL: DIK_NUMPADEQUALS
    {119, DIK_PAUSE},       // KEY_PAUSE
    {121, 0xB3},            // KEY_KPCOMMA: DIK_NUMPADCOMMA
    {124, 0x7D},            // KEY_YEN: DIK_YEN
    {125, DIK_LWIN},        // KEY_LEFTMETA
    {126, DIK_RWIN},        // KEY_RIGHTMETA
    {127, DIK_APPS},        // KEY_COMPOSE
    {128, 0xE8},            // KEY_STOP: DIK_WEBSTOP
    {140, 0xA1},            // KEY_CALC: DIK_CALCULATOR
    {142, 0xDF},            // KEY_SLEEP: DIK_SLEEP
    {143, 0xE3},            // KEY_WAKEUP: DIK_WAKE
    {155, 0xEC},            // KEY_MAIL: DIK_MAIL
    {156, 0xE6},            // KEY_BOOKMARKS: DIK_WEBFAVORITES
    {157, 0xEB},            // KEY_COMPUTER: DIK_MYCOMPUTER
    {158, 0xEA},            // KEY_BACK: DIK_WEBBACK
    {159, 0xE9},            // KEY_FORWARD: DIK_WEBFORWARD
    {163, 0x99},            // KEY_NEXTSONG: DIK_NEXTTRACK
    {164, 0xA2},            // KEY_PLAYPAUSE: DIK_PLAYPAUSE
    {165, 0x90},            // KEY_PREVIOUSSONG: DIK_PREVTRACK
    {166, 0xA4},            // KEY_STOPCD: DIK_MEDIASTOP
    {172, 0xB2},            // KEY_HOMEPAGE: DIK_WEBHOME
    {173, 0xE7},            // KEY_REFRESH: DIK_WEBREFRESH
    {183, 0x64},            // KEY_F13: DIK_F13
    {184, 0x65},            // KEY_F14: DIK_F14
    {185, 0x66},            // KEY_F15: DIK_F15
    {217, 0xE5},            // KEY_SEARCH: DIK_WEBSEARCH
    {226, 0xED},            // KEY_MEDIA: DIK_MEDIASELECT
};

// KEY_ESC to KEY_KPDOT, KEY_102ND, KEY_F11 and KEY_F12 keep their number.
bool sameAsScanCode(unsigned linuxKey)
{
    return (linuxKey >= 1 && linuxKey <= 83) || (linuxKey >= 86 && linuxKey <= 88);
}

}  // namespace

BYTE scanCodeOfKeycode(unsigned keycode)
{
    if (keycode < EvdevOffset)
        return 0;
    const unsigned linuxKey = keycode - EvdevOffset;
    if (sameAsScanCode(linuxKey))
        return static_cast<BYTE>(linuxKey);
    for (const Extended& key : extendedKeys) {
        if (key.linuxKey == linuxKey)
            return key.scanCode;
    }
    return 0;
}

unsigned keycodeOfScanCode(BYTE scanCode)
{
    for (unsigned keycode = EvdevOffset; keycode < 256; ++keycode) {
        if (scanCode != 0 && scanCodeOfKeycode(keycode) == scanCode)
            return keycode;
    }
    return 0;
}

}  // namespace linuxhost
