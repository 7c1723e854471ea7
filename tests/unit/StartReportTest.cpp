// What the user is told when a port does not start: one line in the system's
// debug log naming the port, the reason and where the settings live.
#include "HeapCounter.h"
#include "PluginTest.h"
#include "StartReport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const std::string Settings = "; settings: HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin\n";

class StartReportTest : public PluginTest {
protected:
    // The host's start of the first port, as pcsxr makes it.
    void start(LONG port = 1)
    {
        PADinit(port);
        PADopen(window);
    }
    const Lines& told() { return machine().kernel.debugStrings(); }
};

struct StartProblem {
    const char* name;
    std::function<void(StartReportTest&)> plant;
    std::string line;
};

class StartProblemTest : public StartReportTest, public ::testing::WithParamInterface<StartProblem> {};

void PrintTo(const StartProblem& problem, std::ostream* out) { *out << problem.name; }

// One line for each start that fails, however often the host asks; the port
// does not start, and no parallel port is touched.
TEST_P(StartProblemTest, IsToldOnceAndThePortDoesNotStart)
{
    GetParam().plant(*this);
    EXPECT_EQ(PADinit(1), -1);
    EXPECT_EQ(PADopen(window), -1);
    EXPECT_EQ(PADopen(window), -1);
    EXPECT_EQ(told(), Lines{"port 1 does not start: " + GetParam().line + Settings});
    EXPECT_EQ(machine().ports.reads() + machine().ports.writes(), 0u);
}

// A parallel-port controller on 0x278 with a stored wiring change.
std::function<void(StartReportTest&)> parallelPort(const char* value, DWORD stored)
{
    return [=](StartReportTest& test) {
        sim::machine().ports.driverInstalled = true;
        sim::machine().ports.installParallelPort(0x278);
        sim::machine().registry.setDword(ConfigPSEmuPro::RegistryKey, "P1PadType", PSX::PSXLPT);
        sim::machine().registry.setDword(ConfigPSEmuPro::RegistryKey, "P1PSXLPTPort", 0x278);
        sim::machine().registry.setDword(ConfigPSEmuPro::RegistryKey, value, stored);
        (void)test;
    };
}

const StartProblem StartProblems[] = {
    {"UnknownKind", [](StartReportTest&) { sim::machine().registry.setDword(ConfigPSEmuPro::RegistryKey, "P1PadType", 9); },
     "the stored controller kind 9 is none of 0 to 6"},
    {"StoreThatCannotBeRead", [](StartReportTest&) { sim::machine().registry.createError = ERROR_ACCESS_DENIED; },
     "its settings cannot be read"},
    {"PinAbove36", parallelPort("P1PSXLPTDAT", 37), "the stored P1PSXLPTDAT, 37, is no pin of the connector (1 to 36)"},
    {"PinZero", parallelPort("P1PSXLPTSEL", 0), "the stored P1PSXLPTSEL, 0, is no pin of the connector (1 to 36)"},
    {"UnknownBase", parallelPort("P1PSXLPTPort", 0x3BD),
     "the stored P1PSXLPTPort, 0x3BD, is no printer port's base address (0x378, 0x278, 0x3BC, 0x2BC or 0x140)"},
    {"WaitAbove100", parallelPort("P1PSXLPTWait", 101), "the stored P1PSXLPTWait, 101, is above 100"},
    {"SelOnAnInputPin", parallelPort("P1PSXLPTSEL", 13),
     "its parallel-port wiring cannot work: SEL is on pin 13, which is no data or control pin (1 to 9, 14, 16, 17, 31 "
     "or 36)"},
    {"AckOnAnOutputPin", parallelPort("P1PSXLPTACK", 5),
     "its parallel-port wiring cannot work: ACK is on pin 5, which is no status pin (10 to 13, 15 or 32)"},
    {"NoPortAccess",
     [](StartReportTest& test) {
         parallelPort("P1PSXLPTWait", 0)(test);
         sim::machine().ports.driverInstalled = false;
     },
     "the parallel port cannot be reached"},
};

INSTANTIATE_TEST_SUITE_P(Reasons, StartProblemTest, ::testing::ValuesIn(StartProblems),
                         [](const auto& info) { return info.param.name; });

// A port that binds nothing opens all the same, as a controller on which
// nothing is pressed, and the user is told why, once for the host's opens.
TEST_F(StartReportTest, PortThatBindsNothingOpensAndSaysWhy)
{
    EXPECT_EQ(PADinit(1), 0);
    EXPECT_EQ(PADopen(window), 0);
    EXPECT_EQ(PADopen(window), 0);
    EXPECT_EQ(told(), Lines{"port 1 opens as a controller that presses nothing: no settings are stored for it and no "
                            "device was free to map to it" +
                            Settings});
    PADclose();
    PADclose();
    PADshutdown();

    storePadType(0, PSX::AnalogPad);
    start();
    EXPECT_EQ(told().back(),
              "port 1 opens as a controller that presses nothing: its settings bind no key, button or axis" + Settings);
    EXPECT_EQ(told().size(), 2u);
}

