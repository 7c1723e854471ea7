#include "PadRecord.h"

#include <cstdio>
#include <cstring>

namespace padhost {

namespace {

constexpr uint8_t MouseType = 1;

const char* const ButtonNames[16] = {
    "SELECT", "L3", "R3", "START", "UP",       "RIGHT",  "DOWN",  "LEFT",
    "L2",     "R2", "L1", "R1",    "Triangle", "Circle", "Cross", "Square",
};

// The mouse's buttons in the button word: identifiers 11 and 10.
const struct {
    int bit;
    const char* name;
} MouseButtonBits[] = {{11, "Left Button"}, {10, "Right Button"}};

template <typename... Values>
std::string format(const char* pattern, Values... values)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace

PadData freshRecord()
{
    PadData record;
    std::memset(&record, HostFill, sizeof record);
    return record;
}

std::string strayWrites(const PadData& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    std::string stray;
    for (size_t offset = 1; offset < sizeof record; ++offset) {
        if (offset == offsetof(PadData, buttons))
            offset = offsetof(PadData, hostArea);
        if (bytes[offset] != HostFill)
            stray += (stray.empty() ? "" : ", ") + format("byte %d", static_cast<int>(offset));
    }
    return stray;
}

const char* controllerKindName(uint8_t controllerType)
{
    switch (controllerType) {
    case MouseType:
        return "mouse";
    case 2:
        return "neGcon";
    case 4:
        return "digital pad";
    case 5:
        return "analog joystick";
    case 7:
        return "analog pad";
    default:
        return "unknown kind";
    }
}

std::string pressedButtons(uint16_t buttons)
{
    std::string pressed;
    for (int bit = 0; bit < 16; ++bit) {
        if ((buttons & (1u << bit)) == 0)
            pressed += (pressed.empty() ? "" : " ") + std::string(ButtonNames[bit]);
    }
    return pressed.empty() ? "none" : pressed;
}

std::string pressedMouseButtons(uint16_t buttons)
{
    std::string pressed;
    for (const auto& button : MouseButtonBits) {
        if ((buttons & (1u << button.bit)) == 0)
            pressed += (pressed.empty() ? "" : " ") + std::string(button.name);
    }
    return pressed.empty() ? "none" : pressed;
}

std::string describe(const PadData& record)
{
    const bool mouse = record.controllerType == MouseType;
    std::string line = format("type %d (", record.controllerType) + controllerKindName(record.controllerType) +
                       format("), buttons %04X pressed ", record.buttons) +
                       (mouse ? pressedMouseButtons(record.buttons) : pressedButtons(record.buttons));
    if (mouse)
        return line + format(", motion %+d %+d", record.mouseMoveX, record.mouseMoveY);
    return line + format(", right stick %02X %02X, left stick %02X %02X", record.rightStickX, record.rightStickY,
                         record.leftStickX, record.leftStickY);
}

}  // namespace padhost
