/*
 * Runs a Session against a plugin made of plain functions and checks both the calls it makes and
 * the text it prints. The functions share one global object, since a table of plain function
 * pointers has no place for a context; they log their calls there and take their answers from it.
 * The fixture resets that object before a test sets its answers, then run() plays the session on
 * the simulated PC and returns the output. A session first identifies the plugin, then takes a
 * port through init, open, reads, close and shutdown, stopping early when a step fails.
 */
#include "Session.h"

#include "SimTest.h"

#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

namespace padhost {
namespace {

// A plugin made of test functions: it records the calls it receives and
// answers with the results a test sets.
struct FakePlugin {
    std::vector<std::string> calls;
    int32_t initResult = 0;
    int32_t openResult = 0;
    // One bit per port: 3 offers both ports, 1 offers just the first.
    int32_t queryResult = 3;
    HWND openedWith = nullptr;
    std::vector<DWORD> readTimes;
    // Stays false after the first record that doesn't arrive fresh, so one check at the end covers
    // a whole run.
    bool recordsArriveFresh = true;
    // A plain function pointer, so a test's replacement lambda can't capture anything. The default
    // writes only type and buttons; the sticks keep the host's fill, which is why the expected
    // output shows them as A5.
    void (*write)(PadData&) = [](PadData& data) {
        data.controllerType = 4;
        data.buttons = 0xFFFF;
    };
};

FakePlugin fake;

// Logs the call before handing back its result. It is a template because the exports return signed
// and unsigned numbers as well as text.
template <typename Result>
Result answer(const std::string& call, Result result)
{
    fake.calls.push_back(call);
    return result;
}

int32_t read(const char* call, PadData* data)
{
    fake.readTimes.push_back(sim::machine().clock.now());
    const PadData fresh = freshRecord();
    fake.recordsArriveFresh = fake.recordsArriveFresh && std::memcmp(data, &fresh, sizeof fresh) == 0;
    fake.write(*data);
    return answer(call, 0);
}

int32_t CALLBACK fakeInit(int32_t flags) { return answer("PADinit(" + std::to_string(flags) + ")", fake.initResult); }
int32_t CALLBACK fakeShutdown() { return answer("PADshutdown", 0); }
int32_t CALLBACK fakeOpen(HWND window)
{
    fake.openedWith = window;
    return answer("PADopen", fake.openResult);
}
int32_t CALLBACK fakeClose() { return answer("PADclose", 0); }
int32_t CALLBACK fakeConfigure() { return answer("PADconfigure", 0); }
void CALLBACK fakeAbout() { fake.calls.push_back("PADabout"); }
int32_t CALLBACK fakeTest() { return answer("PADtest", 0); }
int32_t CALLBACK fakeQuery() { return answer("PADquery", fake.queryResult); }
int32_t CALLBACK fakeReadPort1(PadData* data) { return read("PADreadPort1", data); }
int32_t CALLBACK fakeReadPort2(PadData* data) { return read("PADreadPort2", data); }
const char* CALLBACK fakeName() { return answer("PSEgetLibName", "Fake Pad"); }
uint32_t CALLBACK fakeType() { return answer("PSEgetLibType", 8u); }
uint32_t CALLBACK fakeVersion() { return answer("PSEgetLibVersion", 0x00010203u); }

// The entries are matched by position, so their order must follow the members of PluginExports;
// the last three exports are absent from this plugin.
const PluginExports FakeExports = {fakeInit,     fakeShutdown,  fakeOpen,      fakeClose,     fakeConfigure,
                                   fakeAbout,    fakeTest,      fakeQuery,     fakeReadPort1, fakeReadPort2,
                                   fakeName,     fakeType,      fakeVersion,   nullptr,       nullptr,
                                   nullptr};

// Calls expected ahead of any port's calls, made once per session however many ports are played.
const std::vector<std::string> Identification = {"PSEgetLibName", "PSEgetLibType", "PSEgetLibVersion", "PADquery",
                                                 "PADtest"};

std::vector<std::string> identificationThen(std::vector<std::string> calls)
{
    calls.insert(calls.begin(), Identification.begin(), Identification.end());
    return calls;
}

class PadhostSessionTest : public SimTest {
protected:
    // The object is global and would otherwise carry calls and answers over from the test before.
    PadhostSessionTest() { fake = FakePlugin(); }

