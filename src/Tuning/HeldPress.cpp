#include "Tuning/HeldPress.h"

#include "Tuning/ControllerTuning.h"

#include <algorithm>

// The reads after the first that make up the time, rounded up.
HeldPress::HeldPress(unsigned milliseconds)
    : needed((std::min(milliseconds, ControllerTuning::MaxModeHold) * ReadsPerSecond + 999) / 1000)
{
}

bool HeldPress::held(bool pressed)
{
    if (!pressed) {
        reads = 0;
        return false;
    }
    if (reads < needed) {
        ++reads;
        return false;
    }
    return true;
}
