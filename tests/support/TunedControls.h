// A user's round through every control of the tuning dialog, the same on
// every desktop the checks run it on: the check boxes ticked, the numbers
// typed, and what the settings dialog's OK then stores for port 1.
#pragma once

#include "resources/resource.h"

#include <cstdint>

namespace tuned {

inline const int Ticked[] = {IDC_CHECK_START_DIGITAL, IDC_CHECK_STICK_DPAD,    IDC_CHECK_LEFT_SQUARE,
                             IDC_CHECK_LEFT_INVERT_Y,  IDC_CHECK_RIGHT_INVERT_X, IDC_CHECK_SWAP_MOTORS,
                             IDC_CHECK_TURBO_CROSS,    IDC_CHECK_TURBO_START};

struct Typed {
    int id;
    const char* text;
};
inline const Typed Typing[] = {
    {IDC_EDIT_MODE_HOLD, "750"},  {IDC_EDIT_LEFT_DEADZONE, "12"},  {IDC_EDIT_LEFT_ANTIDEADZONE, "34"},
    {IDC_EDIT_LEFT_SCALE, "133"}, {IDC_EDIT_RIGHT_DEADZONE, "100"}, {IDC_EDIT_RIGHT_ANTIDEADZONE, "0"},
    {IDC_EDIT_RIGHT_SCALE, "50"}, {IDC_EDIT_TURBO_RATE, "30"},      {IDC_EDIT_SMALL_STRENGTH, "0"},
    {IDC_EDIT_LARGE_STRENGTH, "200"},
};

struct Stored {
    const char* name;
    uint32_t value;
};
inline const Stored Values[] = {
    {"P1StartMode", 1},       {"P1StickDPad", 1},           {"P1ModeHold", 750},      {"P1StickLDeadZone", 12},
    {"P1StickLAntiDeadZone", 34}, {"P1StickLScale", 133},   {"P1StickLSquare", 1},    {"P1StickLInvertX", 0},
    {"P1StickLInvertY", 1},   {"P1StickRDeadZone", 100},    {"P1StickRAntiDeadZone", 0}, {"P1StickRScale", 50},
    {"P1StickRSquare", 0},    {"P1StickRInvertX", 1},       {"P1StickRInvertY", 0},   {"P1TurboButtons", 0x4008},
    {"P1TurboRate", 30},      {"P1RumbleSmall", 0},         {"P1RumbleLarge", 200},   {"P1RumbleSwap", 1},
};

}  // namespace tuned
