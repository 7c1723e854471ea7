// What a read and a start cost under Wine, against the floor: the plugin DLL
// started on a real window with keyboard-only settings and with keyboard and
// mouse settings, PADreadPort1 timed beside the same device reads made
// directly through this program's own DirectInput objects (one
// GetDeviceState on the keyboard; one on the keyboard and one on the mouse),
// and a start and stop (PADinit, PADopen, PADclose, PADshutdown) timed with
// each setting, with the keyboard settings also among all 100 values as the
// dialog saves them, and with keyboard and game-controller settings when a game
// controller that DirectInput reads (not XInput) is attached (the session
// with virtual pads). Several DLLs given are measured in turn in every
// round, so that their figures come from the same run.
//
//   wine_read_bench [--reads N] [--cycles N] [--rounds N] PLUGIN.DLL...
//
// Prints the median of the rounds for each figure and the ratios read/floor.
#include "PluginHost.h"
#include "WholeStore.h"
#include "WineBench.h"
#include "WineDesktop.h"

#include <dinput.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {

using namespace wine;

constexpr int ButtonCount = 16;
constexpr int RightStickX = 17;
constexpr int RightStickY = 18;
constexpr int L1 = 10;
constexpr int R1 = 11;
constexpr DWORD MouseButton0 = 0x0C;

// The keys of a keyboard player, one per button identifier.
constexpr DWORD ButtonKeys[ButtonCount] = {0x0E, 0x10, 0x12, 0x1C, 0xC8, 0xCD, 0xD0, 0xCB,
                                           0x02, 0x04, 0x11, 0x13, 0x1F, 0x20, 0x2D, 0x1E};

// The settings measured: which devices a read asks, and for a start whether
// the store holds only the values these settings need or all 100, as the
// dialog saves them. Reads are timed with the first two, starts with all.
enum class Setting { Keyboard, KeyboardAndMouse, KeyboardAndPad, KeyboardSavedWhole };
constexpr Setting ReadSettings[] = {Setting::Keyboard, Setting::KeyboardAndMouse};
constexpr Setting StartSettings[] = {Setting::Keyboard, Setting::KeyboardSavedWhole, Setting::KeyboardAndMouse,
                                     Setting::KeyboardAndPad};
constexpr int SettingCount = 4;
const char* const SettingNames[SettingCount] = {"keyboard", "keyboard+mouse", "keyboard+pad", "keyboard, whole"};
constexpr int Cross = 14;
constexpr DWORD PadButton0 = 0x30;

// A game controller that DirectInput reads, if one is attached: none in a
// plain session.
struct AttachedPad {
    bool found = false;
    GUID instance = {};
};

BOOL CALLBACK collect(LPCDIDEVICEINSTANCEA instance, LPVOID instances)
{
    static_cast<std::vector<GUID>*>(instances)->push_back(instance->guidInstance);
    return DIENUM_CONTINUE;
}

// Whether XInput serves the pad, as Microsoft documents it: its device path holds "IG_".
bool servedByXInput(IDirectInput8A& directInput, const GUID& instance)
{
    IDirectInputDevice8A* device = nullptr;
    if (FAILED(directInput.CreateDevice(instance, &device, nullptr)))
        return false;
    DIPROPGUIDANDPATH path = {};
    path.diph = {sizeof(path), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    const bool read = SUCCEEDED(device->GetProperty(DIPROP_GUIDANDPATH, &path.diph));
    device->Release();
    std::wstring text = read ? path.wszPath : L"";
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towupper(c));
    return text.find(L"IG_") != std::wstring::npos;
}

AttachedPad attachedPad()
{
    AttachedPad pad;
    IDirectInput8A* directInput = nullptr;
    if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                  reinterpret_cast<LPVOID*>(&directInput), nullptr)))
        return pad;
    std::vector<GUID> instances;
    directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, collect, &instances, DIEDFL_ATTACHEDONLY);
    for (const GUID& instance : instances) {
        if (!servedByXInput(*directInput, instance)) {
            pad = AttachedPad{true, instance};
            break;
        }
    }
    directInput->Release();
    return pad;
}

bool plantSettings(Setting setting, const AttachedPad& pad)
{
    StoredSettings::erase();
    StoredSettings settings;
    if (setting == Setting::KeyboardSavedWhole && !bench::plantTheRest(settings))
        return false;
    bool planted = settings.dword("P1PadType", setting == Setting::KeyboardAndMouse ? Dualshock : DigitalPad);
    // Port 2 has settings too, as the dialog saves them: with nothing stored
    // for it, a start would look through every device to map some to it.
    planted = settings.dword("P2PadType", DigitalPad) && planted;
    for (int id = 0; id < ButtonCount; ++id) {
        std::vector<BYTE> records = binding(WineKeyboard, ButtonKeys[id]);
        if (setting == Setting::KeyboardAndMouse && (id == L1 || id == R1)) {
            const std::vector<BYTE> button = binding(WineMouse, MouseButton0 + (id - L1));
            records.insert(records.end(), button.begin(), button.end());
        }
        if (setting == Setting::KeyboardAndPad && id == Cross) {
            const std::vector<BYTE> button = binding(pad.instance, PadButton0);
            records.insert(records.end(), button.begin(), button.end());
        }
        char name[16];
        std::snprintf(name, sizeof name, "P1Normal%02d", id);
        planted = settings.binary(name, records) && planted;
    }
    if (setting == Setting::KeyboardAndMouse) {
        planted = settings.binary("P1Normal17", binding(WineMouse, MouseX)) && planted;
        planted = settings.binary("P1Normal18", binding(WineMouse, MouseY)) && planted;
    }
    static_assert(RightStickX == 17 && RightStickY == 18, "the mouse drives the right stick");
    return planted;
}

