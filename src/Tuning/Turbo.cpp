#include "Tuning/Turbo.h"

#include "Tuning/ControllerTuning.h"

#include <algorithm>

Turbo::Turbo(uint32_t buttons, unsigned rate)
    : buttons(buttons & ControllerTuning::TurboIdentifiers),
      rate(std::max(ControllerTuning::MinTurboRate, std::min(rate, ControllerTuning::MaxTurboRate)))
{
}

// A press and a release take ReadsPerSecond / rate reads together: the
// button reads as pressed in the first half of each such period. Over a
// second of reads the pattern repeats whatever the rate.
uint32_t Turbo::released(uint32_t held)
{
    uint32_t off = 0;
    for (int id = 0; id < ButtonCount; ++id) {
        const uint32_t bit = uint32_t(1) << id;
        if ((buttons & bit) == 0)
            continue;
        if ((held & bit) == 0) {
            heldReads[id] = 0;
            continue;
        }
        if ((heldReads[id] * 2 * rate / ReadsPerSecond) % 2 != 0)
            off |= bit;
        heldReads[id] = (heldReads[id] + 1) % ReadsPerSecond;
    }
    return off;
}
