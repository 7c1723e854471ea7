// Linux emulators that end with the plugin open: one whose X server goes
// away while it reads the controller (Xlib then calls exit(), on the
// plugin's thread or in the host's own drawing), the same with an atexit
// handler that closes and unloads the plugin (on the plugin's thread, when
// Xlib's exit runs there), one that returns from main while a second thread
// reads on, and one whose SIGINT handler closes and unloads the plugin and
// exits, on the thread it interrupted in the middle of a read (as pcsxr's
// does), with no thread of the plugin's left. Each process ends within
// seconds. Every host is this program started again
// with --host, on an X server of the check's own that the check can stop.
//
//   linux_exit_tests [gtest options]
//   linux_exit_tests --host HOW PLUGIN.so       one host, on $DISPLAY
#include "LinuxTestSupport.h"
#include "PluginLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

using namespace linuxtest;

namespace {

enum class End { XServerStops, XServerStopsUnloadingAtExit, MainReturns, Interrupted };

struct Ending {
    const char* name;
    bool readsOnASecondThread;
    bool hostDraws;  // the host makes its own X round trip every frame
    End end;
    int exitStatus;  // Xlib's I/O error handler exits with 1
};

const Ending endings[] = {
    {"MainThreadReadsWhenTheXServerStops", false, false, End::XServerStops, 1},
    {"MainThreadDrawsAndReadsWhenTheXServerStops", false, true, End::XServerStops, 1},
    {"SecondThreadReadsWhenTheXServerStops", true, false, End::XServerStops, 1},
    {"SecondThreadReadsWhileMainReturns", true, false, End::MainReturns, 0},
    {"SignalHandlerUnloadsDuringARead", false, false, End::Interrupted, 0},
    {"UnloadsAtExitWhenTheXServerStops", false, false, End::XServerStopsUnloadingAtExit, 1},
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

constexpr auto EndWithin = std::chrono::seconds(10);
constexpr int HostFailed = 3;
constexpr char Reading[] = "reading\n";

std::atomic<unsigned long> secondThreadReads{0};
// Unloaded only by the SIGINT handler: the process ends with the plugin open.
padhost::PluginLibrary* plugin = nullptr;
// The process's threads before the plugin came.
size_t threadsBefore = 0;
constexpr int ThreadLeftBehind = 4;

size_t threads()
{
    size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.' ? 1 : 0;
        closedir(tasks);
    }
    return count;
}

void closeAndUnload()
{
    plugin->exports().PADclose();
    plugin->exports().PADshutdown();
    delete plugin;
}

// The plugin's own threads end with its code.
void closeUnloadAndExit(int)
{
    closeAndUnload();
    std::exit(threads() == threadsBefore ? 0 : ThreadLeftBehind);
}

int host(const Ending& ending, const char* pluginFile)
{
    std::string error;
    threadsBefore = threads();
    plugin = padhost::PluginLibrary::load(pluginFile, error).release();
    auto* emulator = new XClient;
    if (plugin == nullptr || emulator->display == nullptr)
        return HostFailed;
    const padhost::PluginExports& calls = plugin->exports();
    emulator->takeFocus();
    if (calls.PADinit(1) != 0 || calls.PADopen(static_cast<HWND>(emulator->hostWindow())) != 0)
        return HostFailed;
    padhost::PadData record{};
    for (int n = 0; n < 100; ++n)
        calls.PADreadPort1(&record);
    if (ending.readsOnASecondThread) {
        std::thread([&calls] {
            for (padhost::PadData data{};; ++secondThreadReads)
                calls.PADreadPort1(&data);
        }).detach();
        while (secondThreadReads < 1000)
            std::this_thread::yield();
    }
    if (ending.end == End::Interrupted)
        signal(SIGINT, closeUnloadAndExit);
    const bool unloadsAtExit = ending.end == End::XServerStopsUnloadingAtExit;
    if (unloadsAtExit)
        std::atexit(closeAndUnload);
    if (write(STDOUT_FILENO, Reading, sizeof Reading - 1) < 0)
        return HostFailed;
    if (ending.end == End::MainReturns)
        return 0;
    for (;;) {
        if (ending.hostDraws)
            XSync(emulator->display, False);
        if (ending.readsOnASecondThread || unloadsAtExit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            calls.PADreadPort1(&record);
    }
}

// A program of the check's own, started with its standard output on a pipe,
// and stopped with `stopSignal` unless it ends first.
class Child {
public:
    explicit Child(int stopSignal = SIGKILL) : stopSignal(stopSignal) {}
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool start(const std::vector<std::string>& command)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            std::vector<char*> arguments;
            for (const std::string& argument : command)
                arguments.push_back(const_cast<char*>(argument.c_str()));
            arguments.push_back(nullptr);
            execvp(arguments[0], arguments.data());
            _exit(127);
        }
        close(out[1]);
        output = out[0];
        return pid > 0;
    }

    // What it wrote up to its first newline; empty if it ended first.
    std::string firstLine()
    {
        std::string line;
        char c;
        while (read(output, &c, 1) == 1) {
            line += c;
            if (c == '\n')
                break;
        }
        return line;
    }

    // Whether it ended within the time; its exit status, or -1 after a
    // signal.
    bool ended(std::chrono::steady_clock::duration within, int& status)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        int raw = 0;
        while (waitpid(pid, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid = -1;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }

    void interrupt() { kill(pid, SIGINT); }

    void stop()
    {
        if (pid > 0) {
            kill(pid, stopSignal);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
        if (output >= 0)
            close(output);
        output = -1;
    }

private:
    int stopSignal;
    pid_t pid = -1;
    int output = -1;
};

std::string self;

class ExitTest : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xServer.start({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"}));
        const std::string display = xServer.firstLine();
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + display.substr(0, display.size() - 1)).c_str(), 1);
        home.write(settingsText(1, 1, {{"P1Normal14", bindingRecord(SysKeyboard, 0x2D)}}));
    }

    // Stopped as a server is shut down, so that it leaves nothing behind.
    Child xServer{SIGTERM};
    ConfigHome home;
};

TEST_P(ExitTest, TheHostsProcessEndsWithinSeconds)
{
    const Ending& ending = GetParam();
    Child emulator;
    ASSERT_TRUE(emulator.start({self, "--host", ending.name, PADOSTRAKIN_PLUGIN_FILE}));
    ASSERT_EQ(emulator.firstLine(), Reading) << "the host did not start the plugin";
    if (ending.end == End::XServerStops || ending.end == End::XServerStopsUnloadingAtExit)
        xServer.stop();
    else if (ending.end == End::Interrupted)
        emulator.interrupt();
    int status = 0;
    ASSERT_TRUE(emulator.ended(EndWithin, status)) << "the host did not end within 10 s";
    EXPECT_EQ(status, ending.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ExitTest, ::testing::ValuesIn(endings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--host") == 0) {
        for (const Ending& ending : endings) {
            if (std::strcmp(argv[2], ending.name) == 0)
                return host(ending, argv[3]);
        }
        return 2;
    }
    self = argv[0];
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
