#include "Tuning/ControllerTuning.h"

bool StickTuning::operator==(const StickTuning& other) const
{
    return deadZone == other.deadZone && antiDeadZone == other.antiDeadZone && scale == other.scale &&
           circleToSquare == other.circleToSquare && invertX == other.invertX && invertY == other.invertY;
}

bool MotorTuning::operator==(const MotorTuning& other) const
{
    return smallStrength == other.smallStrength && largeStrength == other.largeStrength && swapped == other.swapped;
}

bool ControllerTuning::operator==(const ControllerTuning& other) const
{
    return startDigital == other.startDigital && stickDrivesDpad == other.stickDrivesDpad &&
           modeHold == other.modeHold && sticks == other.sticks && turboButtons == other.turboButtons &&
           turboRate == other.turboRate && motors == other.motors;
}
