// The host's controller record that the plugin's read functions fill, and its
// readable form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace padhost {

// Offsets 0 and 2 to 9 are the plugin's to write; byte 1 and everything from
// offset 10 on belong to the host.
struct PadData {
    uint8_t controllerType;
    uint8_t reserved;
    uint16_t buttons;
    uint8_t rightStickX;
    uint8_t rightStickY;
    uint8_t leftStickX;
    uint8_t leftStickY;
    int8_t mouseMoveX;
    int8_t mouseMoveY;
    uint8_t hostArea[22];
};
static_assert(sizeof(PadData) == 32, "PadData has no padding");
static_assert(offsetof(PadData, buttons) == 2 && offsetof(PadData, mouseMoveX) == 8, "PadData layout");

// What the host puts into every byte before a read, so that a field the
// plugin left alone, or a byte it had no business writing, stands out.
constexpr uint8_t HostFill = 0xA5;
PadData freshRecord();

// The host's own bytes that no longer hold HostFill, as "byte 1, byte 12";
// empty when the plugin kept to its fields.
std::string strayWrites(const PadData& record);

// "mouse", "digital pad", ... for a host type code.
const char* controllerKindName(uint8_t controllerType);

// The held buttons of an active-low button word, by name in the controller's
// bit order, or "none".
std::string pressedButtons(uint16_t buttons);

// The held buttons of a mouse's button word, "Left Button" and "Right
// Button", or "none"; the word's other bits are not buttons of a mouse.
std::string pressedMouseButtons(uint16_t buttons);

// One line: type code and kind, button word and held buttons, then the four
// stick bytes, or for the mouse its signed motion.
std::string describe(const PadData& record);

}  // namespace padhost
