// How a stick's tuning turns the bytes the input source reports into the
// bytes the game reads: tables of reported position (X then Y) and answer,
// worked out from the radial response (in percent of the stick's travel,
// which runs 128 steps below the centre and 127 above it).
#include "Tuning/StickResponse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

StickTuning tuned(unsigned deadZone, unsigned antiDeadZone, unsigned scale, bool square = false, bool invertX = false,
                  bool invertY = false)
{
    StickTuning tuning;
    tuning.deadZone = deadZone;
    tuning.antiDeadZone = antiDeadZone;
    tuning.scale = scale;
    tuning.circleToSquare = square;
    tuning.invertX = invertX;
    tuning.invertY = invertY;
    return tuning;
}

// "XXYY>XXYY": reported, then answered.
std::string answer(const StickResponse& response, unsigned char x, unsigned char y, bool fromKeys = false)
{
    const StickResponse::Stick stick = response.apply(StickResponse::Stick{x, y}, fromKeys);
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X>%02X%02X", x, y, stick.x, stick.y);
    return text;
}

struct Table {
    const char* name;
    StickTuning tuning;
    bool fromKeys;
    std::vector<const char*> rows;
};

std::vector<std::string> answers(const Table& table)
{
    const StickResponse response(table.tuning);
    std::vector<std::string> seen;
    for (const char* row : table.rows) {
        unsigned x = 0, y = 0;
        std::sscanf(row, "%2x%2x", &x, &y);
        seen.push_back(answer(response, static_cast<unsigned char>(x), static_cast<unsigned char>(y), table.fromKeys));
    }
    return seen;
}

class StickTableTest : public ::testing::TestWithParam<Table> {};

TEST_P(StickTableTest, AnswersAsTheTableSays)
{
    const std::vector<std::string> expected(GetParam().rows.begin(), GetParam().rows.end());
    EXPECT_EQ(answers(GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tunings, StickTableTest,
    ::testing::Values(
        // 20 %: rest up to a fifth of the travel, radially, so that a
        // diagonal whose axes each lie inside moves (9999); the rest of the
        // travel spread over the whole.
        Table{"DeadZone20", tuned(20, 0, 100), false,
              {"8080>8080", "8180>8080", "9980>8080", "A080>8880", "C080>B080", "FF80>FF80", "4080>5080", "0080>0080",
               "9999>8989", "B0B0>A6A6", "80E0>80D8", "FFFF>FFFF", "00FF>00FF"}},
        // 30 %: the least move starts at 30 % of the travel; rest stays rest.
        Table{"AntiDeadZone30", tuned(0, 30, 100), false,
              {"8080>8080", "8180>A780", "9080>B180", "C080>D380", "FF80>FF80", "4080>2D80", "0080>0080", "9999>ACAC",
               "80E0>80E9", "FFFF>FFFF"}},
        // 133 %: the common choice, so that the diagonals reach the corners.
        Table{"Scale133", tuned(0, 0, 133), false,
              {"8080>8080", "8180>8180", "9080>9580", "C080>D580", "FF80>FF80", "4080>2B80", "0080>0080", "B0B0>C0C0",
               "DADA>F8F8", "2525>0707", "80E0>80FF", "FFFF>FFFF"}},
        // 50 %: half the travel at most.
        Table{"Scale50", tuned(0, 0, 50), false,
              {"8080>8080", "9080>8880", "C080>A080", "FF80>C080", "4080>6080", "0080>4080", "B0B0>9898", "8000>8040",
               "80E0>80B0", "00FF>40C0"}},
        // The circle of a PC stick's gate onto the original's square: a
        // diagonal at the circle (DADA) reaches the corner; the axes stay.
        Table{"CircleToSquare", tuned(0, 0, 100, true), false,
              {"8080>8080", "9080>9080", "C080>C080", "FF80>FF80", "0080>0080", "9999>A3A3", "B0B0>C4C4", "DADA>FFFF",
               "2525>0000", "80E0>80E0", "FFFF>FFFF"}},
        Table{"DeadZoneAntiDeadZoneAndScale", tuned(10, 25, 133), false,
              {"8080>8080", "8180>8080", "9080>AE80", "A080>C080", "C080>E380", "4080>1D80", "0080>0080", "9999>B0B0",
               "B0B0>C9C9"}},
        Table{"InvertBoth", tuned(0, 0, 100, false, true, true), false,
              {"8080>8080", "8180>7F80", "9080>7080", "C080>3F80", "FF80>0080", "0080>FF80", "B0B0>5050", "8000>80FF",
               "00FF>FF00"}},
        Table{"InvertYWithScale150", tuned(0, 0, 150, false, false, true), false,
              {"8080>8080", "9080>9880", "C080>E080", "FF80>FF80", "0080>0080", "B0B0>C837", "FFFF>FF00", "80E0>8000"}},
        // A stick made of keys stands at its ends: the scale shortens its
        // travel and the inverting turns it, the zones do not apply.
        Table{"KeysScaledAndInverted", tuned(40, 30, 50, true, true, false), true,
              {"8080>8080", "0080>C080", "FF80>4080", "8000>8040", "80FF>80C0", "00FF>C0C0"}},
        Table{"KeysWithZonesOnly", tuned(40, 30, 100, true), true,
              {"8080>8080", "0080>0080", "FF80>FF80", "8000>8000", "80FF>80FF", "00FF>00FF"}}),
    [](const ::testing::TestParamInfo<Table>& info) { return std::string(info.param.name); });

// Every position, axes and keys alike, answers as reported without tuning.
TEST(StickResponseTest, UntunedAnswersEveryPositionAsReported)
{
    const StickResponse response{StickTuning()};
    EXPECT_TRUE(response.neutral());
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            for (bool fromKeys : {false, true}) {
                const StickResponse::Stick stick =
                    response.apply(StickResponse::Stick{static_cast<unsigned char>(x), static_cast<unsigned char>(y)},
                                   fromKeys);
                ASSERT_EQ(stick.x, x);
                ASSERT_EQ(stick.y, y);
            }
        }
    }
}

