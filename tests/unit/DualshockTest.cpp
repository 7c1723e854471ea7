// The Dualshock (SCPH-1200) command by command, each answer as psx-spx gives
// it ("Controllers - Configuration Commands", "Vibration/Rumble Control",
// "Controllers - Communication Sequence").
#include "Pad/Dualshock.h"

#include "PadTest.h"

#include <string>
#include <vector>

namespace {

using ::operator<<;

const std::string EnterConfig = "01 43 00 01 00 00 00 00 00";
const std::string ExitConfig = "01 43 00 00 00 00 00 00 00";
const std::string SetDigital = "01 44 00 00 00 00 00 00 00";
const std::string SetAnalog = "01 44 00 01 00 00 00 00 00";
const std::string SetAnalogLocked = "01 44 00 01 03 00 00 00 00";
const std::string MotorMap = "01 4D 00 00 01 FF FF FF FF";
const std::string NoMotors = "01 4D 00 FF FF FF FF FF FF";
const std::string QueryModel = "01 45 00 00 00 00 00 00 00";
const std::string QueryCombo = "01 47 00 00 00 00 00 00 00";

// What a command gets after what went before, with nothing pressed.
const char* const Nothing = "FF FF FF FF FF FF FF FF FF";
const char* const ConfigZeros = "FF F3 5A 00 00 00 00 00 00";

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

// Outside configuration mode a read is five positions in digital mode and
// nine in analog mode, and 0x43 is answered as a read; the controller
// acknowledges no other command after its identification byte.
INSTANTIATE_TEST_SUITE_P(
    NormalMode, DualshockCommandTest,
    ::testing::Values(
        CommandCase{"ReadAnalog", {}, ReadExchange, "FF 73 5A FF FF 80 80 80 80"},
        CommandCase{"ReadDigital", {EnterConfig, SetDigital, ExitConfig}, ReadExchange, "FF 41 5A FF FF FF FF FF FF"},
        CommandCase{"EnterConfigIsARead", {}, EnterConfig, "FF 73 5A FF FF 80 80 80 80"},
        CommandCase{"EnterConfigInDigitalMode", {EnterConfig, SetDigital, ExitConfig}, EnterConfig,
                    "FF 41 5A FF FF FF FF FF FF"},
        CommandCase{"StayingNormal", {"01 43 00 00 00 00 00 00 00"}, ReadExchange, "FF 73 5A FF FF 80 80 80 80"},
        CommandCase{"SetMode", {}, SetDigital, "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"QueryModel", {}, QueryModel, "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"QueryActuator", {}, "01 46 00 01 00 00 00 00 00", "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"QueryCombo", {}, QueryCombo, "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"QueryMode", {}, "01 4C 00 01 00 00 00 00 00", "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"MotorMap", {}, MotorMap, "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"Unused", {}, "01 40 00 00 00 00 00 00 00", "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"CommandZero", {}, "01 00 00 00 00 00 00 00 00", "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"UnknownInDigitalMode", {EnterConfig, SetDigital, ExitConfig}, QueryModel,
                    "FF 41 FF FF FF FF FF FF FF"},
        CommandCase{"SetModeIsIgnored", {"01 44 00 00 03 00 00 00 00"}, ReadExchange, "FF 73 5A FF FF 80 80 80 80"}),
    CaseName());

// In configuration mode every answer starts F3 5A and is nine positions.
INSTANTIATE_TEST_SUITE_P(
    ConfigMode, DualshockCommandTest,
    ::testing::Values(
        CommandCase{"Read", {EnterConfig}, ReadExchange, "FF F3 5A FF FF 80 80 80 80"},
        CommandCase{"ReadInDigitalModeAnswersTheSticks", {EnterConfig, SetDigital}, ReadExchange,
                    "FF F3 5A FF FF 80 80 80 80"},
        CommandCase{"Stay", {EnterConfig}, EnterConfig, ConfigZeros},
        CommandCase{"StillInAfterStay", {EnterConfig, EnterConfig}, QueryModel, "FF F3 5A 01 02 01 02 01 00"},
        CommandCase{"Exit", {EnterConfig}, ExitConfig, ConfigZeros},
        CommandCase{"LeftAfterExit", {EnterConfig, ExitConfig}, QueryModel, "FF 73 FF FF FF FF FF FF FF"},
        CommandCase{"ReadAfterExit", {EnterConfig, ReadExchange, ExitConfig}, ReadExchange,
                    "FF 73 5A FF FF 80 80 80 80"},
        CommandCase{"SetMode", {EnterConfig}, SetAnalogLocked, ConfigZeros},
        CommandCase{"ModelAnalog", {EnterConfig}, QueryModel, "FF F3 5A 01 02 01 02 01 00"},
        CommandCase{"ModelDigital", {EnterConfig, SetDigital}, QueryModel, "FF F3 5A 01 02 00 02 01 00"},
        CommandCase{"ActuatorZero", {EnterConfig}, "01 46 00 00 00 00 00 00 00", "FF F3 5A 00 00 01 02 00 0A"},
        CommandCase{"ActuatorOne", {EnterConfig}, "01 46 00 01 00 00 00 00 00", "FF F3 5A 00 00 01 01 01 14"},
        CommandCase{"ActuatorTwo", {EnterConfig}, "01 46 00 02 00 00 00 00 00", ConfigZeros},
        CommandCase{"ActuatorOther", {EnterConfig, "01 46 00 01 00 00 00 00 00"}, "01 46 00 FF 00 00 00 00 00",
                    ConfigZeros},
        CommandCase{"Combo", {EnterConfig}, QueryCombo, "FF F3 5A 00 00 02 00 01 00"},
        CommandCase{"UnknownQueryZero", {EnterConfig}, "01 48 00 00 00 00 00 00 00", "FF F3 5A 00 00 00 00 01 00"},
        CommandCase{"UnknownQueryOne", {EnterConfig}, "01 48 00 01 00 00 00 00 00", "FF F3 5A 00 00 00 00 01 00"},
        CommandCase{"UnknownQueryTwo", {EnterConfig}, "01 48 00 02 00 00 00 00 00", ConfigZeros},
        CommandCase{"ModeZero", {EnterConfig}, "01 4C 00 00 00 00 00 00 00", "FF F3 5A 00 00 00 04 00 00"},
        CommandCase{"ModeOne", {EnterConfig}, "01 4C 00 01 00 00 00 00 00", "FF F3 5A 00 00 00 07 00 00"},
        CommandCase{"ModeTwo", {EnterConfig, "01 4C 00 01 00 00 00 00 00"}, "01 4C 00 02 00 00 00 00 00",
                    ConfigZeros},
        CommandCase{"ModeThree", {EnterConfig}, "01 4C 00 03 00 00 00 00 00", ConfigZeros}),
    CaseName());

// The commands configuration mode leaves unused answer zeros, whatever a
// query answered before them; a command outside 0x40 to 0x4F is not
// acknowledged.
INSTANTIATE_TEST_SUITE_P(
    Unused, DualshockCommandTest,
    ::testing::Values(CommandCase{"Command40", {EnterConfig, QueryCombo}, "01 40 00 01 00 00 00 00 00", ConfigZeros},
                      CommandCase{"Command41", {EnterConfig, QueryCombo}, "01 41 00 01 00 00 00 00 00", ConfigZeros},
                      CommandCase{"Command49", {EnterConfig, QueryCombo}, "01 49 00 00 00 00 00 00 00", ConfigZeros},
                      CommandCase{"Command4A", {EnterConfig, QueryCombo}, "01 4A 00 00 00 00 00 00 00", ConfigZeros},
                      CommandCase{"Command4B", {EnterConfig, QueryCombo}, "01 4B 00 01 03 00 00 00 00", ConfigZeros},
                      CommandCase{"Command4E", {EnterConfig, QueryCombo}, "01 4E 00 00 00 00 00 00 00", ConfigZeros},
                      CommandCase{"Command4F", {EnterConfig, QueryCombo}, "01 4F 00 00 00 00 00 00 00", ConfigZeros},
                      CommandCase{"Command00", {EnterConfig}, "01 00 00 00 00 00 00 00 00", "FF F3 FF FF FF FF FF FF FF"},
                      CommandCase{"Command50", {EnterConfig}, "01 50 00 00 00 00 00 00 00", "FF F3 FF FF FF FF FF FF FF"},
                      CommandCase{"CommandFF", {EnterConfig}, "01 FF 00 00 00 00 00 00 00", "FF F3 FF FF FF FF FF FF FF"}),
    CaseName());

// Command 0x4D answers the mapping in force and sets the one it is sent.
// The mapping also sets the digital read's length: a motor on positions 5
// or 6 makes it two halfwords (0x42), on 7 or 8 three (0x43).
INSTANTIATE_TEST_SUITE_P(
    MotorMapping, DualshockCommandTest,
    ::testing::Values(
        CommandCase{"First", {EnterConfig}, MotorMap, "FF F3 5A FF FF FF FF FF FF"},
        CommandCase{"Later", {EnterConfig, MotorMap}, MotorMap, "FF F3 5A 00 01 FF FF FF FF"},
        CommandCase{"Swapped", {EnterConfig, "01 4D 00 01 00 FF FF FF FF"}, NoMotors, "FF F3 5A 01 00 FF FF FF FF"},
        CommandCase{"OnLaterBytes", {EnterConfig, "01 4D 00 FF FF FF 00 01 FF"}, NoMotors,
                    "FF F3 5A FF FF FF 00 01 FF"},
        CommandCase{"SetModeKeepsIt", {EnterConfig, MotorMap, SetAnalogLocked}, MotorMap, "FF F3 5A 00 01 FF FF FF FF"},
        CommandCase{"KeptAfterExit", {EnterConfig, MotorMap, ExitConfig, EnterConfig}, MotorMap,
                    "FF F3 5A 00 01 FF FF FF FF"},
        CommandCase{"DigitalReadOnTheButtonBytes", {EnterConfig, MotorMap, SetDigital, ExitConfig}, ReadExchange,
                    "FF 41 5A FF FF FF FF FF FF"},
        CommandCase{"DigitalReadWithAMotorOnPosition5", {EnterConfig, "01 4D 00 FF FF 00 FF FF FF", SetDigital,
                                                          ExitConfig},
                    ReadExchange, "FF 42 5A FF FF FF FF FF FF"},
        CommandCase{"DigitalReadWithAMotorOnPosition8", {EnterConfig, "01 4D 00 00 FF FF FF FF 01", SetDigital,
                                                          ExitConfig},
                    ReadExchange, "FF 43 5A FF FF FF FF FF FF"},
        CommandCase{"AnalogReadStaysAt73", {EnterConfig, "01 4D 00 00 FF FF FF FF 01", ExitConfig}, ReadExchange,
                    "FF 73 5A FF FF 80 80 80 80"}),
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

// The forced analog answer: L3, R3 and the sticks even in digital mode.
TEST_F(DualshockTest, ReadInConfigModeReportsThumbButtonsAndSticksInEitherMode)
{
    source.buttons1 = 0x00;
    source.buttons2 = 0x5A;
    source.setSticks(0x10, 0x20, 0x30, 0x40);
    run(EnterConfig);
    EXPECT_EQ(run(ReadExchange), "FF F3 5A 00 5A 10 20 30 40");
    run(SetDigital);
    EXPECT_EQ(run(ReadExchange), "FF F3 5A 00 5A 10 20 30 40");
    run(ExitConfig);
    EXPECT_EQ(run(ReadExchange), "FF 41 5A 06 5A FF FF FF FF");
}

struct SetModeCase {
    const char* name;
    std::string sent;
    const char* idAfter;    // in a read after leaving configuration mode
    const char* idsOverPresses;  // over reads with the button "1010"
};

class DualshockSetModeTest : public DualshockTest, public ::testing::WithParamInterface<SetModeCase> {};

// Led 0x00 digital, 0x01 analog, 0x02 to 0xFF nothing; Key AND 3 = 3 locks.
TEST_P(DualshockSetModeTest, SetsTheModeAndTheLock)
{
    runAll({EnterConfig, SetDigital, GetParam().sent, ExitConfig});
    EXPECT_EQ(run(ReadExchange).substr(3, 2), GetParam().idAfter);
    EXPECT_EQ(identificationsOver(pad, source, "1010"), GetParam().idsOverPresses);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DualshockSetModeTest,
    ::testing::Values(SetModeCase{"AnalogUnlocked", SetAnalog, "73", "41 41 73 73"},
                      SetModeCase{"AnalogLocked", SetAnalogLocked, "73", "73 73 73 73"},
                      SetModeCase{"DigitalLocked", "01 44 00 00 03 00 00 00 00", "41", "41 41 41 41"},
                      SetModeCase{"LedTwoIsIgnored", "01 44 00 02 00 00 00 00 00", "41", "73 73 41 41"},
                      SetModeCase{"LedFFIsIgnored", "01 44 00 FF 03 00 00 00 00", "41", "41 41 41 41"},
                      SetModeCase{"KeyTwoUnlocks", "01 44 00 01 02 00 00 00 00", "73", "41 41 73 73"},
                      SetModeCase{"KeySevenLocks", "01 44 00 01 07 00 00 00 00", "73", "73 73 73 73"},
                      SetModeCase{"KeyFFLocks", "01 44 00 01 FF 00 00 00 00", "73", "73 73 73 73"},
                      SetModeCase{"KeyFourUnlocks", "01 44 00 01 04 00 00 00 00", "73", "41 41 73 73"}),
    CaseName());

TEST_F(DualshockTest, ModeChangeButtonTogglesAnalogAndDigitalOncePerPress)
{
    EXPECT_EQ(identificationsOver(pad, source, "0110101"), "73 41 41 41 73 73 41");
    EXPECT_EQ(source.modeChangeQueries, 7);
}

// Position 2 answers 0x00 after the button only once configuration
// commands were used, and until configuration mode is next entered; in
// configuration mode it answers 0x5A.
TEST_F(DualshockTest, ModeChangeShowsAtPositionTwoOnceConfigurationCommandsWereUsed)
{
    pressModeChange(pad, source, 1);
    EXPECT_EQ(run(ReadExchange), "FF 41 5A FF FF FF FF FF FF");

    runAll({EnterConfig, ExitConfig});
    pressModeChange(pad, source, 1);
    EXPECT_EQ(run(ReadExchange), "FF 73 00 FF FF 80 80 80 80");
    EXPECT_EQ(run(ExitConfig), "FF 73 00 FF FF 80 80 80 80");
    EXPECT_EQ(run(EnterConfig), "FF 73 00 FF FF 80 80 80 80");
    EXPECT_EQ(run(QueryModel), "FF F3 5A 01 02 01 02 01 00");
    source.modeChange = true;
    EXPECT_EQ(run(QueryModel), "FF F3 5A 01 02 00 02 01 00");
    source.modeChange = false;
    run(ExitConfig);
    EXPECT_EQ(run(ReadExchange), "FF 41 00 FF FF FF FF FF FF");
    runAll({EnterConfig, ExitConfig});
    EXPECT_EQ(run(ReadExchange), "FF 41 5A FF FF FF FF FF FF");
}

TEST_F(DualshockTest, LockedModeIgnoresTheButtonWithoutAskingForIt)
{
    runAll({EnterConfig, "01 44 00 00 03 00 00 00 00", ExitConfig});
    const int queries = source.modeChangeQueries;
    EXPECT_EQ(identificationsOver(pad, source, "1101"), "41 41 41 41");
    EXPECT_EQ(source.modeChangeQueries, queries);
}

TEST_F(DualshockTest, ConsoleSetupSequenceEndsAnalogLockedAndMapped)
{
    EXPECT_EQ(run(EnterConfig), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(run(SetAnalogLocked), ConfigZeros);
    EXPECT_EQ(run(MotorMap), "FF F3 5A FF FF FF FF FF FF");
    EXPECT_EQ(run("01 43 00 00 5A 5A 5A 5A 5A"), ConfigZeros);

    source.modeChange = true;
    EXPECT_EQ(run("01 42 00 01 80 00 00 00 00"), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(source.smallVibrations, std::vector<int>{1});
    EXPECT_EQ(source.largeVibrations, std::vector<int>{0x80});
}

// Nothing runs out on the PC's clock: a paused emulator sends nothing for
// as long as it likes, and the controller is as the game left it.
TEST_F(DualshockTest, ConfigurationOutlastsAnyPauseBetweenExchanges)
{
    runAll({EnterConfig, SetAnalogLocked, MotorMap, ExitConfig, "01 42 00 01 FF 00 00 00 00"});
    machine().clock.advance(60000);
    source.modeChange = true;
    EXPECT_EQ(run("01 42 00 01 FF 00 00 00 00"), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(source.smallVibrations, (std::vector<int>{1, 1}));
    EXPECT_EQ(source.largeVibrations, (std::vector<int>{0xFF, 0xFF}));
}

TEST_F(DualshockTest, ResetClearsTheFlagsAndKeepsTheBuffers)
{
    runAll({EnterConfig, MotorMap, SetAnalogLocked, QueryCombo});
    pad.reset();
    EXPECT_EQ(hex({pad.com(2, 0x00), pad.com(3, 0x00), pad.com(5, 0x00), pad.com(7, 0x00)}), "5A 00 02 01");
    EXPECT_EQ(run(MotorMap), "FF 73 FF FF FF FF FF FF FF");
    EXPECT_EQ(run(EnterConfig), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(run(MotorMap), "FF F3 5A FF FF FF FF FF FF");
    EXPECT_EQ(identificationsOver(pad, source, "1"), "F3");
}

TEST_F(DualshockTest, HostsLookDoesNotChangeTheController)
{
    source.buttons1 = 0xF9;
    source.setSticks(0x10, 0x20, 0x30, 0x40);
    runAll({EnterConfig, MotorMap, "01 42 00 01 80 00 00 00 00"});
    source.clearMotorCalls();
    const auto peek = [this] {
        const int polls = source.polls;
        unsigned char answer[9];
        pad.peekRead(answer, 9);
        EXPECT_EQ(source.polls, polls);
        return hex(Bytes(answer, answer + 9));
    };
    EXPECT_EQ(peek(), "FF 73 5A F9 FF 10 20 30 40");
    run(SetDigital);
    EXPECT_EQ(peek(), "FF 41 5A FF FF FF FF FF FF");
    EXPECT_TRUE(source.smallVibrations.empty());
    EXPECT_TRUE(source.largeVibrations.empty());
    EXPECT_EQ(run(QueryModel), "FF F3 5A 01 02 00 02 01 00");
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
const std::vector<std::string> Mapped = {EnterConfig, MotorMap, ExitConfig};

// The mapping 00 01 FF FF FF FF: the small motor on bit 0 of position 3,
// the large motor's strength at position 4.
INSTANTIATE_TEST_SUITE_P(
    Mapped, DualshockMotorTest,
    ::testing::Values(
        MotorCase{"BothOn", Mapped, {BothOn}, {1}, {0x80}},
        MotorCase{"OnIsRepeated", Mapped, {BothOn, BothOn, BothOn}, {1, 1, 1}, {0x80, 0x80, 0x80}},
        MotorCase{"OffIsSentOnce", Mapped, {BothOn, ReadExchange, ReadExchange}, {1, 0}, {0x80, 0}},
        MotorCase{"OffWhileOffSendsNothing", Mapped, {ReadExchange, ReadExchange}, {}, {}},
        MotorCase{"StrengthFollows",
                  Mapped,
                  {"01 42 00 00 FF", "01 42 00 00 20", "01 42 00 00 00"},
                  {},
                  {0xFF, 0x20, 0}},
        MotorCase{"SmallMotorOnBitZero",
                  Mapped,
                  {"01 42 00 01 00", "01 42 00 02 00", "01 42 00 FF 00", "01 42 00 40 00"},
                  {1, 0, 1, 0},
                  {}},
        MotorCase{"SingleMotorFormIsNotUnderstood", Mapped, {"01 42 00 40 01"}, {}, {1}},
        MotorCase{"EachByteAsItComes", Mapped, {"01 42 00 01"}, {1}, {}},
        MotorCase{"InConfigMode", {EnterConfig, MotorMap}, {BothOn}, {1}, {0x80}},
        MotorCase{"EnteringConfigCarriesNone", Mapped, {"01 43 00 00 80", EnterConfig}, {}, {}},
        MotorCase{"OtherCommandsCarryNone", {EnterConfig, MotorMap}, {"01 45 00 01 80", "01 4D 00 00 01"}, {}, {}},
        MotorCase{"SetModeKeepsTheMapping", {EnterConfig, MotorMap, SetAnalogLocked, ExitConfig}, {BothOn}, {1}, {0x80}}),
    CaseName());

// Other mappings: the motors swapped, on later bytes, one of them, none.
INSTANTIATE_TEST_SUITE_P(
    Remapped, DualshockMotorTest,
    ::testing::Values(
        MotorCase{"Swapped", {EnterConfig, "01 4D 00 01 00 FF FF FF FF", ExitConfig}, {"01 42 00 C0 01 00 00 00 00"},
                  {1}, {0xC0}},
        MotorCase{"OnLaterBytes", {EnterConfig, "01 4D 00 FF FF FF FF 00 01", ExitConfig},
                  {"01 42 00 01 80 00 00 01 60", "01 42 00 01 80 00 00 00 00"}, {1, 0}, {0x60, 0}},
        MotorCase{"DigitalModeReachesLaterBytes", {EnterConfig, "01 4D 00 FF FF 01 00 FF FF", SetDigital, ExitConfig},
                  {"01 42 00 00 00 90 01 00 00"}, {1}, {0x90}},
        MotorCase{"SmallOnly", {EnterConfig, "01 4D 00 00 FF FF FF FF FF", ExitConfig}, {BothOn, "01 42 00 01 FF"},
                  {1, 1}, {}},
        MotorCase{"NoneStopsBoth", {EnterConfig, MotorMap, ExitConfig, BothOn, EnterConfig, NoMotors, ExitConfig},
                  {BothOn, BothOn}, {0}, {0}},
        MotorCase{"NoneBeforeAnyMapping", {EnterConfig, ExitConfig}, {"01 42 00 40 01", BothOn}, {}, {}}),
    CaseName());

// Until configuration commands are used: the single-motor form, bit 7 clear
// and bit 6 set at position 3 with bit 0 set at position 4.
INSTANTIATE_TEST_SUITE_P(
    SingleMotorForm, DualshockMotorTest,
    ::testing::Values(
        MotorCase{"SmallOnIsRepeated", {}, {"01 42 00 40 01", "01 42 00 7F FF"}, {1, 1}, {}},
        MotorCase{"SmallOffIsSentOnce", {}, {"01 42 00 40 01", ReadExchange, "01 42 00 40 00"}, {1, 0}, {}},
        MotorCase{"BitSevenSetIsOff", {}, {"01 42 00 C0 01", "01 42 00 FF FF"}, {}, {}},
        MotorCase{"HostReadsSendNothing", {}, {ReadExchange, ReadExchange}, {}, {}},
        MotorCase{"LargeMotorIsNeverDriven", {}, {BothOn, "01 42 00 FF FF"}, {}, {}}),
    CaseName());

TEST_F(DualshockTest, MotorStateCarriesOverAMappingChange)
{
    runAll({"01 42 00 40 01", EnterConfig, MotorMap, ExitConfig});
    source.clearMotorCalls();
    run(ReadExchange);
    EXPECT_EQ(source.smallVibrations, std::vector<int>{0});
    EXPECT_TRUE(source.largeVibrations.empty());
}

// The button resets the controller: both motors stop, and the mapping is
// gone until the game sets it again.
TEST_F(DualshockTest, ModeChangeButtonStopsTheMotorsAndDropsTheMapping)
{
    runAll({EnterConfig, MotorMap, ExitConfig, BothOn});
    source.clearMotorCalls();
    pressModeChange(pad, source, 1);
    EXPECT_EQ(source.smallVibrations, std::vector<int>{0});
    EXPECT_EQ(source.largeVibrations, std::vector<int>{0});
    run(BothOn);
    EXPECT_EQ(source.smallVibrations, std::vector<int>{0});
    run(EnterConfig);
    EXPECT_EQ(run(MotorMap), "FF F3 5A FF FF FF FF FF FF");
    runAll({ExitConfig, BothOn});
    EXPECT_EQ(source.smallVibrations, (std::vector<int>{0, 1}));
    EXPECT_EQ(source.largeVibrations, (std::vector<int>{0, 0x80}));
}

TEST_F(DualshockTest, ModeChangeButtonStopsTheSingleMotor)
{
    run("01 42 00 40 01");
    source.modeChange = true;
    EXPECT_EQ(run("01 42 00 00 00"), "FF 41 5A FF FF");
    EXPECT_EQ(source.smallVibrations, (std::vector<int>{1, 0}));
    source.modeChange = false;
    run("01 42 00 40 01");
    EXPECT_EQ(source.smallVibrations, (std::vector<int>{1, 0, 1}));
}

}  // namespace
