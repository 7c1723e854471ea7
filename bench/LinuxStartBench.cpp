// What a start of padOstrakin.so costs on a real X server (run it on Xvfb,
// as CTest does) with the settings file as a user has it, with the same
// settings among 100,000 other values (a file of 3 MB), and with a file of
// 13 MB of garbage lines: PADinit of port 1, PADopen, PADclose and
// PADshutdown, as pcsxr starts and stops a game.
//
//     linux_start_bench [--compare=OTHER.so]... [--values=N] [benchmark options]
//
// Each --compare file (another build of the plugin) is measured the same
// way in the same run, before the plugin of this build. --values sets how
// many other values the large file holds. What the plugin prints while it
// starts goes to /dev/null.
#include "LinuxTestSupport.h"
#include "PluginBuilds.h"
#include "PluginLibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace linuxtest;

namespace {

// X, Return and the arrows on Cross, START and the D-pad.
std::string userSettings()
{
    const uint32_t scanCodes[] = {0x2D, 0x1C, 0xC8, 0xD0, 0xCB, 0xCD};
    const char* const values[] = {"P1Normal14", "P1Normal03", "P1Normal04", "P1Normal06", "P1Normal07", "P1Normal05"};
    std::vector<StoredBinding> bindings;
    for (size_t n = 0; n < std::size(scanCodes); ++n)
        bindings.push_back({values[n], bindingRecord(SysKeyboard, scanCodes[n])});
    return settingsText(1, 5, bindings);
}

std::string amongOtherValues(int count)
{
    std::string text = userSettings();
    char line[64];
    for (int n = 0; n < count; ++n) {
        std::snprintf(line, sizeof line, "\"Other%06d\"=dword:%08x\n", n, n);
        text += line;
    }
    return text;
}

std::string garbage()
{
    std::string text = userSettings();
    while (text.size() < 13 * 1000 * 1000)
        text += "garbage\n";
    return text;
}

struct Desk {
    ConfigHome home;
    XClient emulator;
};
Desk* desk = nullptr;

// Standard error, sent to /dev/null while a start runs.
class Silenced {
public:
    Silenced() : saved(dup(STDERR_FILENO))
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~Silenced()
    {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }

private:
    const int saved;
};

void start(benchmark::State& state, const std::string& file, const std::string& settings)
{
    std::string error;
    const auto library = padhost::PluginLibrary::load(file, error);
    if (library == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    const padhost::PluginExports& calls = library->exports();
    desk->home.write(settings);
    desk->emulator.takeFocus();
    for (auto _ : state) {
        const Silenced quiet;
        const bool started =
            calls.PADinit(1) == 0 && calls.PADopen(static_cast<HWND>(desk->emulator.hostWindow())) == 0;
        calls.PADclose();
        calls.PADshutdown();
        if (!started) {
            state.SkipWithError("the plugin did not start");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(settings.size());
}

}  // namespace

int main(int argc, char** argv)
{
    PluginBuilds builds(100000);
    if (!builds.parse(argc, argv, "--values"))
        return 2;
    const int otherValues = builds.value;

    Desk shared;
    if (shared.emulator.display == nullptr) {
        std::fprintf(stderr, "linux_start_bench needs an X display\n");
        return 1;
    }
    desk = &shared;
    const struct {
        std::string name;
        std::string settings;
    } cases[] = {
        {"UserSettings", userSettings()},
        {"AmongOtherValues:" + std::to_string(otherValues), amongOtherValues(otherValues)},
        {"GarbageOf13MB", garbage()},
    };
    for (size_t n = 0; n < builds.files.size(); ++n) {
        for (const auto& session : cases) {
            benchmark::RegisterBenchmark(("BM_Start/" + session.name + "/" + builds.label(n)).c_str(),
                                         [file = builds.files[n], &session](benchmark::State& state) {
                                             start(state, file, session.settings);
                                         })
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
