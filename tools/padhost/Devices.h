// The devices a session plays on: the keyboard and the mouse that Wine
// offers, which the simulated PC copies, and a gamepad of padhost's own that
// only the simulated PC has.
#pragma once

#include "platform.h"

namespace padhost {

enum class Device { Keyboard, Mouse, Gamepad };

extern const GUID KeyboardGuid;  // {6F1D2B61-D5A0-11CF-BFC7-444553540000}
extern const GUID MouseGuid;     // {6F1D2B60-D5A0-11CF-BFC7-444553540000}
extern const GUID GamepadGuid;   // {8A3F1C52-6B0D-4E7A-9C21-5D4B3A2F1E08}

// The device of an instance GUID; false for a GUID of none of them.
bool deviceOf(const GUID& instance, Device& device);

// Something to press: a key, or a button of the mouse or the gamepad, by its
// offset in the device's DirectInput data format.
struct Control {
    Device device;
    DWORD offset;
};

// Whether a stored binding of `device` at `offset` is a key or button.
bool isPressable(Device device, DWORD offset);

}  // namespace padhost
