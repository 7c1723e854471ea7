// X key codes of the evdev keyboard (Linux key code + 8) turned into
// DirectInput's scan codes: main block, keypad, the extended keys, and the
// key codes that name no key.
#include "keymap.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace {

struct KeyCase {
    unsigned keycode;
    BYTE scanCode;
    const char* key;
};

const KeyCase keys[] = {
    {9, DIK_ESCAPE, "Escape"},
    {10, DIK_1, "1"},
    {22, DIK_BACK, "BackSpace"},
    {24, DIK_Q, "q"},
    {36, DIK_RETURN, "Return"},
    {37, DIK_LCONTROL, "Control_L"},
    {38, DIK_A, "a"},
    {50, DIK_LSHIFT, "Shift_L"},
    {53, DIK_X, "x"},
    {62, DIK_RSHIFT, "Shift_R"},
    {63, DIK_MULTIPLY, "KP_Multiply"},
    {64, DIK_LMENU, "Alt_L"},
    {65, DIK_SPACE, "space"},
    {67, DIK_F1, "F1"},
    {79, DIK_NUMPAD7, "KP_7"},
    {91, DIK_DECIMAL, "KP_Decimal"},
    {95, DIK_F11, "F11"},
    {96, DIK_F12, "F12"},
    {104, DIK_NUMPADENTER, "KP_Enter"},
    {105, DIK_RCONTROL, "Control_R"},
    {106, DIK_DIVIDE, "KP_Divide"},
    {107, DIK_SYSRQ, "Print"},
    {108, DIK_RMENU, "Alt_R"},
    {110, DIK_HOME, "Home"},
    {111, DIK_UP, "Up"},
    {112, DIK_PRIOR, "Prior"},
    {113, DIK_LEFT, "Left"},
    {114, DIK_RIGHT, "Right"},
    {115, DIK_END, "End"},
    {116, DIK_DOWN, "Down"},
    {117, DIK_NEXT, "Next"},
    {118, DIK_INSERT, "Insert"},
    {119, DIK_DELETE, "Delete"},
    {127, DIK_PAUSE, "Pause"},
    {133, DIK_LWIN, "Super_L"},
    {134, DIK_RWIN, "Super_R"},
    {135, DIK_APPS, "Menu"},
};

TEST(Keymap, EachKeyHasTheScanCodeWindowsGivesIt)
{
    for (const KeyCase& key : keys)
        EXPECT_EQ(linuxhost::scanCodeOfKeycode(key.keycode), key.scanCode) << key.key << " (" << key.keycode << ")";
}

// The keys outside the main block, by the kernel's names and DirectInput's
// documented codes.
struct LinuxKeyCase {
    unsigned linuxKey;
    BYTE scanCode;
    const char* name;
};

const LinuxKeyCase linuxKeys[] = {
    {KEY_RO, 0x73, "KEY_RO: DIK_ABNT_C1"},
    {KEY_HENKAN, 0x79, "KEY_HENKAN: DIK_CONVERT"},
    {KEY_KATAKANAHIRAGANA, 0x70, "KEY_KATAKANAHIRAGANA: DIK_KANA"},
    {KEY_MUHENKAN, 0x7B, "KEY_MUHENKAN: DIK_NOCONVERT"},
    {KEY_YEN, 0x7D, "KEY_YEN: DIK_YEN"},
    {KEY_KPEQUAL, 0x8D, "KEY_KPEQUAL: DIK_NUMPADEQUALS"},
    {KEY_KPCOMMA, 0xB3, "KEY_KPCOMMA: DIK_NUMPADCOMMA"},
    {KEY_F13, 0x64, "KEY_F13: DIK_F13"},
    {KEY_F14, 0x65, "KEY_F14: DIK_F14"},
    {KEY_F15, 0x66, "KEY_F15: DIK_F15"},
    {KEY_MUTE, 0xA0, "KEY_MUTE: DIK_MUTE"},
    {KEY_VOLUMEDOWN, 0xAE, "KEY_VOLUMEDOWN: DIK_VOLUMEDOWN"},
    {KEY_VOLUMEUP, 0xB0, "KEY_VOLUMEUP: DIK_VOLUMEUP"},
    {KEY_POWER, 0xDE, "KEY_POWER: DIK_POWER"},
    {KEY_SLEEP, 0xDF, "KEY_SLEEP: DIK_SLEEP"},
    {KEY_WAKEUP, 0xE3, "KEY_WAKEUP: DIK_WAKE"},
    {KEY_NEXTSONG, 0x99, "KEY_NEXTSONG: DIK_NEXTTRACK"},
    {KEY_PREVIOUSSONG, 0x90, "KEY_PREVIOUSSONG: DIK_PREVTRACK"},
    {KEY_PLAYPAUSE, 0xA2, "KEY_PLAYPAUSE: DIK_PLAYPAUSE"},
    {KEY_STOPCD, 0xA4, "KEY_STOPCD: DIK_MEDIASTOP"},
    {KEY_CALC, 0xA1, "KEY_CALC: DIK_CALCULATOR"},
    {KEY_MAIL, 0xEC, "KEY_MAIL: DIK_MAIL"},
    {KEY_COMPUTER, 0xEB, "KEY_COMPUTER: DIK_MYCOMPUTER"},
    {KEY_MEDIA, 0xED, "KEY_MEDIA: DIK_MEDIASELECT"},
    {KEY_HOMEPAGE, 0xB2, "KEY_HOMEPAGE: DIK_WEBHOME"},
    {KEY_SEARCH, 0xE5, "KEY_SEARCH: DIK_WEBSEARCH"},
    {KEY_BOOKMARKS, 0xE6, "KEY_BOOKMARKS: DIK_WEBFAVORITES"},
    {KEY_REFRESH, 0xE7, "KEY_REFRESH: DIK_WEBREFRESH"},
    {KEY_STOP, 0xE8, "KEY_STOP: DIK_WEBSTOP"},
    {KEY_FORWARD, 0xE9, "KEY_FORWARD: DIK_WEBFORWARD"},
    {KEY_BACK, 0xEA, "KEY_BACK: DIK_WEBBACK"},
};

TEST(Keymap, JapaneseMediaAndApplicationKeysHaveTheirScanCodes)
{
    constexpr unsigned EvdevOffset = 8;
    for (const LinuxKeyCase& key : linuxKeys)
        EXPECT_EQ(linuxhost::scanCodeOfKeycode(key.linuxKey + EvdevOffset), key.scanCode) << key.name;
}

TEST(Keymap, KeyCodesOfNoKeyGiveNoScanCode)
{
    for (unsigned keycode : {0u, 7u, 8u, 92u, 120u, 255u, 256u, 1000u})
        EXPECT_EQ(linuxhost::scanCodeOfKeycode(keycode), 0) << keycode;
}

TEST(Keymap, NoTwoKeysShareAScanCode)
{
    unsigned owner[256] = {};
    for (unsigned keycode = 8; keycode < 256; ++keycode) {
        const BYTE code = linuxhost::scanCodeOfKeycode(keycode);
        if (code == 0)
            continue;
        EXPECT_EQ(owner[code], 0u) << "key codes " << owner[code] << " and " << keycode;
        owner[code] = keycode;
    }
}

}  // namespace
