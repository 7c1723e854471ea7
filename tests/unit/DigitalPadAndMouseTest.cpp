#include "Pad/DigitalPad.h"
#include "Pad/PSXMouse.h"

#include "PadTest.h"

#include <functional>

namespace {

using ::operator<<;

constexpr const char* SixteenPositionRead = "01 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// Identifiers of the mouse buttons in the second button byte.
constexpr int MouseRight = 10;
constexpr int MouseLeft = 11;

const PadKind Digital{"DigitalPad", [] { return new DigitalPad; }};
const PadKind Mouse{"PSXMouse", [] { return new PSXMouse; }};

struct ReadCase {
    const char* name;
    PadKind kind;
    std::function<void(ScriptedInputSource&)> input;
    const char* answer;  // positions 0 to 15
};

using ReadTest = PadKindTest<ReadCase>;

TEST_P(ReadTest, AnswersTheButtonsOrMouseInTheKindsPositions)
{
    GetParam().input(source);
    EXPECT_EQ(run(SixteenPositionRead), GetParam().answer);
}

void nothing(ScriptedInputSource&) {}

INSTANTIATE_TEST_SUITE_P(
    DigitalPad, ReadTest,
    ::testing::Values(
        ReadCase{"NothingPressed", Digital, nothing, "FF 41 5A FF FF FF FF FF FF FF FF FF FF FF FF FF"},
        ReadCase{"L3AndR3NeverShow", Digital, [](ScriptedInputSource& s) { s.buttons1 = 0xF9; },
                 "FF 41 5A FF FF FF FF FF FF FF FF FF FF FF FF FF"},
        ReadCase{"EverythingHeld", Digital, [](ScriptedInputSource& s) { s.buttons1 = s.buttons2 = 0x00; },
                 "FF 41 5A 06 00 FF FF FF FF FF FF FF FF FF FF FF"},
        ReadCase{"StartUpAndCross", Digital,
                 [](ScriptedInputSource& s) {
                     s.press(3);
                     s.press(4);
                     s.press(14);
                 },
                 "FF 41 5A E7 BF FF FF FF FF FF FF FF FF FF FF FF"},
        ReadCase{"SticksAreNotPartOfTheAnswer", Digital,
                 [](ScriptedInputSource& s) { s.setSticks(0x00, 0x10, 0x20, 0x30); },
                 "FF 41 5A FF FF FF FF FF FF FF FF FF FF FF FF FF"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    PSXMouse, ReadTest,
    ::testing::Values(
        ReadCase{"AtRest", Mouse, nothing, "FF 12 5A FF FC 00 00 FF FF FF FF FF FF FF FF FF"},
        ReadCase{"LeftButton", Mouse, [](ScriptedInputSource& s) { s.press(MouseLeft); },
                 "FF 12 5A FF F4 00 00 FF FF FF FF FF FF FF FF FF"},
        ReadCase{"RightButton", Mouse, [](ScriptedInputSource& s) { s.press(MouseRight); },
                 "FF 12 5A FF F8 00 00 FF FF FF FF FF FF FF FF FF"},
        ReadCase{"BothButtons", Mouse,
                 [](ScriptedInputSource& s) {
                     s.press(MouseLeft);
                     s.press(MouseRight);
                 },
                 "FF 12 5A FF F0 00 00 FF FF FF FF FF FF FF FF FF"},
        ReadCase{"OtherButtonsNeverShow", Mouse,
                 [](ScriptedInputSource& s) {
                     s.buttons1 = 0x00;
                     s.buttons2 = 0x0C;
                 },
                 "FF 12 5A FF FC 00 00 FF FF FF FF FF FF FF FF FF"},
        ReadCase{"LargestStepLeftAndUp", Mouse, [](ScriptedInputSource& s) { s.setSticks(0x00, 0x00, 0x80, 0x80); },
                 "FF 12 5A FF FC 80 80 FF FF FF FF FF FF FF FF FF"},
        ReadCase{"LargestStepRightAndDown", Mouse,
                 [](ScriptedInputSource& s) { s.setSticks(0xFF, 0xFF, 0x80, 0x80); },
                 "FF 12 5A FF FC 7F 7F FF FF FF FF FF FF FF FF FF"},
        ReadCase{"SmallSteps", Mouse, [](ScriptedInputSource& s) { s.setSticks(0x83, 0x7E, 0x00, 0xFF); },
                 "FF 12 5A FF FC 03 FE FF FF FF FF FF FF FF FF FF"}),
    CaseName());

using DigitalPadTest = PadTest<DigitalPad>;
using MouseTest = PadTest<PSXMouse>;

// The pad knows only the read command: any other gets the identification
// byte and nothing acknowledged after it.
TEST_F(DigitalPadTest, OtherCommandsGetTheIdentificationByteAndNoMore)
{
    source.press(5);
    for (const char* sent : {"01 00 00 00 00", "01 43 00 01 00", "01 45 00 00 00", "01 4D 00 00 01"}) {
        SCOPED_TRACE(sent);
        EXPECT_EQ(run(sent), "FF 41 FF FF FF");
    }
    EXPECT_EQ(run("01 42 00 00 00"), "FF 41 5A DF FF");
}

TEST_F(DigitalPadTest, EachExchangePollsOnceAndSamplesAnew)
{
    EXPECT_EQ(run("01 42 00 00 00"), "FF 41 5A FF FF");
    source.press(15);
    EXPECT_EQ(run("01 42 00 00 00"), "FF 41 5A FF 7F");
    source.release(15);
    EXPECT_EQ(run("01 42 00 00 00"), "FF 41 5A FF FF");
    EXPECT_EQ(source.polls, 3);
    EXPECT_EQ(source.modeChangeQueries, 0);
}

TEST_F(MouseTest, OtherCommandsGetTheIdentificationByteAndNothingDrivesTheMotors)
{
    source.press(MouseLeft);
    source.setSticks(0x90, 0x70, 0x80, 0x80);
    for (const char* sent : {"01 00 00 40 01 00 00", "01 43 00 01 00 00 00", "01 4D 00 00 01 00 00"}) {
        SCOPED_TRACE(sent);
        EXPECT_EQ(run(sent), "FF 12 FF FF FF FF FF");
    }
    EXPECT_EQ(run("01 42 00 40 01 00 00"), "FF 12 5A FF F4 10 F0");
    EXPECT_TRUE(source.smallVibrations.empty());
    EXPECT_TRUE(source.largeVibrations.empty());
}

}  // namespace
