#include "Tuning/StickResponse.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr unsigned char Centre = 0x80;

// The largest root whose square is at most `value`.
int64_t squareRoot(int64_t value)
{
    int64_t root = 0;
    for (int64_t bit = int64_t(1) << 40; bit != 0; bit >>= 2) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    return root;
}

// Rounded to the nearest, halves away from zero.
int64_t roundedQuotient(int64_t dividend, int64_t divisor)
{
    return dividend >= 0 ? (dividend + divisor / 2) / divisor : -((-dividend + divisor / 2) / divisor);
}

int64_t percentOf(unsigned percent, int64_t whole) { return whole * percent / 100; }

}  // namespace

StickResponse::StickResponse(const StickTuning& tuning)
    : tuning(tuning),
      isNeutral(tuning.neutral()),
      deadZone(percentOf(std::min(tuning.deadZone, StickTuning::MaxZone), Unit)),
      antiDeadZone(percentOf(std::min(tuning.antiDeadZone, StickTuning::MaxZone), Unit))
{
}

int64_t StickResponse::offset(unsigned char byte)
{
    const int64_t distance = int64_t(byte) - Centre;
    return distance * Unit / (distance < 0 ? 128 : 127);
}

unsigned char StickResponse::byteAt(int64_t offset)
{
    const int64_t clamped = std::max(-Unit, std::min(Unit, offset));
    return static_cast<unsigned char>(Centre + roundedQuotient(clamped * (clamped < 0 ? 128 : 127), Unit));
}

StickResponse::Stick StickResponse::apply(Stick reported, bool fromKeys) const
{
    if (isNeutral)
        return reported;
    const int64_t x = offset(reported.x);
    const int64_t y = offset(reported.y);
    return fromKeys ? scaled(x, y) : shaped(x, y);
}

StickResponse::Stick StickResponse::scaled(int64_t x, int64_t y) const
{
    return finished(x * tuning.scale / 100, y * tuning.scale / 100);
}

// The travel from the dead zone's edge to the full distance is laid over
// the travel from the anti-dead zone to it. A stick beyond the full
// distance (toward a corner of a square gate) stays where it is.
StickResponse::Stick StickResponse::shaped(int64_t x, int64_t y) const
{
    const int64_t distance = squareRoot(x * x + y * y);
    if (distance == 0 || distance <= deadZone || deadZone >= Unit)
        return Stick{Centre, Centre};
    const int64_t reach = distance >= Unit
                              ? distance
                              : antiDeadZone + (distance - deadZone) * (Unit - antiDeadZone) / (Unit - deadZone);
    // On the square, a direction's full travel reaches the square's edge.
    const int64_t length = (tuning.circleToSquare ? std::max(std::abs(x), std::abs(y)) : distance) * 100;
    return finished(x * reach * tuning.scale / length, y * reach * tuning.scale / length);
}

StickResponse::Stick StickResponse::finished(int64_t x, int64_t y) const
{
    return Stick{byteAt(tuning.invertX ? -x : x), byteAt(tuning.invertY ? -y : y)};
}