    // Plays a single port and returns the printed text; whether the session succeeded is left in
    // started. With no frame count the length of the script decides how long it runs.
    std::string run(std::optional<int> frames, int port = 1)
    {
        Options options;
        options.frames = frames;
        options.ports = {port};
        std::ostringstream out;
        started = Session(FakeExports, window, player, script, options, out).run();
        return out.str();
    }

    // Must stay declared before player, which is built from it: members are initialised in order
    // of declaration.
    HostWindow window;
    ScriptPlayer player{window};
    Script script;
    bool started = false;
};

TEST_F(PadhostSessionTest, RunsTheHostsCallOrderOnTheFirstPort)
{
    std::string output = run(2);
    EXPECT_TRUE(started);
    EXPECT_EQ(fake.calls, identificationThen({"PADinit(1)", "PADopen", "PADreadPort1", "PADreadPort1", "PADclose",
                                              "PADshutdown"}));
    // The whole output is compared, so a changed word or line order in the session's report shows
    // here. The version number splits by bytes: 0x00010203 reads as version 1, revision 2, build
    // 3.
    EXPECT_EQ(output, "PSEgetLibName: Fake Pad\n"
                      "PSEgetLibType: 8 (controller plugin)\n"
                      "PSEgetLibVersion: 0x00010203 (version 1, revision 2, build 3)\n"
                      "PADquery: 3 (port 1 and port 2)\n"
                      "PADtest: 0 (ready)\n"
                      "PADinit(1): 0\n"
                      "PADopen(window): 0\n"
                      "frame 1, PADreadPort1: type 4 (digital pad), buttons FFFF pressed none, right stick A5 A5, "
                      "left stick A5 A5\n"
                      "frame 2, PADreadPort1: type 4 (digital pad), buttons FFFF pressed none, right stick A5 A5, "
                      "left stick A5 A5\n"
                      "PADclose: 0\n"
                      "PADshutdown: done\n");
}

TEST_F(PadhostSessionTest, SecondPortIsStartedAndReadThroughItsOwnCalls)
{
    run(1, 2);
    EXPECT_EQ(fake.calls, identificationThen({"PADinit(2)", "PADopen", "PADreadPort2", "PADclose", "PADshutdown"}));
}

TEST_F(PadhostSessionTest, OpensOnTheHostWindowWhichHasTheFocus)
{
    // Even with a frame count of 0 the plugin is opened, which is all this test needs.
    run(0);
    ASSERT_NE(fake.openedWith, nullptr);
    EXPECT_EQ(fake.openedWith, window.handle());
    EXPECT_EQ(sim::machine().desktop.foreground(), window.handle());
}

TEST_F(PadhostSessionTest, EveryReadGetsAFreshRecordOneFrameAfterTheLast)
{
    run(3);
    EXPECT_TRUE(fake.recordsArriveFresh);
    ASSERT_EQ(fake.readTimes.size(), 3u);
    EXPECT_EQ(fake.readTimes[1] - fake.readTimes[0], HostWindow::FrameMilliseconds);
    EXPECT_EQ(fake.readTimes[2] - fake.readTimes[1], HostWindow::FrameMilliseconds);
}

TEST_F(PadhostSessionTest, ReportsWritesOutsideThePluginsFields)
{
    fake.write = [](PadData& data) {
        reinterpret_cast<uint8_t*>(&data)[1] = 0;
        // Element 2 of hostArea is byte 12 of the record, and the report gives positions in the
        // whole record.
        data.hostArea[2] = 0;
    };
    EXPECT_NE(run(1).find("; wrote outside its fields: byte 1, byte 12\n"), std::string::npos);
}

TEST_F(PadhostSessionTest, PlaysEachFramesEventsBeforeItsReadUntilTheScriptIsOver)
{
    std::string error;
    // The mouse event is written last but belongs to frame 2, so it must be played there, after
    // the key event of the same frame.
    ASSERT_TRUE(Script::parse("2 key UP down\n4 key UP up\n2 mouse 3 4\n", "play.txt", script, error)) << error;
    const std::string output = run(std::nullopt);
    // The last event is on frame 4 and one more frame is read after it, which makes five reads.
    EXPECT_EQ(fake.readTimes.size(), 5u);
    // Cuts out the part from the first frame up to PADclose, so the identification and start lines
    // don't matter here.
    const size_t first = output.find("frame 1,");
    const std::string frames = output.substr(first, output.find("PADclose") - first);
    const std::string read = ", PADreadPort1: type 4 (digital pad), buttons FFFF pressed none, right stick A5 A5, "
                             "left stick A5 A5\n";
    EXPECT_EQ(frames, "frame 1" + read + "frame 2: key UP down\nframe 2: mouse 3 4\nframe 2" + read + "frame 3" + read +
                          "frame 4: key UP up\nframe 4" + read + "frame 5" + read);
}

TEST_F(PadhostSessionTest, BothPortsPlayOneAfterTheOther)
{
    // The ports are left at their default, which is both. Port 1 must be shut down before port 2
    // is initialised.
    Options options;
    options.frames = 1;
    std::ostringstream out;
    EXPECT_TRUE(Session(FakeExports, window, player, script, options, out).run());
    EXPECT_EQ(fake.calls, identificationThen({"PADinit(1)", "PADopen", "PADreadPort1", "PADclose", "PADshutdown",
                                              "PADinit(2)", "PADopen", "PADreadPort2", "PADclose", "PADshutdown"}));
    EXPECT_NE(out.str().find("--- port 1 ---\nPADinit(1): 0\n"), std::string::npos);
    EXPECT_NE(out.str().find("--- port 2 ---\nPADinit(2): 0\n"), std::string::npos);
}

// One way a session can end early: the answers the plugin gives, the port asked for, the calls
// expected after identification and the message to be printed.
struct StoppingCase {
    const char* name;
    int32_t initResult;
    int32_t openResult;
    int32_t queryResult;
    int port;
    std::vector<std::string> calls;
    const char* message;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of a dump of
// the struct.
void PrintTo(const StoppingCase& c, std::ostream* out) { *out << c.name; }

class PadhostSessionStopTest : public PadhostSessionTest, public ::testing::WithParamInterface<StoppingCase> {};

TEST_P(PadhostSessionStopTest, SaysWhyAndStopsAtTheFailedStep)
{
    const StoppingCase& c = GetParam();
    fake.initResult = c.initResult;
    fake.openResult = c.openResult;
    fake.queryResult = c.queryResult;
    std::string output = run(3, c.port);
    EXPECT_EQ(fake.calls, identificationThen(c.calls));
    EXPECT_FALSE(started);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
}

// How far a port got decides what must be undone. A failed init is followed by no further call, a
// failed open still needs PADshutdown but no PADclose, and a port missing from the query result (1
// covers port 1 alone) isn't initialised at all.
INSTANTIATE_TEST_SUITE_P(
    Steps, PadhostSessionStopTest,
    ::testing::Values(
        StoppingCase{"InitFails", -1, 0, 3, 1, {"PADinit(1)"},
                     "PADinit(1) failed (-1): the plugin could not start with its stored settings\n"},
        StoppingCase{"OpenFails", 0, -1, 3, 2, {"PADinit(2)", "PADopen", "PADshutdown"},
                     "PADopen(window) failed (-1): the plugin could not start with its stored settings or could not "
                     "open its input on the window\n"},
        StoppingCase{"PortNotOffered", 0, 0, 1, 2, {}, "port 2 is not offered by the plugin: stopping here\n"}),
    [](const ::testing::TestParamInfo<StoppingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace padhost
