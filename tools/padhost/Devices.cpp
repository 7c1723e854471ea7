/*
 * Ties the GUIDs that name a session's devices to the `Device` values, and tells the keys and
 * buttons of each device's data format from its axes and hats.
 */
#include "Devices.h"

#include <cstring>

namespace padhost {

const GUID KeyboardGuid = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID MouseGuid = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GamepadGuid = {0x8A3F1C52, 0x6B0D, 0x4E7A, {0x9C, 0x21, 0x5D, 0x4B, 0x3A, 0x2F, 0x1E, 0x08}};

bool deviceOf(const GUID& instance, Device& device)
{
    const struct {
        const GUID& guid;
        Device device;
    } devices[] = {{KeyboardGuid, Device::Keyboard}, {MouseGuid, Device::Mouse}, {GamepadGuid, Device::Gamepad}};
    // GUIDs are compared as raw bytes. Without a match `device` keeps its old value, so the result
    // must be checked first.
    for (const auto& known : devices) {
        if (std::memcmp(&known.guid, &instance, sizeof instance) == 0) {
            device = known.device;
            return true;
        }
    }
    return false;
}

bool isPressable(Device device, DWORD offset)
{
    switch (device) {
    case Device::Keyboard:
        return offset < 256;
    case Device::Mouse:
        // Offsets 0 to 11 hold the three mouse axes; the four button bytes follow at 12 to 15.
        return offset >= DIMOFS_BUTTON0 && offset <= DIMOFS_BUTTON3;
    case Device::Gamepad:
        return offset >= DIJOFS_BUTTON(0) && offset <= DIJOFS_BUTTON(31);
    }
    return false;
}

}  // namespace padhost
