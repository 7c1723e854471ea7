/*
 * Translates between key names, DirectInput key codes and X keysyms, all by linear search of one
 * constant table. parseKey goes from a script's text to a code, while keyName and keysymOf start
 * from the code. A code outside the table can still be read and printed as hex, but it has no
 * keysym.
 */
#include "Keys.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace padhost {

namespace {

// The name is in upper case because parseKey raises its input before comparing. Keysyms are
// case-sensitive: a letter key has the lower-case one, since "A" would be the shifted letter.
struct Key {
    BYTE code;
    const char* name;
    const char* keysym;
};

// Ordered by rising key code, though the searches do not rely on it. They stop at the first match,
// so a repeated code or name would hide the later entry.
const Key Keys[] = {
    {DIK_ESCAPE, "ESCAPE", "Escape"}, {DIK_1, "1", "1"}, {DIK_2, "2", "2"}, {DIK_3, "3", "3"}, {DIK_4, "4", "4"},
    {DIK_5, "5", "5"}, {DIK_6, "6", "6"}, {DIK_7, "7", "7"}, {DIK_8, "8", "8"}, {DIK_9, "9", "9"}, {DIK_0, "0", "0"},
    {DIK_MINUS, "MINUS", "minus"}, {DIK_EQUALS, "EQUALS", "equal"}, {DIK_BACK, "BACK", "BackSpace"},
    {DIK_TAB, "TAB", "Tab"}, {DIK_Q, "Q", "q"}, {DIK_W, "W", "w"}, {DIK_E, "E", "e"}, {DIK_R, "R", "r"},
    {DIK_T, "T", "t"}, {DIK_Y, "Y", "y"}, {DIK_U, "U", "u"}, {DIK_I, "I", "i"}, {DIK_O, "O", "o"}, {DIK_P, "P", "p"},
    {DIK_LBRACKET, "LBRACKET", "bracketleft"}, {DIK_RBRACKET, "RBRACKET", "bracketright"},
    {DIK_RETURN, "RETURN", "Return"}, {DIK_LCONTROL, "LCONTROL", "Control_L"}, {DIK_A, "A", "a"}, {DIK_S, "S", "s"},
    {DIK_D, "D", "d"}, {DIK_F, "F", "f"}, {DIK_G, "G", "g"}, {DIK_H, "H", "h"}, {DIK_J, "J", "j"}, {DIK_K, "K", "k"},
    {DIK_L, "L", "l"}, {DIK_SEMICOLON, "SEMICOLON", "semicolon"}, {DIK_APOSTROPHE, "APOSTROPHE", "apostrophe"},
    {DIK_GRAVE, "GRAVE", "grave"}, {DIK_LSHIFT, "LSHIFT", "Shift_L"}, {DIK_BACKSLASH, "BACKSLASH", "backslash"},
    {DIK_Z, "Z", "z"}, {DIK_X, "X", "x"}, {DIK_C, "C", "c"}, {DIK_V, "V", "v"}, {DIK_B, "B", "b"}, {DIK_N, "N", "n"},
    {DIK_M, "M", "m"}, {DIK_COMMA, "COMMA", "comma"}, {DIK_PERIOD, "PERIOD", "period"}, {DIK_SLASH, "SLASH", "slash"},
    {DIK_RSHIFT, "RSHIFT", "Shift_R"}, {DIK_MULTIPLY, "MULTIPLY", "KP_Multiply"}, {DIK_LMENU, "LMENU", "Alt_L"},
    {DIK_SPACE, "SPACE", "space"}, {DIK_CAPITAL, "CAPITAL", "Caps_Lock"}, {DIK_F1, "F1", "F1"}, {DIK_F2, "F2", "F2"},
    {DIK_F3, "F3", "F3"}, {DIK_F4, "F4", "F4"}, {DIK_F5, "F5", "F5"}, {DIK_F6, "F6", "F6"}, {DIK_F7, "F7", "F7"},
    {DIK_F8, "F8", "F8"}, {DIK_F9, "F9", "F9"}, {DIK_F10, "F10", "F10"}, {DIK_NUMLOCK, "NUMLOCK", "Num_Lock"},
    {DIK_SCROLL, "SCROLL", "Scroll_Lock"}, {DIK_NUMPAD7, "NUMPAD7", "KP_7"}, {DIK_NUMPAD8, "NUMPAD8", "KP_8"},
    {DIK_NUMPAD9, "NUMPAD9", "KP_9"}, {DIK_SUBTRACT, "SUBTRACT", "KP_Subtract"}, {DIK_NUMPAD4, "NUMPAD4", "KP_4"},
    {DIK_NUMPAD5, "NUMPAD5", "KP_5"}, {DIK_NUMPAD6, "NUMPAD6", "KP_6"}, {DIK_ADD, "ADD", "KP_Add"},
    {DIK_NUMPAD1, "NUMPAD1", "KP_1"}, {DIK_NUMPAD2, "NUMPAD2", "KP_2"}, {DIK_NUMPAD3, "NUMPAD3", "KP_3"},
    {DIK_NUMPAD0, "NUMPAD0", "KP_0"}, {DIK_DECIMAL, "DECIMAL", "KP_Decimal"}, {DIK_F11, "F11", "F11"},
    {DIK_F12, "F12", "F12"}, {DIK_NUMPADENTER, "NUMPADENTER", "KP_Enter"}, {DIK_RCONTROL, "RCONTROL", "Control_R"},
    {DIK_DIVIDE, "DIVIDE", "KP_Divide"}, {DIK_RMENU, "RMENU", "Alt_R"}, {DIK_HOME, "HOME", "Home"},
    {DIK_UP, "UP", "Up"}, {DIK_PRIOR, "PRIOR", "Prior"}, {DIK_LEFT, "LEFT", "Left"}, {DIK_RIGHT, "RIGHT", "Right"},
    {DIK_END, "END", "End"}, {DIK_DOWN, "DOWN", "Down"}, {DIK_NEXT, "NEXT", "Next"}, {DIK_INSERT, "INSERT", "Insert"},
    {DIK_DELETE, "DELETE", "Delete"},
};

std::string upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char outside ASCII can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

const Key* keyOfCode(BYTE code)
{
    for (const Key& key : Keys) {
        if (key.code == code)
            return &key;
    }
    return nullptr;
}

// A code written as 0x followed by one or two hex digits, 0x01 to 0xFF.
bool parseCode(const std::string& text, BYTE& code)
{
    // At most two characters may follow the prefix, so the number cannot exceed 0xFF and the cast
    // to BYTE below loses nothing.
    if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    char* end = nullptr;
    const unsigned long number = std::strtoul(text.c_str() + 2, &end, 16);
    // strtoul itself would skip a leading blank or take a sign, reading "0x 5" as 5, so the first
    // character must be a hex digit. The end check refuses a bad second one, as in "0x5G".
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(text[2])) || number == 0)
        return false;
    code = static_cast<BYTE>(number);
    return true;
}

}  // namespace

bool parseKey(const std::string& text, BYTE& code)
{
    // A bare digit is too short for a code and falls through to the names: "1" means the key
    // DIK_1, whose code is 2, not code 1.
    if (parseCode(text, code))
        return true;
    std::string name = upper(text);
    // "dik_up" has become "DIK_UP" by now and is cut to "UP". A text shorter than the prefix
    // simply does not match.
    if (name.compare(0, 4, "DIK_") == 0)
        name.erase(0, 4);
    for (const Key& key : Keys) {
        if (name == key.name) {
            code = key.code;
            return true;
        }
    }
    return false;
}

std::string keyName(BYTE code)
{
    if (const Key* key = keyOfCode(code))
        return key->name;
    // parseKey reads this form back for every code but 0, which it refuses.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

const char* keysymOf(BYTE code)
{
    const Key* key = keyOfCode(code);
    return key != nullptr ? key->keysym : nullptr;
}

}  // namespace padhost
