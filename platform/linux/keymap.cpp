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
    {89, DIK_ABNT_C1},        // KEY_RO
    {92, DIK_CONVERT},        // KEY_HENKAN
    {93, DIK_KANA},           // KEY_KATAKANAHIRAGANA
    {94, DIK_NOCONVERT},      // KEY_MUHENKAN
    {96, DIK_NUMPADENTER},    // KEY_KPENTER
    {97, DIK_RCONTROL},       // KEY_RIGHTCTRL
    {98, DIK_DIVIDE},         // KEY_KPSLASH
    {99, DIK_SYSRQ},          // KEY_SYSRQ
    {100, DIK_RMENU},         // KEY_RIGHTALT
    {102, DIK_HOME},          // KEY_HOME
    {103, DIK_UP},            // KEY_UP
    {104, DIK_PRIOR},         // KEY_PAGEUP
    {105, DIK_LEFT},          // KEY_LEFT
    {106, DIK_RIGHT},         // KEY_RIGHT
    {107, DIK_END},           // KEY_END
    {108, DIK_DOWN},          // KEY_DOWN
    {109, DIK_NEXT},          // KEY_PAGEDOWN
    {110, DIK_INSERT},        // KEY_INSERT
    {111, DIK_DELETE},        // KEY_DELETE
    {113, DIK_MUTE},          // KEY_MUTE
    {114, DIK_VOLUMEDOWN},    // KEY_VOLUMEDOWN
    {115, DIK_VOLUMEUP},      // KEY_VOLUMEUP
    {116, DIK_POWER},         // KEY_POWER
    {117, DIK_NUMPADEQUALS},  // KEY_KPEQUAL
    {119, DIK_PAUSE},         // KEY_PAUSE
    {121, DIK_NUMPADCOMMA},   // KEY_KPCOMMA
    {124, DIK_YEN},           // KEY_YEN
    {125, DIK_LWIN},          // KEY_LEFTMETA
    {126, DIK_RWIN},          // KEY_RIGHTMETA
    {127, DIK_APPS},          // KEY_COMPOSE
    {128, DIK_WEBSTOP},       // KEY_STOP
    {140, DIK_CALCULATOR},    // KEY_CALC
    {142, DIK_SLEEP},         // KEY_SLEEP
    {143, DIK_WAKE},          // KEY_WAKEUP
    {155, DIK_MAIL},          // KEY_MAIL
    {156, DIK_WEBFAVORITES},  // KEY_BOOKMARKS
    {157, DIK_MYCOMPUTER},    // KEY_COMPUTER
    {158, DIK_WEBBACK},       // KEY_BACK
    {159, DIK_WEBFORWARD},    // KEY_FORWARD
    {163, DIK_NEXTTRACK},     // KEY_NEXTSONG
    {164, DIK_PLAYPAUSE},     // KEY_PLAYPAUSE
    {165, DIK_PREVTRACK},     // KEY_PREVIOUSSONG
    {166, DIK_MEDIASTOP},     // KEY_STOPCD
    {172, DIK_WEBHOME},       // KEY_HOMEPAGE
    {173, DIK_WEBREFRESH},    // KEY_REFRESH
    {183, DIK_F13},           // KEY_F13
    {184, DIK_F14},           // KEY_F14
    {185, DIK_F15},           // KEY_F15
    {217, DIK_WEBSEARCH},     // KEY_SEARCH
    {226, DIK_MEDIASELECT},   // KEY_MEDIA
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
