// What a load, start, stop and unload cycle of padOstrakin.so costs on a
// real X server (run it on Xvfb), as a host that loads its plugins for each
// game meets it: the time of dlclose and the heap bytes kept per cycle, with
// the keyboard bound on port 1 and nothing stored for port 2 (the start
// looks for game controllers through SDL to play there), and with port 2
// stored too (no game controller is looked for); beside it SDL alone,
// loaded, its game-controller and haptic subsystems started and stopped,
// and unloaded again, which is what SDL keeps of each load of its library.
//
//     linux_unload_bench [--cycles N]
//
// Prints the median dlclose time of the cycles and the growth of the heap
// in use (mallinfo2) over them, after three cycles to warm up.
#include "LinuxTestSupport.h"
#include "PluginLibrary.h"

#include <SDL.h>
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace linuxtest;

namespace {

constexpr int WarmUpCycles = 3;
constexpr uint32_t ScanCodeX = 0x2D;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Figures {
    double unloadMs;
    double keptBytes;
};

// A cycle answers the milliseconds its unloading took, negative if it failed.
Figures measure(const std::function<double()>& cycle, int cycles)
{
    for (int n = 0; n < WarmUpCycles; ++n)
        cycle();
    std::vector<double> unloads;
    const size_t before = mallinfo2().uordblks;
    for (int n = 0; n < cycles; ++n)
        unloads.push_back(cycle());
    const size_t after = mallinfo2().uordblks;
    return Figures{median(unloads), (double(after) - double(before)) / cycles};
}

double pluginCycle(XClient& emulator)
{
    std::string error;
    std::unique_ptr<padhost::PluginLibrary> plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error);
    if (plugin == nullptr)
        return -1;
    const padhost::PluginExports& calls = plugin->exports();
    const bool started = calls.PADinit(1) == 0 && calls.PADopen(static_cast<HWND>(emulator.hostWindow())) == 0;
    calls.PADclose();
    calls.PADshutdown();
    const Clock::time_point start = Clock::now();
    plugin.reset();
    const double unload = millisecondsSince(start);
    return started ? unload : -1;
}

double sdlCycle()
{
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    const auto init = reinterpret_cast<int (*)(Uint32)>(dlsym(library, "SDL_InitSubSystem"));
    const auto quit = reinterpret_cast<void (*)(Uint32)>(dlsym(library, "SDL_QuitSubSystem"));
    if (init == nullptr || quit == nullptr)
        return -1;
    const bool started = init(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
    quit(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
    const Clock::time_point start = Clock::now();
    dlclose(library);
    const double unload = millisecondsSince(start);
    return started ? unload : -1;
}

void report(const char* what, const Figures& figures)
{
    if (figures.unloadMs < 0)
        std::printf("  %-40s could not be measured\n", what);
    else
        std::printf("  %-40s dlclose %7.2f ms  kept %7.0f bytes/cycle\n", what, figures.unloadMs, figures.keptBytes);
}

}  // namespace

int main(int argc, char** argv)
{
    int cycles = 20;
    if (argc == 3 && std::strcmp(argv[1], "--cycles") == 0)
        cycles = std::max(1, std::atoi(argv[2]));
    else if (argc != 1) {
        std::fprintf(stderr, "usage: linux_unload_bench [--cycles N]\n");
        return 2;
    }
    ConfigHome home;
    XClient emulator;
    if (emulator.display == nullptr) {
        std::fprintf(stderr, "linux_unload_bench needs an X display\n");
        return 1;
    }
    emulator.takeFocus();
    std::printf("%d cycles after %d to warm up, median dlclose time\n%s\n", cycles, WarmUpCycles,
                PADOSTRAKIN_PLUGIN_FILE);
    const std::string keyboardOnPort1 = settingsText(1, 1, {{"P1Normal14", bindingRecord(SysKeyboard, ScanCodeX)}});
    home.write(keyboardOnPort1);
    report("plugin after a start and stop", measure([&] { return pluginCycle(emulator); }, cycles));
    home.write(keyboardOnPort1 + "\"P2PadType\"=dword:00000001\n");
    report("the same, port 2 stored too", measure([&] { return pluginCycle(emulator); }, cycles));
    report("SDL alone, its subsystems started", measure(sdlCycle, cycles));
    return 0;
}
