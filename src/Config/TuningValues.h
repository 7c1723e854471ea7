// The stored values of what a player tuned on one controller: 32-bit values
// named after the controller's prefix ("P1ModeHold"). A value that is
// missing or out of its range leaves the setting at its default, which is
// the controller untuned.
#pragma once

#include "Tuning/ControllerTuning.h"

#include <cstddef>
#include <cstdint>

struct TuningValue {
    const char* name;  // after the controller's prefix
    uint32_t least;
    uint32_t most;
    uint32_t (*get)(const ControllerTuning& tuning);
    void (*set)(ControllerTuning& tuning, uint32_t value);
};

extern const TuningValue TuningValues[];
extern const size_t TuningValueCount;
