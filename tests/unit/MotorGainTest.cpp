// The gains the motors play at as the strengths make them, in DirectInput's
// units (10000 the full effect).
#include "Tuning/MotorGain.h"

#include <gtest/gtest.h>

namespace {

MotorTuning strengths(unsigned small, unsigned large)
{
    MotorTuning tuning;
    tuning.smallStrength = small;
    tuning.largeStrength = large;
    return tuning;
}

TEST(MotorGainTest, UntunedTheSmallMotorPlaysAtThirtyPercentAndTheLargeAtItsStrength)
{
    const MotorGain gain;
    EXPECT_EQ(gain.small(), 3000u);
    EXPECT_FALSE(gain.swapped());
    for (int strength = 0; strength < 256; ++strength)
        ASSERT_EQ(gain.large(static_cast<unsigned char>(strength)), uint32_t(strength) * 10000 / 255) << strength;
}

struct StrengthCase {
    unsigned percent;
    uint32_t small;
    uint32_t largeAt128;
    uint32_t largeAt255;
};

class MotorStrengthTest : public ::testing::TestWithParam<StrengthCase> {};

// Stretched and held to the full effect, the most a device plays.
TEST_P(MotorStrengthTest, StretchesEachMotorAndHoldsItToTheFullEffect)
{
    const MotorGain gain(strengths(GetParam().percent, GetParam().percent));
    EXPECT_EQ(gain.small(), GetParam().small);
    EXPECT_EQ(gain.large(128), GetParam().largeAt128);
    EXPECT_EQ(gain.large(255), GetParam().largeAt255);
    EXPECT_EQ(gain.large(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Strengths, MotorStrengthTest,
                         ::testing::Values(StrengthCase{0, 0, 0, 0}, StrengthCase{50, 1500, 2509, 5000},
                                           StrengthCase{100, 3000, 5019, 10000}, StrengthCase{150, 4500, 7529, 10000},
                                           StrengthCase{200, 6000, 10000, 10000}),
                         [](const ::testing::TestParamInfo<StrengthCase>& info) {
                             return "Percent" + std::to_string(info.param.percent);
                         });

TEST(MotorGainTest, EachMotorHasItsOwnStrength)
{
    const MotorGain gain(strengths(200, 50));
    EXPECT_EQ(gain.small(), 6000u);
    EXPECT_EQ(gain.large(255), 5000u);
}

}  // namespace
