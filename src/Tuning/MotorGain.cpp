#include "Tuning/MotorGain.h"

#include <algorithm>

namespace {

uint32_t stretched(uint64_t gain, unsigned percent, uint64_t divisor)
{
    return static_cast<uint32_t>(std::min<uint64_t>(MotorGain::Full, gain * percent / divisor));
}

}  // namespace

uint32_t MotorGain::small() const { return stretched(SmallShare, tuning.smallStrength, 100); }

// One division, so that 100 percent gives strength * Full / 255 exactly.
uint32_t MotorGain::large(unsigned char strength) const
{
    return stretched(uint64_t(strength) * Full, tuning.largeStrength, 255 * 100);
}
