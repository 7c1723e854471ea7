// What it costs under Wine to unload the plugin DLL, and what a load, start,
// stop and unload cycle keeps, as a host that loads its plugins for each
// game meets them; beside it, the same for DirectInput's own DLL loaded and
// unloaded by the program itself, with a keyboard acquired in between, and
// the plugin's cycle while the program holds dinput8.dll. So it tells what
// is the plugin's and what is dinput8.dll's. The program imports nothing of
// DirectInput (only its data formats, which are linked in), so that the
// plugin's unloading unloads dinput8.dll when the program does not hold it.
//
//   wine_unload_bench [--cycles N] PLUGIN.DLL
//
// Prints the median FreeLibrary time of the cycles and the heap bytes kept
// per cycle (the growth of the process's heaps over the cycles, after three
// cycles to warm up).
#include "PluginHost.h"
#include "WineBench.h"
#include "WineDesktop.h"

#include <dinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace wine;

constexpr DWORD CrossKey = 0x2D;
constexpr int WarmUpCycles = 3;

struct Figures {
    double unloadMs = 0;
    double keptBytes = 0;
};

// A cycle loads a DLL, works it, and answers the milliseconds its
// FreeLibrary took, or a negative number when the work failed.
using Cycle = std::function<double()>;

Figures measure(const Cycle& cycle, int cycles)
{
    for (int n = 0; n < WarmUpCycles; ++n)
        cycle();
    std::vector<double> unloads;
    const size_t before = heapInUse();
    for (int n = 0; n < cycles; ++n)
        unloads.push_back(cycle());
    const size_t after = heapInUse();
    return Figures{median(unloads), (double(after) - double(before)) / cycles};
}

double timedFree(HMODULE library)
{
    const double start = now();
    FreeLibrary(library);
    return (now() - start) * 1000;
}

enum class PluginWork { None, InitAndShutdown, Start };

double pluginCycle(const char* path, PluginWork work, HWND window)
{
    plugin = LoadLibraryA(path);
    if (plugin == nullptr)
        return -1;
    bool worked = true;
    if (work != PluginWork::None)
        worked = call<FlagsCall>("PADinit")(1) == 0;
    if (work == PluginWork::Start) {
        worked = call<WindowCall>("PADopen")(window) == 0 && worked;
        call<PlainCall>("PADclose")();
    }
    if (work != PluginWork::None)
        call<PlainCall>("PADshutdown")();
    const double unload = timedFree(plugin);
    plugin = nullptr;
    return worked ? unload : -1;
}

// DirectInput's DLL loaded, a keyboard acquired and let go, the DLL unloaded.
double directInputCycle(HWND window)
{
    HMODULE library = LoadLibraryA("dinput8.dll");
    using Create = HRESULT(WINAPI*)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);
    const auto create =
        reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(library, "DirectInput8Create")));
    IDirectInput8A* directInput = nullptr;
    IDirectInputDevice8A* keyboard = nullptr;
    bool acquired = false;
    if (create != nullptr &&
        SUCCEEDED(create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                         reinterpret_cast<LPVOID*>(&directInput), nullptr)) &&
        SUCCEEDED(directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr))) {
        acquired = SUCCEEDED(keyboard->SetDataFormat(&c_dfDIKeyboard)) &&
                   SUCCEEDED(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)) &&
                   SUCCEEDED(keyboard->Acquire());
        keyboard->Unacquire();
    }
    if (keyboard != nullptr)
        keyboard->Release();
    if (directInput != nullptr)
        directInput->Release();
    const double unload = library != nullptr ? timedFree(library) : -1;
    return acquired ? unload : -1;
}

void report(const char* what, const Figures& figures)
{
    if (figures.unloadMs < 0)
        std::printf("  %-52s could not be measured\n", what);
    else
        std::printf("  %-52s FreeLibrary %7.1f ms  kept %7.0f bytes/cycle\n", what, figures.unloadMs,
                    figures.keptBytes);
}

}  // namespace

int main(int argc, char** argv)
{
    int cycles = 5;
    const char* path = nullptr;
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "--cycles") == 0 && n + 1 < argc)
            cycles = std::max(1, std::atoi(argv[++n]));
        else
            path = argv[n];
    }
    if (path == nullptr) {
        std::fprintf(stderr, "usage: wine_unload_bench [--cycles N] PLUGIN.DLL\n");
        return 2;
    }
    ForegroundWindow& window = sharedWindow();
    StoredSettings::erase();
    {
        StoredSettings settings;
        if (!settings.dword("P1PadType", DigitalPad) || !settings.binary("P1Normal14", binding(WineKeyboard, CrossKey))) {
            std::fprintf(stderr, "the plugin's settings cannot be written\n");
            return 1;
        }
    }
    const HWND handle = window.handle();
    std::printf("%d cycles after %d to warm up, median FreeLibrary time\n%s\n", cycles, WarmUpCycles, path);
    report("plugin loaded and unloaded",
           measure([&] { return pluginCycle(path, PluginWork::None, handle); }, cycles));
    report("plugin after PADinit, PADshutdown",
           measure([&] { return pluginCycle(path, PluginWork::InitAndShutdown, handle); }, cycles));
    report("plugin after a start and stop",
           measure([&] { return pluginCycle(path, PluginWork::Start, handle); }, cycles));
    report("dinput8.dll after a keyboard's acquisition", measure([&] { return directInputCycle(handle); }, cycles));
    HMODULE held = LoadLibraryA("dinput8.dll");
    report("plugin after a start and stop, dinput8.dll held",
           measure([&] { return pluginCycle(path, PluginWork::Start, handle); }, cycles));
    FreeLibrary(held);
    StoredSettings::erase();
    return 0;
}
