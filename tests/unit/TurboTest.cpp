// Turbo buttons over the controller's reads: the pattern each rate gives,
// where it starts and what it leaves alone; and the held mode button.
#include "Tuning/HeldPress.h"
#include "Tuning/Turbo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t Cross = 1u << 14;
constexpr uint32_t Start = 1u << 3;

// One read per character of `held` ('1' the button held): '1' where the
// button reads as pressed, '0' where it reads as released.
std::string pattern(Turbo& turbo, uint32_t button, const std::string& held)
{
    std::string seen;
    for (char c : held) {
        const uint32_t down = c == '1' ? button : 0;
        seen += (down & ~turbo.released(down)) != 0 ? '1' : '0';
    }
    return seen;
}

std::string heldFor(int reads) { return std::string(static_cast<size_t>(reads), '1'); }

struct RateCase {
    unsigned rate;
    const char* firstReads;  // over the first reads it is held
    int presses;             // over a second of reads
};

class TurboRateTest : public ::testing::TestWithParam<RateCase> {};

// A press and a release take 60 / rate reads, pressed first; over a second
// of reads the button is pressed exactly `rate` times.
TEST_P(TurboRateTest, FiresAtItsRateFromTheFirstRead)
{
    Turbo turbo(Cross, GetParam().rate);
    const std::string second = pattern(turbo, Cross, heldFor(60));
    EXPECT_EQ(second.substr(0, std::string(GetParam().firstReads).size()), GetParam().firstReads);
    int presses = second[0] == '1' ? 1 : 0;
    for (size_t i = 1; i < second.size(); ++i)
        presses += second[i] == '1' && second[i - 1] == '0' ? 1 : 0;
    EXPECT_EQ(presses, GetParam().presses);
    // The next second repeats it.
    EXPECT_EQ(pattern(turbo, Cross, heldFor(60)), second);
}

INSTANTIATE_TEST_SUITE_P(Rates, TurboRateTest,
                         ::testing::Values(RateCase{10, "111000111000111000", 10}, RateCase{30, "10101010", 30},
                                           RateCase{20, "110110110", 20}, RateCase{7, "11111000011110000011", 7},
                                           RateCase{1, "111111111111111111111111111111000000", 1},
                                           RateCase{15, "11001100", 15}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return "Rate" + std::to_string(info.param.rate);
                         });

TEST(TurboTest, EachPressStartsPressedAndALetGoButtonReadsReleased)
{
    Turbo turbo(Cross, 10);
    EXPECT_EQ(pattern(turbo, Cross, "11110111111001"), "11100111000001");
}

TEST(TurboTest, ButtonsNotMarkedAndRatesOutOfRangeAreHeldToWhatTurboTakes)
{
    Turbo turbo(Cross, 10);
    EXPECT_EQ(pattern(turbo, Start, heldFor(12)), heldFor(12));
    Turbo tooFast(Cross, 100);
    EXPECT_EQ(pattern(tooFast, Cross, "111111"), "101010");
    Turbo tooSlow(Cross, 0);
    EXPECT_EQ(pattern(tooSlow, Cross, heldFor(31)), heldFor(30) + "0");
    Turbo beyond(1u << 16, 10);
    EXPECT_TRUE(beyond.idle());
}

// Two turbo buttons pressed at different reads each start pressed.
TEST(TurboTest, EveryButtonKeepsItsOwnPattern)
{
    Turbo turbo(Cross | Start, 30);
    const std::string crossHeld = "111111";
    const std::string startHeld = "001111";
    std::string cross, start;
    for (size_t i = 0; i < crossHeld.size(); ++i) {
        const uint32_t down = (crossHeld[i] == '1' ? Cross : 0) | (startHeld[i] == '1' ? Start : 0);
        const uint32_t pressed = down & ~turbo.released(down);
        cross += (pressed & Cross) != 0 ? '1' : '0';
        start += (pressed & Start) != 0 ? '1' : '0';
    }
    EXPECT_EQ(cross, "101010");
    EXPECT_EQ(start, "001010");
}

struct HoldCase {
    unsigned milliseconds;
    const char* held;
    const char* counted;
};

class HeldPressTest : public ::testing::TestWithParam<HoldCase> {};

// The time is counted in reads at 60 a second, rounded up: 50 ms is three
// reads after the first.
TEST_P(HeldPressTest, CountsOnceHeldForTheTime)
{
    HeldPress press(GetParam().milliseconds);
    std::string counted;
    for (const char* c = GetParam().held; *c != '\0'; ++c)
        counted += press.held(*c == '1') ? '1' : '0';
    EXPECT_EQ(counted, GetParam().counted);
}

INSTANTIATE_TEST_SUITE_P(Times, HeldPressTest,
                         ::testing::Values(HoldCase{0, "0110100", "0110100"}, HoldCase{50, "11111100", "00011100"},
                                           HoldCase{50, "11101111", "00000001"}, HoldCase{17, "1110", "0010"},
                                           HoldCase{16, "1110", "0110"}, HoldCase{100000, "1111111", "0000000"}),
                         [](const ::testing::TestParamInfo<HoldCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(HeldPressTest, ASecondIsSixtyReads)
{
    HeldPress press(1000);
    for (int read = 0; read < 60; ++read)
        ASSERT_FALSE(press.held(true)) << read;
    EXPECT_TRUE(press.held(true));
    EXPECT_FALSE(press.held(false));
}

}  // namespace