// Bindings of a pad that is not plugged in stay stored and are left out of
// the start: the port plays the rest, and the user learns which device is
// missing. With the pad back, its bindings play.
TEST_F(StartReportTest, BindingsOfADeviceThatIsNotAttachedWaitForIt)
{
    model::Device& keyboard = attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    storeBinding(0, PadConfigType::Normal, 13, 7, DIJOFS_BUTTON(3));
    storeBinding(0, PadConfigType::Normal, 12, 7, DIJOFS_BUTTON(2));
    storeBinding(0, PadConfigType::Normal, 15, 8, DIJOFS_BUTTON(1));
    EXPECT_EQ(PADinit(1), 0);
    EXPECT_EQ(PADopen(window), 0);
    EXPECT_EQ(PADopen(window), 0);
    EXPECT_EQ(told(), Lines{"port 1 opens without the bindings of a device that is not attached, "
                            "{5E000007-0000-0000-8000-000000000001}, {5E000008-0000-0000-8000-000000000001}" +
                            Settings});
    keyboard.press(DIK_X);
    EXPECT_EQ(read().pad.buttons, 0xBFFF) << "Cross on the keyboard plays";
    PADclose();
    PADclose();
    PADshutdown();

    model::Device& pad = attachPad(7);
    attachPad(8);
    start();
    EXPECT_EQ(told().size(), 1u);
    pad.press(DIJOFS_BUTTON(3));
    EXPECT_EQ(read().pad.buttons, 0x9FFF) << "Cross and the pad's Circle";
}

// A parallel-port value out of range matters only to the kind that uses it.
TEST_F(StartReportTest, ParallelPortValuesOutOfRangeDoNotStopTheOtherKinds)
{
    attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    storeDword("P1PSXLPTDAT", 37);
    storeDword("P1PSXLPTPort", 0x3BD);
    EXPECT_EQ(PADinit(1), 0);
    EXPECT_EQ(PADopen(window), 0);
    EXPECT_EQ(told(), Lines());
}

// The second port is named as users count it; a port that opened is told
// its next problem again.
TEST_F(StartReportTest, NamesThePortAndTellsAgainAfterAStart)
{
    storeDword("P2PadType", 7);
    start(2);
    EXPECT_EQ(told(), Lines{"port 2 does not start: the stored controller kind 7 is none of 0 to 6" + Settings});
    PADshutdown();

    attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    start();
    storeDword("P1PadType", 8);
    start();
    start();
    EXPECT_EQ(told(), (Lines{"port 2 does not start: the stored controller kind 7 is none of 0 to 6" + Settings,
                             "port 1 does not start: the stored controller kind 8 is none of 0 to 6" + Settings}));
    PADshutdown();

    // With both ports started, the one that fails is named.
    storeDword("P1PadType", 1);
    PADinit(1);
    start(2);
    EXPECT_EQ(told().back(), "port 2 does not start: the stored controller kind 7 is none of 0 to 6" + Settings);
}

// Memory running out anywhere in a start is told too, and costs the
// telling nothing. DirectInput's enumeration cannot say why it stopped.
// A stored value of another type than the plugin reads is read as missing,
// and told once with what is used instead, however many starts read it;
// a start that finds it mended and then broken again tells it again.
TEST_F(StartReportTest, AValueOfTheWrongTypeIsToldOnceForAllStarts)
{
    start();  // a start that found none before, whatever came before it
    PADclose();
    PADshutdown();
    sim::machine().registry.setString(ConfigPSEmuPro::RegistryKey, "P1PadType", "5");
    sim::machine().registry.setDword(ConfigPSEmuPro::RegistryKey, "P1Normal14", 0x2D);
    auto wrongTypes = [this] {
        Lines lines;
        for (const std::string& line : told()) {
            if (line.rfind("the stored value", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    };
    const Lines expected = {
        "the stored value \"P1PadType\" is a text (REG_SZ) where a 32-bit number (REG_DWORD) belongs; the default is "
        "used instead" + Settings,
        "the stored value \"P1Normal14\" is a 32-bit number (REG_DWORD) where binary data (REG_BINARY) belongs; the "
        "default is used instead" + Settings};
    for (int round = 0; round < 3; ++round) {
        start();
        PADclose();
        PADshutdown();
    }
    EXPECT_EQ(wrongTypes(), expected);

    sim::machine().registry.setDword(ConfigPSEmuPro::RegistryKey, "P1PadType", PSX::DigitalPad);
    start();
    PADclose();
    PADshutdown();
    sim::machine().registry.setString(ConfigPSEmuPro::RegistryKey, "P1PadType", "5");
    start();
    EXPECT_EQ(wrongTypes(), (Lines{expected[0], expected[1], expected[0]}));
}

TEST_F(StartReportTest, MemoryRunningOutIsTold)
{
    attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    for (size_t nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        heap::failAllocation(nth);
        const LONG result = PADinit(1);
        if (!heap::stopFailing()) {
            EXPECT_EQ(result, 0);
            break;
        }
        if (result == 0)
            continue;  // the diagnostic log dropped a line
        ASSERT_FALSE(told().empty());
        EXPECT_TRUE(told().back() == "port 1 does not start: the memory ran out\n" ||
                    told().back() == "port 1 does not start: the memory ran out" + Settings ||
                    told().back() == "port 1 does not start: the input devices cannot be prepared" + Settings)
            << told().back();
        ASSERT_LT(nth, 10000u);
    }
}

// The facility itself: the line's form, and what it leaves out.
TEST(StartReport, FormsOneLineAndLeavesOutARepeat)
{
    sim::machine().reset();
    StartReport report;
    report.tell(0, "opens as a controller that presses nothing", "the host's settings");
    report.tell(0, "opens as a controller that presses nothing", "the host's settings");
    report.tell(1, "does not start: the memory ran out", nullptr);
    report.tell(2, "is no port", nullptr);
    report.opened(0);
    report.tell(0, "opens as a controller that presses nothing", "the host's settings");
    EXPECT_EQ(sim::machine().kernel.debugStrings(),
              (Lines{"port 1 opens as a controller that presses nothing; settings: the host's settings\n",
                     "port 2 does not start: the memory ran out\n",
                     "port 1 opens as a controller that presses nothing; settings: the host's settings\n"}));
    sim::machine().reset();
}

}  // namespace
