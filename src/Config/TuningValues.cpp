#include "Config/TuningValues.h"

#include "resources/resource.h"

namespace {

constexpr uint32_t AnyValue = TuningValue::AnyValue;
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
    {"StartMode", IDC_CHECK_START_DIGITAL, SWITCH(startDigital)},
    {"StickDPad", IDC_CHECK_STICK_DPAD, SWITCH(stickDrivesDpad)},
    {"ModeHold", IDC_EDIT_MODE_HOLD, NUMBER(0, ControllerTuning::MaxModeHold, modeHold)},
    {"StickLDeadZone", IDC_EDIT_LEFT_DEADZONE, NUMBER(0, StickTuning::MaxZone, sticks[Left].deadZone)},
    {"StickLAntiDeadZone", IDC_EDIT_LEFT_ANTIDEADZONE, NUMBER(0, StickTuning::MaxZone, sticks[Left].antiDeadZone)},
    {"StickLScale", IDC_EDIT_LEFT_SCALE, NUMBER(StickTuning::MinScale, StickTuning::MaxScale, sticks[Left].scale)},
    {"StickLSquare", IDC_CHECK_LEFT_SQUARE, SWITCH(sticks[Left].circleToSquare)},
    {"StickLInvertX", IDC_CHECK_LEFT_INVERT_X, SWITCH(sticks[Left].invertX)},
    {"StickLInvertY", IDC_CHECK_LEFT_INVERT_Y, SWITCH(sticks[Left].invertY)},
    {"StickRDeadZone", IDC_EDIT_RIGHT_DEADZONE, NUMBER(0, StickTuning::MaxZone, sticks[Right].deadZone)},
    {"StickRAntiDeadZone", IDC_EDIT_RIGHT_ANTIDEADZONE, NUMBER(0, StickTuning::MaxZone, sticks[Right].antiDeadZone)},
    {"StickRScale", IDC_EDIT_RIGHT_SCALE, NUMBER(StickTuning::MinScale, StickTuning::MaxScale, sticks[Right].scale)},
    {"StickRSquare", IDC_CHECK_RIGHT_SQUARE, SWITCH(sticks[Right].circleToSquare)},
    {"StickRInvertX", IDC_CHECK_RIGHT_INVERT_X, SWITCH(sticks[Right].invertX)},
    {"StickRInvertY", IDC_CHECK_RIGHT_INVERT_Y, SWITCH(sticks[Right].invertY)},
    {"TurboButtons", 0, NUMBER(0, ControllerTuning::TurboIdentifiers, turboButtons)},
    {"TurboRate", IDC_EDIT_TURBO_RATE, NUMBER(ControllerTuning::MinTurboRate, ControllerTuning::MaxTurboRate, turboRate)},
    {"RumbleSmall", IDC_EDIT_SMALL_STRENGTH, NUMBER(0, MotorTuning::MaxStrength, motors.smallStrength)},
    {"RumbleLarge", IDC_EDIT_LARGE_STRENGTH, NUMBER(0, MotorTuning::MaxStrength, motors.largeStrength)},
    {"RumbleSwap", IDC_CHECK_SWAP_MOTORS, SWITCH(motors.swapped)},
};

const size_t TuningValueCount = sizeof TuningValues / sizeof TuningValues[0];
