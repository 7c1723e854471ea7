// How a stick answers the game: the bytes the input source reports for it,
// turned by the player's tuning into the bytes the game reads. Radial, so
// that a diagonal keeps its direction: the dead zone takes the travel near
// the centre, the anti-dead zone starts what is left at a distance, the
// scale stretches it, and the circle a PC stick's gate allows can be spread
// onto the square of the original's. The centre stays exactly 0x80 and the
// ends clamp at 0x00 and 0xFF.
#pragma once

#include "Tuning/ControllerTuning.h"

#include <cstdint>

class StickResponse {
public:
    struct Stick {
        unsigned char x;
        unsigned char y;
    };

    explicit StickResponse(const StickTuning& tuning);

    // A stick made of keys or buttons has no travel to shape: only the
    // scale and the inverting apply to it.
    Stick apply(Stick reported, bool fromKeys) const;
    // Whether apply answers every stick as it was reported.
    bool neutral() const { return isNeutral; }

private:
    // A stick's offset from the centre in units of its full travel to
    // either end, which lie 128 below and 127 above 0x80.
    static constexpr int64_t Unit = 1 << 16;
    static int64_t offset(unsigned char byte);
    static unsigned char byteAt(int64_t offset);

    Stick shaped(int64_t x, int64_t y) const;
    Stick scaled(int64_t x, int64_t y) const;
    Stick finished(int64_t x, int64_t y) const;

    StickTuning tuning;
    bool isNeutral;
    int64_t deadZone;
    int64_t antiDeadZone;
};
