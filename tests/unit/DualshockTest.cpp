#include "Pad/Dualshock.h"

#include "PadTest.h"

#include <string>
#include <vector>

namespace {

using ::operator<<;

const std::string EnterConfig = "01 43 00 01 00 00 00 00 00";
const std::string ExitConfig = "01 43 00 00 00 00 00 00 00";
const std::string SetDigital = "01 44 00 00 00 00 00 00 00";
const std::string SetAnalogLocked = "01 44 00 01 03 00 00 00 00";
const std::string MotorMap = "01 4D 00 00 01 FF FF FF FF";
const std::string QueryModel = "01 45 00 00 00 00 00 00 00";
const std::string QueryCombo = "01 47 00 00 00 00 00 00 00";

using DualshockTest = PadTest<Dualshock>;

struct CommandCase {
    const char* name;
    std::vector<std::string> before;
    std::string sent;
    const char* answer;
};

class DualshockCommandTest : public DualshockTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(DualshockCommandTest, Answers)
{
    runAll(GetParam().before);
    EXPECT_EQ(run(GetParam().sent), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, DualshockCommandTest,
    ::testing::Values(
        CommandCase{"Analog", {}, ReadExchange, "FF 73 5A FF FF 80 80 80 80"},
        CommandCase{"Digital", {EnterConfig, SetDigital, ExitConfig}, ReadExchange, "FF 41 5A FF FF FF FF FF FF"},
        CommandCase{"EnteringConfigIsARead", {}, EnterConfig, "FF 73 5A FF FF 80 80 80 80"},
        CommandCase{"InConfigMode", {EnterConfig}, ReadExchange, "FF FF FF FF FF FF FF FF FF"},
        CommandCase{"AfterOneInConfigModePositionTwoStaysIdle",
                    {EnterConfig, ReadExchange, ExitConfig},
                    ReadExchange,
                    "FF 73 FF FF FF 80 80 80 80"},
        CommandCase{"ReenteringConfigRestoresReady",
                    {EnterConfig, ReadExchange, ExitConfig, EnterConfig, ExitConfig},
                    ReadExchange,
                    "FF 73 5A FF FF 80 80 80 80"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    ConfigMode, DualshockCommandTest,
    ::testing::Values(CommandCase{"Exit", {EnterConfig}, ExitConfig, "FF F3 5A 00 00 00 00 00 00"},
                      CommandCase{"ExitAfterAnInConfigRead", {EnterConfig, ReadExchange}, ExitConfig,
                                  "FF F3 FF 00 00 00 00 00 00"},
                      CommandCase{"EnterAgainStaysIn", {EnterConfig, EnterConfig}, QueryModel,
                                  "FF F3 5A 01 02 01 02 01 00"},
                      CommandCase{"LeftAfterExit", {EnterConfig, ExitConfig}, QueryModel,
                                  "FF 73 5A 01 02 01 02 01 00"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Queries, DualshockCommandTest,
    ::testing::Values(
        CommandCase{"SetMode", {EnterConfig}, SetAnalogLocked, "FF F3 5A 00 00 00 00 00 00"},
        CommandCase{"ModelAnalog", {}, QueryModel, "FF 73 5A 01 02 01 02 01 00"},
        CommandCase{"ModelDigital", {EnterConfig, SetDigital}, QueryModel, "FF F3 5A 01 02 00 02 01 00"},
        CommandCase{"ModelDigitalOutsideConfig", {EnterConfig, SetDigital, ExitConfig}, QueryModel,
                    "FF 41 5A 01 02 00 02 01 00"},
        CommandCase{"ActuatorOne", {}, "01 46 00 01 00 00 00 00 00", "FF 73 5A 00 00 01 01 01 18"},
        CommandCase{"ActuatorZero", {}, "01 46 00 00 00 00 00 00 00", "FF 73 5A 00 00 01 02 00 0F"},
        CommandCase{"ActuatorOther", {}, "01 46 00 07 00 00 00 00 00", "FF 73 5A 00 00 01 02 00 0F"},
        CommandCase{"Combo", {}, QueryCombo, "FF 73 5A 00 00 02 00 01 00"},
        CommandCase{"ModeZero", {}, "01 4C 00 00 00 00 00 00 00", "FF 73 5A 00 00 00 04 00 00"},
        CommandCase{"ModeOne", {}, "01 4C 00 01 00 00 00 00 00", "FF 73 5A 00 00 00 07 00 00"},
        CommandCase{"ModeTwo", {}, "01 4C 00 02 00 00 00 00 00", "FF 73 5A 00 00 00 02 00 00"},
        CommandCase{"ModeThree", {}, "01 4C 00 03 00 00 00 00 00", "FF 73 5A 00 00 00 05 00 00"},
        CommandCase{"ModeOtherKeepsPositionSix", {"01 4C 00 01 00 00 00 00 00"}, "01 4C 00 09 00 00 00 00 00",
                    "FF 73 5A 00 00 00 07 00 00"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    MotorMapping, DualshockCommandTest,
    ::testing::Values(CommandCase{"First", {}, MotorMap, "FF 73 5A FF FF FF FF FF FF"},
                      CommandCase{"Later", {MotorMap}, MotorMap, "FF 73 5A 00 01 FF FF FF FF"},
                      CommandCase{"AfterSetMode", {MotorMap, MotorMap, SetAnalogLocked}, MotorMap,
                                  "FF 73 5A FF FF FF FF FF FF"},
                      CommandCase{"InConfigMode", {EnterConfig, MotorMap}, MotorMap, "FF F3 5A 00 01 FF FF FF FF"}),
    CaseName());

// Unhandled commands prepare nothing: the later positions replay the last
// prepared answer, here that of the combination query.
INSTANTIATE_TEST_SUITE_P(
    Unhandled, DualshockCommandTest,
    ::testing::Values(
        CommandCase{"Command48", {QueryCombo}, "01 48 00 00 00 00 00 00 00", "FF 73 5A 00 00 02 00 01 00"},
        CommandCase{"Command4B", {QueryCombo}, "01 4B 00 01 03 00 00 00 00", "FF 73 5A 00 00 02 00 01 00"},
        CommandCase{"Command41", {QueryCombo}, "01 41 00 01 00 00 00 00 00", "FF 73 5A 00 00 02 00 01 00"},
        CommandCase{"Command4E", {QueryCombo}, "01 4E 00 00 00 00 00 00 00", "FF 73 5A 00 00 02 00 01 00"},
        CommandCase{"Command00", {QueryCombo}, "01 00 00 00 00 00 00 00 00", "FF 73 5A 00 00 02 00 01 00"},
        CommandCase{"InConfigMode", {EnterConfig, QueryCombo}, "01 4A 00 00 00 00 00 00 00",
                    "FF F3 5A 00 00 02 00 01 00"}),
    CaseName());

TEST_F(DualshockTest, ReadInAnalogModeReportsThumbButtonsAndSticks)
{
    source.buttons1 = 0x00;
    source.buttons2 = 0x5A;
    source.setSticks(0x10, 0x20, 0x30, 0x40);
    EXPECT_EQ(run(ReadExchange), "FF 73 5A 00 5A 10 20 30 40");
    runAll({EnterConfig, SetDigital, ExitConfig});
    EXPECT_EQ(run(ReadExchange), "FF 41 5A 06 5A FF FF FF FF");
}

TEST_F(DualshockTest, ModeChangeButtonTogglesAnalogAndDigitalOncePerPress)
{
    EXPECT_EQ(identificationsOver(pad, source, "0110101"), "73 41 41 41 73 73 41");
    EXPECT_EQ(source.modeChangeQueries, 7);
}

TEST_F(DualshockTest, ModeChangeByButtonLeavesPositionTwoAtZeroUntilConfigModeIsEntered)
{
    pressModeChange(pad, source, 1);
    EXPECT_EQ(run(ReadExchange), "FF 41 00 FF FF FF FF FF FF");
    EXPECT_EQ(run(SetDigital), "FF 41 00 00 00 00 00 00 00");
    EXPECT_EQ(run(EnterConfig), "FF 41 00 FF FF FF FF FF FF");
    EXPECT_EQ(run(QueryModel), "FF F3 5A 01 02 00 02 01 00");
}

TEST_F(DualshockTest, LockedModeIgnoresTheButtonWithoutAskingForIt)
{
    runAll({EnterConfig, "01 44 00 00 03 00 00 00 00", ExitConfig});
    const int queries = source.modeChangeQueries;
    EXPECT_EQ(identificationsOver(pad, source, "1101"), "41 41 41 41");
    EXPECT_EQ(source.modeChangeQueries, queries);
}

TEST_F(DualshockTest, SetModeWithoutLockGivesTheButtonBack)
{
    runAll({EnterConfig, SetAnalogLocked, SetDigital, ExitConfig});
    EXPECT_EQ(identificationsOver(pad, source, "0101"), "41 73 73 41");
}

TEST_F(DualshockTest, ConsoleSetupSequenceEndsAnalogLockedAndMapped)
{
    EXPECT_EQ(run(EnterConfig), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(run(SetAnalogLocked), "FF F3 5A 00 00 00 00 00 00");
    EXPECT_EQ(run(MotorMap), "FF F3 5A FF FF FF FF FF FF");
    EXPECT_EQ(run(ExitConfig), "FF F3 5A 00 00 00 00 00 00");

    source.modeChange = true;
    EXPECT_EQ(run("01 42 00 01 80 00 00 00 00"), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(source.smallVibrations, std::vector<int>{1});
    EXPECT_EQ(source.largeVibrations, std::vector<int>{0x80});
}

TEST_F(DualshockTest, ResetClearsTheFlagsAndKeepsTheBuffers)
{
    runAll({EnterConfig, MotorMap, SetAnalogLocked, QueryCombo});
    pad.reset();
    EXPECT_EQ(hex({pad.com(2, 0x00), pad.com(3, 0x00), pad.com(5, 0x00), pad.com(7, 0x00)}), "5A 00 02 01");
    EXPECT_EQ(run(MotorMap), "FF 73 5A FF FF FF FF FF FF");
    EXPECT_EQ(identificationsOver(pad, source, "1"), "41");
}

struct MotorCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> exchanges;
    std::vector<int> smallCalls;
    std::vector<int> largeCalls;
};

class DualshockMotorTest : public DualshockTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(DualshockMotorTest, DrivesTheMotorsFromTheReadCommand)
{
    runAll(GetParam().before);
    source.clearMotorCalls();
    runAll(GetParam().exchanges);
    EXPECT_EQ(source.smallVibrations, GetParam().smallCalls);
    EXPECT_EQ(source.largeVibrations, GetParam().largeCalls);
}

const std::string BothOn = "01 42 00 01 80 00 00 00 00";

INSTANTIATE_TEST_SUITE_P(
    Mapped, DualshockMotorTest,
    ::testing::Values(
        MotorCase{"BothOn", {MotorMap}, {BothOn}, {1}, {0x80}},
        MotorCase{"OnIsRepeated", {MotorMap}, {BothOn, BothOn, BothOn}, {1, 1, 1}, {0x80, 0x80, 0x80}},
        MotorCase{"OffIsSentOnce", {MotorMap}, {BothOn, ReadExchange, ReadExchange}, {1, 0}, {0x80, 0}},
        MotorCase{"OffWhileOffSendsNothing", {MotorMap}, {ReadExchange, ReadExchange}, {}, {}},
        MotorCase{"StrengthFollows",
                  {MotorMap},
                  {"01 42 00 00 FF", "01 42 00 00 20", "01 42 00 00 00"},
                  {},
                  {0xFF, 0x20, 0}},
        MotorCase{"OtherSmallBytesLeaveTheSmallMotor",
                  {MotorMap},
                  {"01 42 00 01 00", "01 42 00 02 00", "01 42 00 40 00", "01 42 00 00 00"},
                  {1, 0},
                  {}},
        MotorCase{"SingleMotorFormIsNotUnderstood", {MotorMap}, {"01 42 00 40 01"}, {}, {1}},
        MotorCase{"ShortExchangeLeavesBoth", {MotorMap}, {"01 42 00 01"}, {}, {}},
        MotorCase{"OtherCommandsLeaveBoth", {MotorMap}, {"01 45 00 01 80", "01 4D 00 01 80"}, {}, {}},
        MotorCase{"SetModeDropsTheMapping", {MotorMap, SetAnalogLocked}, {BothOn}, {}, {}}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Unmapped, DualshockMotorTest,
    ::testing::Values(
        MotorCase{"SmallOnIsRepeated", {}, {"01 42 00 40 01", "01 42 00 40 01"}, {1, 1}, {}},
        MotorCase{"SmallOffIsSentOnce", {}, {"01 42 00 40 01", ReadExchange, "01 42 00 40 00"}, {1, 0}, {}},
        MotorCase{"HostReadsSendNothing", {}, {ReadExchange, ReadExchange}, {}, {}},
        MotorCase{"LargeMotorIsNeverDriven", {}, {BothOn, "01 42 00 FF FF"}, {1}, {}}),
    CaseName());

TEST_F(DualshockTest, MotorStateCarriesOverAMappingChange)
{
    runAll({"01 42 00 40 01", MotorMap});
    source.clearMotorCalls();
    run(ReadExchange);
    EXPECT_EQ(source.smallVibrations, std::vector<int>{0});
    EXPECT_TRUE(source.largeVibrations.empty());
}

}  // namespace
