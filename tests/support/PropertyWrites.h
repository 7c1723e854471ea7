// Property writes on a keyboard and a mouse, released and acquired, with
// DirectInput's answers: the same table runs on Wine's DirectInput and on
// the simulated PC's.
#pragma once

#include "platform.h"

#include <gtest/gtest.h>

#include <string>

struct PropertyWrite {
    const char* name;
    REFGUID property;
    bool range;  // a DIPROPRANGE of 0 to 255, else a DIPROPDWORD of `value`
    DWORD value;
    HRESULT released;
    HRESULT acquired;

    HRESULT writeOn(IDirectInputDevice8A* device) const
    {
        DIPROPRANGE wide = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0, 255};
        DIPROPDWORD word = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, value};
        return device->SetProperty(property, range ? &wide.diph : &word.diph);
    }
};

// The devices as the plugin sets them up for play.
struct PropertyDevice {
    const char* name;
    const GUID& guid;
    const DIDATAFORMAT& format;
    DWORD cooperativeLevel;
};

inline const PropertyDevice propertyKeyboard = {"keyboard", GUID_SysKeyboard, c_dfDIKeyboard,
                                                DISCL_NONEXCLUSIVE | DISCL_FOREGROUND};
inline const PropertyDevice propertyMouse = {"mouse", GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND};

// Buffer size and axis mode wait for the device to be released; range, dead
// zone, saturation and gain do not. Auto-centring needs force feedback, and
// a device held without exclusive access refuses it first for being acquired.
inline const PropertyWrite keyboardWrites[] = {
    {"DIPROP_BUFFERSIZE", DIPROP_BUFFERSIZE, false, 16, DI_OK, DIERR_ACQUIRED},
    {"DIPROP_AXISMODE", DIPROP_AXISMODE, false, DIPROPAXISMODE_ABS, DI_OK, DIERR_ACQUIRED},
    {"DIPROP_RANGE", DIPROP_RANGE, true, 0, DI_OK, DI_OK},
    {"DIPROP_DEADZONE", DIPROP_DEADZONE, false, 500, DI_OK, DI_OK},
    {"DIPROP_SATURATION", DIPROP_SATURATION, false, 9500, DI_OK, DI_OK},
    {"DIPROP_AUTOCENTER", DIPROP_AUTOCENTER, false, DIPROPAUTOCENTER_OFF, DIERR_UNSUPPORTED, DIERR_ACQUIRED},
    {"DIPROP_FFGAIN", DIPROP_FFGAIN, false, 5000, DI_OK, DI_OK},
};

inline const PropertyWrite mouseWrites[] = {
    {"DIPROP_BUFFERSIZE", DIPROP_BUFFERSIZE, false, 16, DI_OK, DIERR_ACQUIRED},
    {"DIPROP_AXISMODE", DIPROP_AXISMODE, false, DIPROPAXISMODE_REL, DI_OK, DIERR_ACQUIRED},
    {"DIPROP_RANGE", DIPROP_RANGE, true, 0, DI_OK, DI_OK},
    {"DIPROP_DEADZONE", DIPROP_DEADZONE, false, 500, DI_OK, DI_OK},
    {"DIPROP_SATURATION", DIPROP_SATURATION, false, 9500, DI_OK, DI_OK},
    {"DIPROP_AUTOCENTER", DIPROP_AUTOCENTER, false, DIPROPAUTOCENTER_OFF, DIERR_UNSUPPORTED, DIERR_UNSUPPORTED},
    {"DIPROP_FFGAIN", DIPROP_FFGAIN, false, 5000, DI_OK, DI_OK},
};

inline std::string hresultText(HRESULT result)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(static_cast<unsigned long>(result) >> shift) & 0xF];
    return text;
}

// Writes each property on `device` and checks the answer for its state.
template <size_t N>
void checkPropertyWrites(IDirectInputDevice8A* device, const PropertyWrite (&writes)[N], bool acquired,
                         const char* deviceName)
{
    for (const PropertyWrite& write : writes) {
        EXPECT_EQ(hresultText(write.writeOn(device)), hresultText(acquired ? write.acquired : write.released))
            << deviceName << (acquired ? " acquired, " : " released, ") << write.name;
    }
}
