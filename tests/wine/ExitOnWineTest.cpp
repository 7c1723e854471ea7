// Emulators that end without PADclose or PADshutdown, by returning from
// main or by ExitProcess, while they read the controller on their main
// thread or on a second one: each process ends within seconds. Every host
// is this program started again with --host.
//
//   ExitOnWineTest PLUGIN.DLL [gtest options]
//   ExitOnWineTest --host HOW PLUGIN.DLL        one host; exit code 0 if it ended as HOW says
#include "CheckMain.h"
#include "PluginHost.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace {

using namespace wine;

// How a host ends.
struct Ending {
    const char* name;
    bool readsOnASecondThread;
    bool exitProcess;
};

const Ending endings[] = {
    {"MainThreadReadsThenMainReturns", false, false},
    {"MainThreadReadsThenExitProcess", false, true},
    {"SecondThreadReadsWhileMainReturns", true, false},
    {"SecondThreadReadsWhileExitProcess", true, true},
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

constexpr DWORD EndWithinMs = 10000;

// Exit codes of a host that could not play its part.
constexpr int HostFailed = 3;

volatile LONG secondThreadReads = 0;

void readOnce()
{
    HostRecord record;
    call<ReadCall>("PADreadPort1")(&record);
}

DWORD WINAPI readForever(LPVOID)
{
    for (;;) {
        readOnce();
        InterlockedIncrement(&secondThreadReads);
    }
}

// The emulator's window stays up to the end, and with it the plugin's
// devices stay acquired.
int host(const Ending& ending)
{
    plugin = LoadLibraryA(pluginPath);
    const HWND window = (new ForegroundWindow)->handle();
    if (plugin == nullptr || window == nullptr || call<FlagsCall>("PADinit")(1) != 0 ||
        call<WindowCall>("PADopen")(window) != 0) {
        std::puts("the host could not start the plugin");
        return HostFailed;
    }
    for (int n = 0; n < 100; ++n)
        readOnce();
    if (ending.readsOnASecondThread &&
        (CreateThread(nullptr, 0, readForever, nullptr, 0, nullptr) == nullptr ||
         !waitFor([] { return secondThreadReads >= 1000; }))) {
        std::puts("the host's second thread did not read");
        return HostFailed;
    }
    std::puts("the host ends");
    std::fflush(stdout);
    if (ending.exitProcess)
        ExitProcess(0);
    return 0;
}

// The settings of a digital pad with UP on Wine's keyboard.
class ExitOnWineTest : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override
    {
        StoredSettings::erase();
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", 1));
        ASSERT_TRUE(settings.binary("P1Normal04", binding(WineKeyboard, UpKey)));
    }
    void TearDown() override { StoredSettings::erase(); }
};

TEST_P(ExitOnWineTest, TheHostsProcessEndsWithinSeconds)
{
    char self[MAX_PATH] = "";
    ASSERT_NE(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
    const std::string commandLine =
        std::string("\"") + self + "\" --host " + GetParam().name + " \"" + pluginPath + "\"";
    std::string output;
    EXPECT_TRUE(runProgram(commandLine, output, EndWithinMs))
        << "the host did not end with exit code 0 within " << EndWithinMs << " ms; it wrote:\n"
        << output;
    EXPECT_NE(output.find("the host ends"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Hosts, ExitOnWineTest, ::testing::ValuesIn(endings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--host") == 0) {
        pluginPath = argv[3];
        for (const Ending& ending : endings) {
            if (std::strcmp(argv[2], ending.name) == 0)
                return host(ending);
        }
        return 2;
    }
    return runChecks(argc, argv, {&pluginPath}, "PLUGIN.DLL");
}
