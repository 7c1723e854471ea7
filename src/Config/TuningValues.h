// What a player tunes on one controller, setting by setting: its stored
// value, a 32-bit value named after the controller's prefix ("P1ModeHold"),
// and its control in the tuning dialog. A value that is missing or out of
// its range leaves the setting at its default, which is the controller
// untuned.
#pragma once

#include "Tuning/ControllerTuning.h"

#include <cstddef>
#include <cstdint>

struct TuningValue {
    const char* name;  // after the controller's prefix
    // The dialog's check box for a switch, its number field otherwise; 0
    // for the turbo buttons, which have a check box each.
    int control;
    uint32_t least;
    uint32_t most;
    uint32_t (*get)(const ControllerTuning& tuning);
    void (*set)(ControllerTuning& tuning, uint32_t value);

    // A switch takes any value, 0 for off.
    static constexpr uint32_t AnyValue = 0xFFFFFFFF;
    bool isSwitch() const { return most == AnyValue; }
};

extern const TuningValue TuningValues[];
extern const size_t TuningValueCount;