// A stick at rest stays exactly at rest, and one pushed to an end along an
// axis reaches that end, whatever the zones and a scale of 100 % or more.
TEST(StickResponseTest, RestStaysRestAndTheEndsAreReached)
{
    for (unsigned deadZone : {0u, 1u, 20u, 50u, 99u}) {
        for (unsigned antiDeadZone : {0u, 1u, 30u, 100u}) {
            for (unsigned scale : {100u, 133u, 200u}) {
                for (bool square : {false, true}) {
                    const StickResponse response(tuned(deadZone, antiDeadZone, scale, square));
                    SCOPED_TRACE(::testing::Message() << deadZone << " " << antiDeadZone << " " << scale << " " << square);
                    EXPECT_EQ(answer(response, 0x80, 0x80), "8080>8080");
                    EXPECT_EQ(answer(response, 0x00, 0x80), "0080>0080");
                    EXPECT_EQ(answer(response, 0xFF, 0x80), "FF80>FF80");
                    EXPECT_EQ(answer(response, 0x80, 0x00), "8000>8000");
                    EXPECT_EQ(answer(response, 0x80, 0xFF), "80FF>80FF");
                    EXPECT_EQ(answer(response, 0x00, 0xFF), "00FF>00FF");
                }
            }
        }
    }
}

// The whole dead zone rests the stick; the answer never leaves the byte.
TEST(StickResponseTest, AFullDeadZoneRestsTheStickAndNothingOverflows)
{
    const StickResponse dead(tuned(100, 0, 200));
    EXPECT_EQ(answer(dead, 0xFF, 0xFF), "FFFF>8080");
    EXPECT_EQ(answer(dead, 0x00, 0x80), "0080>8080");
    const StickResponse widest(tuned(0, 100, 200, true, true, true));
    EXPECT_EQ(answer(widest, 0x81, 0x80), "8180>0080");
    EXPECT_EQ(answer(widest, 0x00, 0x00), "0000>FFFF");
    EXPECT_EQ(answer(widest, 0x80, 0x80), "8080>8080");
}

}  // namespace
