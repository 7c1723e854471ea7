#include "Config/TuningValues.h"

namespace {

constexpr uint32_t AnyValue = 0xFFFFFFFF;
constexpr int Left = ControllerTuning::LeftStick;
constexpr int Right = ControllerTuning::RightStick;

// A switch: any value but 0 turns it on; it is stored as 1.
#define SWITCH(member)                                                                      \
    0, AnyValue, [](const ControllerTuning& t) -> uint32_t { return t.member ? 1 : 0; },   \
        [](ControllerTuning& t, uint32_t value) { t.member = value != 0; }
#define NUMBER(least, most, member)                                                         \
    least, most, [](const ControllerTuning& t) -> uint32_t { return t.member; },           \
        [](ControllerTuning& t, uint32_t value) { t.member = value; }

}  // namespace

const TuningValue TuningValues[] = {
    {"StartMode", SWITCH(startDigital)},
    {"StickDPad", SWITCH(stickDrivesDpad)},
    {"ModeHold", NUMBER(0, ControllerTuning::MaxModeHold, modeHold)},
    {"StickLDeadZone", NUMBER(0, StickTuning::MaxZone, sticks[Left].deadZone)},
    {"StickLAntiDeadZone", NUMBER(0, StickTuning::MaxZone, sticks[Left].antiDeadZone)},
    {"StickLScale", NUMBER(StickTuning::MinScale, StickTuning::MaxScale, sticks[Left].scale)},
    {"StickLSquare", SWITCH(sticks[Left].circleToSquare)},
    {"StickLInvertX", SWITCH(sticks[Left].invertX)},
    {"StickLInvertY", SWITCH(sticks[Left].invertY)},
    {"StickRDeadZone", NUMBER(0, StickTuning::MaxZone, sticks[Right].deadZone)},
    {"StickRAntiDeadZone", NUMBER(0, StickTuning::MaxZone, sticks[Right].antiDeadZone)},
    {"StickRScale", NUMBER(StickTuning::MinScale, StickTuning::MaxScale, sticks[Right].scale)},
    {"StickRSquare", SWITCH(sticks[Right].circleToSquare)},
    {"StickRInvertX", SWITCH(sticks[Right].invertX)},
    {"StickRInvertY", SWITCH(sticks[Right].invertY)},
    {"TurboButtons", NUMBER(0, ControllerTuning::TurboIdentifiers, turboButtons)},
    {"TurboRate", NUMBER(ControllerTuning::MinTurboRate, ControllerTuning::MaxTurboRate, turboRate)},
    {"RumbleSmall", NUMBER(0, MotorTuning::MaxStrength, motors.smallStrength)},
    {"RumbleLarge", NUMBER(0, MotorTuning::MaxStrength, motors.largeStrength)},
    {"RumbleSwap", SWITCH(motors.swapped)},
};

const size_t TuningValueCount = sizeof TuningValues / sizeof TuningValues[0];