// Seconds spent in `count` calls of `call`.
template <class Call> double seconds(int count, Call call)
{
    const double start = now();
    for (int n = 0; n < count; ++n)
        call();
    return now() - start;
}

// The keyboard and the mouse read directly through objects of this
// program's own, with the plugin's data formats: what a read cannot go
// below. They are acquired without exclusive access, beside the plugin's.
class Floor {
public:
    explicit Floor(HWND window)
    {
        if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                      reinterpret_cast<LPVOID*>(&directInput), nullptr)))
            return;
        keyboard = create(GUID_SysKeyboard, c_dfDIKeyboard, window);
        mouse = create(GUID_SysMouse, c_dfDIMouse, window);
    }
    ~Floor()
    {
        for (IDirectInputDevice8A* device : {keyboard, mouse}) {
            if (device != nullptr)
                device->Release();
        }
        if (directInput != nullptr)
            directInput->Release();
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // Acquires the devices that `setting` binds, and only those.
    bool acquire(Setting setting)
    {
        return keyboard != nullptr && mouse != nullptr && acquire(keyboard) &&
               (setting == Setting::Keyboard || acquire(mouse));
    }
    void release()
    {
        keyboard->Unacquire();
        mouse->Unacquire();
    }

    // One read of the devices that `setting` binds.
    void read(Setting setting)
    {
        keyboard->GetDeviceState(sizeof keys, keys);
        if (setting == Setting::KeyboardAndMouse)
            mouse->GetDeviceState(sizeof motion, &motion);
    }

private:
    IDirectInputDevice8A* create(const GUID& guid, const DIDATAFORMAT& format, HWND window)
    {
        IDirectInputDevice8A* device = nullptr;
        if (FAILED(directInput->CreateDevice(guid, &device, nullptr)))
            return nullptr;
        if (FAILED(device->SetDataFormat(&format)) ||
            FAILED(device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
            device->Release();
            return nullptr;
        }
        return device;
    }

    static bool acquire(IDirectInputDevice8A* device)
    {
        return waitFor([device] { return SUCCEEDED(device->Acquire()); });
    }

    LPDIRECTINPUT8A directInput = nullptr;
    IDirectInputDevice8A* keyboard = nullptr;
    IDirectInputDevice8A* mouse = nullptr;
    BYTE keys[256] = {};
    DIMOUSESTATE motion = {};
};

// Microseconds per read of the plugin and of the floor, timed in the same
// stretch of time.
struct ReadTimes {
    double read = 0;
    double floor = 0;
};

// One plugin DLL, loaded for one round.
class Plugin {
public:
    explicit Plugin(const char* path) : library(LoadLibraryA(path))
    {
        if (library == nullptr)
            return;
        init = exported<FlagsCall>("PADinit");
        open = exported<WindowCall>("PADopen");
        close = exported<PlainCall>("PADclose");
        shutdown = exported<PlainCall>("PADshutdown");
        readPort1 = exported<ReadCall>("PADreadPort1");
    }
    ~Plugin()
    {
        if (library != nullptr)
            FreeLibrary(library);
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool loaded() const { return init && open && close && shutdown && readPort1; }

    bool start(HWND window) { return init(1) == 0 && open(window) == 0; }
    void stop()
    {
        close();
        shutdown();
    }

    // PADreadPort1 and the floor's reads in turn, in blocks, once every
    // device reads; all zero when the devices never read.
    ReadTimes read(Setting setting, HWND window, Floor& floor, int reads)
    {
        ReadTimes times;
        if (!plantSettings(setting, AttachedPad{}) || !start(window))
            return times;
        HostRecord record;
        // A read at rest answers no button pressed once every device reads.
        const bool reading = waitFor([&] {
            std::memset(&record, HostFill, sizeof record);
            return readPort1(&record) == 0 && record.buttons == 0xFFFF;
        });
        if (reading && floor.acquire(setting)) {
            constexpr int Block = 50;
            double readSeconds = 0;
            double floorSeconds = 0;
            for (int done = 0; done < reads; done += Block) {
                const int count = std::min(Block, reads - done);
                readSeconds += seconds(count, [&] { readPort1(&record); });
                floorSeconds += seconds(count, [&] { floor.read(setting); });
            }
            times = ReadTimes{readSeconds * 1e6 / reads, floorSeconds * 1e6 / reads};
        }
        floor.release();
        stop();
        return times;
    }

    // Milliseconds per start and stop with the settings.
    double cycle(Setting setting, const AttachedPad& pad, HWND window, int cycles)
    {
        if (!plantSettings(setting, pad))
            return 0;
        bool started = true;
        const double time = seconds(cycles, [&] {
            started = start(window) && started;
            stop();
        });
        return started ? time * 1000 / cycles : 0;
    }

private:
    template <typename Function> Function exported(const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }

    HMODULE library;
    FlagsCall init = nullptr;
    WindowCall open = nullptr;
    PlainCall close = nullptr;
    PlainCall shutdown = nullptr;
    ReadCall readPort1 = nullptr;
};

// Each figure of one plugin, round by round.
struct Figures {
    std::vector<double> read[SettingCount];
    std::vector<double> floor[SettingCount];
    std::vector<double> ratio[SettingCount];
    std::vector<double> cycle[SettingCount];
};

struct Options {
    int reads = 2000;
    int cycles = 20;
    int rounds = 5;
    std::vector<const char*> plugins;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int n = 1; n < argc; ++n) {
        int* number = nullptr;
        if (std::strcmp(argv[n], "--reads") == 0)
            number = &options.reads;
        else if (std::strcmp(argv[n], "--cycles") == 0)
            number = &options.cycles;
        else if (std::strcmp(argv[n], "--rounds") == 0)
            number = &options.rounds;
        if (number == nullptr) {
            options.plugins.push_back(argv[n]);
            continue;
        }
        if (++n == argc || (*number = std::atoi(argv[n])) <= 0)
            return false;
    }
    return !options.plugins.empty();
}

bool measured(double value, const char* what, const char* plugin)
{
    if (value > 0)
        return true;
    std::fprintf(stderr, "%s: %s could not be measured\n", plugin, what);
    return false;
}

// One round: each plugin in turn. The floor's DirectInput objects live only
// while reads are timed: a start and stop must make DirectInput's set-up as
// a host's process that reads through the plugin alone makes it.
bool measureRound(const Options& options, const AttachedPad& pad, HWND window, std::vector<Figures>& figures)
{
    for (size_t n = 0; n < options.plugins.size(); ++n) {
        Plugin plugin(options.plugins[n]);
        if (!plugin.loaded()) {
            std::fprintf(stderr, "%s: not a plugin that loads\n", options.plugins[n]);
            return false;
        }
        for (Setting setting : ReadSettings) {
            Floor floor(window);
            const ReadTimes times = plugin.read(setting, window, floor, options.reads);
            if (!measured(times.read, SettingNames[int(setting)], options.plugins[n]))
                return false;
            figures[n].read[int(setting)].push_back(times.read);
            figures[n].floor[int(setting)].push_back(times.floor);
            figures[n].ratio[int(setting)].push_back(times.read / times.floor);
        }
        for (Setting setting : StartSettings) {
            if (setting == Setting::KeyboardAndPad && !pad.found)
                continue;
            const double cycle = plugin.cycle(setting, pad, window, options.cycles);
            if (!measured(cycle, "a start and stop", options.plugins[n]))
                return false;
            figures[n].cycle[int(setting)].push_back(cycle);
        }
    }
    return true;
}

void report(const Options& options, const std::vector<Figures>& figures)
{
    std::printf("%d reads, %d start/stop cycles, median of %d rounds\n", options.reads, options.cycles,
                options.rounds);
    for (size_t n = 0; n < figures.size(); ++n) {
        std::printf("%s\n", options.plugins[n]);
        for (Setting setting : ReadSettings) {
            const int i = int(setting);
            std::printf("  %-15s read %8.1f us  floor %8.1f us  read/floor %5.2f\n", SettingNames[i],
                        median(figures[n].read[i]), median(figures[n].floor[i]), median(figures[n].ratio[i]));
        }
        for (Setting setting : StartSettings) {
            const int i = int(setting);
            if (figures[n].cycle[i].empty())
                std::printf("  %-15s start/stop cycle: no game controller attached\n", SettingNames[i]);
            else
                std::printf("  %-15s start/stop cycle %8.2f ms\n", SettingNames[i], median(figures[n].cycle[i]));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--reads N] [--cycles N] [--rounds N] PLUGIN.DLL...\n", argv[0]);
        return 2;
    }
    ForegroundWindow& window = sharedWindow();
    if (window.handle() == nullptr || !window.hasFocus()) {
        std::fprintf(stderr, "the benchmark's window did not get the focus\n");
        return 1;
    }
    const AttachedPad pad = attachedPad();
    std::vector<Figures> figures(options.plugins.size());
    bool complete = true;
    for (int round = 0; round < options.rounds && complete; ++round)
        complete = measureRound(options, pad, window.handle(), figures);
    StoredSettings::erase();
    if (!complete)
        return 1;
    report(options, figures);
    return 0;
}
