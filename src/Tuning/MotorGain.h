// The gain each of the controller's motors plays at, in DirectInput's units
// (10000 the full effect), as the player's strengths make it: the small
// motor, on or off, at a fixed share of the full effect, the large one at
// the strength the game asks for; each stretched by its strength and held
// to the full effect, the most a device plays.
#pragma once

#include "Tuning/ControllerTuning.h"

#include <cstdint>

class MotorGain {
public:
    static constexpr uint32_t Full = 10000;
    // The small motor's share untuned.
    static constexpr uint32_t SmallShare = 3000;

    explicit MotorGain(const MotorTuning& tuning = MotorTuning()) : tuning(tuning) {}

    uint32_t small() const;
    // `strength` from the game: 0 still, 255 full.
    uint32_t large(unsigned char strength) const;
    // The small motor plays on the device's large motor and the other way round.
    bool swapped() const { return tuning.swapped; }
    const MotorTuning& motors() const { return tuning; }

private:
    MotorTuning tuning;
};
