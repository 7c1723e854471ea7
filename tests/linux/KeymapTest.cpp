// X key codes of the evdev keyboard (Linux key code + 8) turned into
// DirectInput's scan codes: main block, keypad, the extended keys, and the
// key codes that name no key.
#include "keymap.h"

#include <gtest/gtest.h>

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
