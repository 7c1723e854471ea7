// How DirectInput reports a game controller that is not Xbox-class, as read
// through the plugin's joypad: one set of cases that the simulated PC's
// checks and the checks under Wine (on a virtual pad of the tests' own) both
// run, so that the simulator answers as the real platform does.
//
// The pad: axes X, Y, Z and X rotation, one hat, twelve buttons, as the
// virtual pad under Wine has them.
#pragma once

#include "platform.h"

#include <vector>

namespace joystick {

constexpr unsigned AxisCount = 4;
constexpr unsigned ButtonCount = 12;
constexpr DWORD AxisOffsets[AxisCount] = {DIJOFS_X, DIJOFS_Y, DIJOFS_Z, DIJOFS_RX};

// An axis at `position` (the device's value, -32768 to 32767) with the dead
// zone and saturation applied, in the plugin's range of 0 to 255.
struct AxisCase {
    DWORD deadzone;
    DWORD saturation;
    LONG position;
    LONG reported;
};

inline const std::vector<AxisCase>& axisCases()
{
    static const std::vector<AxisCase> cases = {
        {0, 10000, -32768, 0},    {0, 10000, -24000, 34},  {0, 10000, -8000, 96},     {0, 10000, -4000, 112},
        {0, 10000, -4010, 111},   {0, 10000, -1, 127},     {0, 10000, 0, 127},        {0, 10000, 4000, 143},
        {0, 10000, 8000, 158},    {0, 10000, 16384, 191},  {0, 10000, 24000, 221},    {0, 10000, 32767, 255},
        {1000, 9000, -24000, 27}, {1000, 9000, -8000, 104}, {1000, 9000, -4000, 124}, {1000, 9000, -3276, 127},
        {1000, 9000, 4000, 131},  {1000, 9000, 8000, 150},  {1000, 9000, 24000, 228}, {1000, 9000, 29491, 255},
        {500, 9500, -32768, 0},   {500, 9500, -24000, 31},  {500, 9500, -16384, 64},  {500, 9500, -8000, 100},
        {500, 9500, -1639, 127},  {500, 9500, 1639, 127},   {500, 9500, 4000, 137},   {500, 9500, 20000, 207},
        {500, 9500, 31130, 255},  {2500, 5000, -24000, 0},  {2500, 5000, -8000, 127}, {2500, 5000, 8000, 127},
        {2500, 5000, 24000, 255},
    };
    return cases;
}

// A hat: how it is pushed (north, east, south, west together as in a report)
// and the angle DirectInput reports.
struct HatCase {
    bool north, east, south, west;
    DWORD angle;
};

inline const std::vector<HatCase>& hatCases()
{
    static const std::vector<HatCase> cases = {
        {false, false, false, false, 0xFFFFFFFF}, {true, false, false, false, 0},  {true, true, false, false, 4500},
        {false, true, false, false, 9000},        {false, true, true, false, 13500}, {false, false, true, false, 18000},
        {false, false, true, true, 22500},        {false, false, false, true, 27000}, {true, false, false, true, 31500},
    };
    return cases;
}

// The names DirectInput gives the pad's objects, by their offset.
struct NameCase {
    DWORD dwOfs;
    const char* name;
};

inline const std::vector<NameCase>& nameCases()
{
    static const std::vector<NameCase> cases = {
        {DIJOFS_X, "X Axis"},        {DIJOFS_Y, "Y Axis"},          {DIJOFS_Z, "Z Axis"},
        {DIJOFS_RX, "X Rotation"},   {DIJOFS_POV(0), "Hat Switch"}, {DIJOFS_BUTTON(0), "Button 0"},
        {DIJOFS_BUTTON(11), "Button 11"},
    };
    return cases;
}

}  // namespace joystick
