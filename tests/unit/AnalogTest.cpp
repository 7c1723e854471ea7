#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"

#include "PadTest.h"

#include <string>


namespace {

using ::operator<<;

// Every button held (L3 and R3 included), the second byte and the sticks
// set to values that show where each one lands.
void distinctInput(ScriptedInputSource& source)
{
    source.buttons1 = 0x00;
    source.buttons2 = 0x5A;
    source.setSticks(0x10, 0x20, 0x30, 0x40);
}

const PadKind Joystick{"AnalogJoystick", [] { return new AnalogJoystick; }};
const PadKind Pad{"AnalogPad", [] { return new AnalogPad; }};

struct ModeCase {
    const char* name;
    PadKind kind;
    int presses;
    const char* answer;
};

using AnswerByModeTest = PadKindTest<ModeCase>;

TEST_P(AnswerByModeTest, ModeDecidesIdentificationThumbButtonsAndSticks)
{
    distinctInput(source);
    pressModeChange(*pad, source, GetParam().presses);
    EXPECT_EQ(run(ReadExchange), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AnswerByModeTest,
    ::testing::Values(ModeCase{"JoystickAnalog", Joystick, 0, "FF 53 5A 06 5A 10 20 30 40"},
                      ModeCase{"JoystickDigital", Joystick, 1, "FF 41 5A 06 5A 80 80 80 80"},
                      ModeCase{"JoystickAnalogAgain", Joystick, 2, "FF 53 5A 06 5A 10 20 30 40"},
                      ModeCase{"PadAnalogPad", Pad, 0, "FF 73 5A 00 5A 10 20 30 40"},
                      ModeCase{"PadAnalogJoystick", Pad, 1, "FF 53 5A 06 5A 10 20 30 40"},
                      ModeCase{"PadDigital", Pad, 2, "FF 41 5A 06 5A 80 80 80 80"},
                      ModeCase{"PadAnalogPadAgain", Pad, 3, "FF 73 5A 00 5A 10 20 30 40"}),
    CaseName());

struct LatchCase {
    const char* name;
    PadKind kind;
    const char* held;  // per read: '1' mode-change button held
    const char* identifications;
};

using ModeChangeLatchTest = PadKindTest<LatchCase>;

TEST_P(ModeChangeLatchTest, AHeldButtonCountsOnceAndARelease)
{
    EXPECT_EQ(identificationsOver(*pad, source, GetParam().held), GetParam().identifications);
    EXPECT_EQ(source.modeChangeQueries, source.polls);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ModeChangeLatchTest,
    ::testing::Values(LatchCase{"JoystickHeldLong", Joystick, "0111110", "53 41 41 41 41 41 41"},
                      LatchCase{"JoystickTapped", Joystick, "10101", "41 41 53 53 41"},
                      LatchCase{"PadHeldLong", Pad, "11110", "53 53 53 53 53"},
                      LatchCase{"PadThreePresses", Pad, "1011010", "53 53 41 41 41 73 73"},
                      LatchCase{"PadNeverPressed", Pad, "0000", "73 73 73 73"}),
    CaseName());

struct CommandCase {
    const char* name;
    PadKind kind;
    int presses;  // of the mode-change button first
    const char* answer;
};

using OtherCommandTest = PadKindTest<CommandCase>;

// Neither kind knows a configuration command: any command but the read
// gets the identification byte, and nothing is acknowledged after it.
TEST_P(OtherCommandTest, GetsTheIdentificationByteAndNoMore)
{
    distinctInput(source);
    pressModeChange(*pad, source, GetParam().presses);
    for (const char* sent : {"01 43 00 01 00 00 00 00 00", "01 44 00 01 03 00 00 00 00", "01 45 00 00 00 00 00 00 00",
                             "01 4D 00 00 01 FF FF FF FF", "01 00 00 00 00 00 00 00 00"}) {
        SCOPED_TRACE(sent);
        EXPECT_EQ(run(sent), GetParam().answer);
    }
    // The mode is as it was, and position 2 answers 0x5A.
    EXPECT_EQ(run(ReadExchange).substr(0, 8), std::string(GetParam().answer).substr(0, 5) + " 5A");
}

INSTANTIATE_TEST_SUITE_P(Kinds, OtherCommandTest,
                         ::testing::Values(CommandCase{"Joystick", Joystick, 0, "FF 53 FF FF FF FF FF FF FF"},
                                           CommandCase{"JoystickDigital", Joystick, 1, "FF 41 FF FF FF FF FF FF FF"},
                                           CommandCase{"Pad", Pad, 0, "FF 73 FF FF FF FF FF FF FF"},
                                           CommandCase{"PadAnalogJoystick", Pad, 1, "FF 53 FF FF FF FF FF FF FF"},
                                           CommandCase{"PadDigital", Pad, 2, "FF 41 FF FF FF FF FF FF FF"}),
                         CaseName());

struct MotorCase {
    const char* name;
    std::vector<std::string> exchanges;
    std::vector<int> smallCalls;
};

class AnalogPadMotorTest : public PadTest<AnalogPad>, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(AnalogPadMotorTest, SwitchesTheSmallMotorInEveryReadReachingPositionFour)
{
    runAll(GetParam().exchanges);
    EXPECT_EQ(source.smallVibrations, GetParam().smallCalls);
    EXPECT_TRUE(source.largeVibrations.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, AnalogPadMotorTest,
    ::testing::Values(MotorCase{"On", {"01 42 00 40 01"}, {1}},
                      MotorCase{"OnRepeated", {"01 42 00 40 01", "01 42 00 40 01"}, {1, 1}},
                      MotorCase{"OnThenOff", {"01 42 00 40 01", "01 42 00 00 00"}, {1, 0}},
                      MotorCase{"EnabledButOff", {"01 42 00 40 00"}, {0}},
                      MotorCase{"OnBitWithoutEnable", {"01 42 00 00 01"}, {0}},
                      MotorCase{"OnlyTheThreeBitsCount", {"01 42 00 7F 03", "01 42 00 BF FF"}, {1, 0}},
                      MotorCase{"BitSevenSetIsOff", {"01 42 00 C0 01", "01 42 00 FF FF"}, {0, 0}},
                      MotorCase{"HostReadsSendOff", {ReadExchange, ReadExchange}, {0, 0}},
                      MotorCase{"ShortExchangesLeaveItAlone", {"01 42 00 40", "01 42"}, {}},
                      MotorCase{"OtherCommandsLeaveItAlone", {"01 43 00 40 01", "01 4D 00 40 01"}, {}}),
    CaseName());

using AnalogJoystickTest = PadTest<AnalogJoystick>;

TEST_F(AnalogJoystickTest, NeverDrivesAMotor)
{
    runAll({"01 42 00 40 01", "01 42 00 01 FF", "01 4D 00 00 01", "01 42 00 00 00"});
    EXPECT_TRUE(source.smallVibrations.empty());
    EXPECT_TRUE(source.largeVibrations.empty());
}

}  // namespace
