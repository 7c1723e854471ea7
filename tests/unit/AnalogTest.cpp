#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"

#include "PadTest.h"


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
                      ModeCase{"JoystickDigital", Joystick, 1, "FF 41 00 06 5A 80 80 80 80"},
                      ModeCase{"JoystickAnalogAgain", Joystick, 2, "FF 53 00 06 5A 10 20 30 40"},
                      ModeCase{"PadAnalogPad", Pad, 0, "FF 73 5A 00 5A 10 20 30 40"},
                      ModeCase{"PadAnalogJoystick", Pad, 1, "FF 53 00 06 5A 10 20 30 40"},
                      ModeCase{"PadDigital", Pad, 2, "FF 41 00 06 5A 80 80 80 80"},
                      ModeCase{"PadAnalogPadAgain", Pad, 3, "FF 73 00 00 5A 10 20 30 40"}),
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

struct ReadyCase {
    const char* name;
    PadKind kind;
    const char* request;
    const char* positionTwoAfter;  // position 2 in the request, then in the next read
};

using ReadyAnswerTest = PadKindTest<ReadyCase>;

TEST_P(ReadyAnswerTest, OnlyAConfigurationRequestRestoresReadyAfterAModeChange)
{
    pressModeChange(*pad, source, 1);
    const std::string inRequest = run(GetParam().request).substr(6, 2);
    const std::string inNextRead = run(ReadExchange).substr(6, 2);
    EXPECT_EQ(inRequest + " " + inNextRead, GetParam().positionTwoAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ReadyAnswerTest,
    ::testing::Values(ReadyCase{"JoystickEnterConfig", Joystick, "01 43 00 01 00", "00 5A"},
                      ReadyCase{"PadEnterConfig", Pad, "01 43 00 01 00", "00 5A"},
                      ReadyCase{"PadEnterConfigFullLength", Pad, "01 43 00 01 00 00 00 00 00", "00 5A"},
                      ReadyCase{"ExitConfig", Pad, "01 43 00 00 00", "00 00"},
                      ReadyCase{"ReadWithOne", Joystick, "01 42 00 01 00", "00 00"},
                      ReadyCase{"StopsBeforePositionFour", Pad, "01 43 00 01", "00 00"}),
    CaseName());

struct ConfigAsReadCase {
    const char* name;
    PadKind kind;
    const char* answer;
};

using ConfigurationCommandTest = PadKindTest<ConfigAsReadCase>;

TEST_P(ConfigurationCommandTest, IsAnsweredLikeARead)
{
    distinctInput(source);
    for (const char* sent :
         {"01 43 00 01 00 00 00 00 00", "01 45 00 00 00 00 00 00 00", "01 4D 00 01 FF FF FF FF FF"}) {
        SCOPED_TRACE(sent);
        EXPECT_EQ(run(sent), GetParam().answer);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigurationCommandTest,
                         ::testing::Values(ConfigAsReadCase{"Joystick", Joystick, "FF 53 5A 06 5A 10 20 30 40"},
                                           ConfigAsReadCase{"Pad", Pad, "FF 73 5A 00 5A 10 20 30 40"}),
                         CaseName());

struct MotorCase {
    const char* name;
    std::vector<std::string> exchanges;
    std::vector<int> smallCalls;
};

class AnalogPadMotorTest : public PadTest<AnalogPad>, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(AnalogPadMotorTest, SwitchesTheSmallMotorInEveryExchangeReachingPositionFour)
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
                      MotorCase{"OnlyTheTwoBitsCount", {"01 42 00 FF 03", "01 42 00 BF FF"}, {1, 0}},
                      MotorCase{"HostReadsSendOff", {ReadExchange, ReadExchange}, {0, 0}},
                      MotorCase{"ShortExchangesLeaveItAlone", {"01 42 00 40", "01 42"}, {}}),
    CaseName());

using AnalogJoystickTest = PadTest<AnalogJoystick>;

TEST_F(AnalogJoystickTest, NeverDrivesAMotor)
{
    runAll({"01 42 00 40 01", "01 42 00 01 FF", "01 4D 00 00 01", "01 42 00 00 00"});
    EXPECT_TRUE(source.smallVibrations.empty());
    EXPECT_TRUE(source.largeVibrations.empty());
}

}  // namespace
