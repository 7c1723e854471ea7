// What one PADreadPort1 of padOstrakin.so costs on a real X server (run it
// on Xvfb, as CTest does): the keyboard alone, the keyboard and a game
// controller, the mouse kind, and keyboard, mouse and game controller bound
// together. The controller is an SDL virtual joystick; the emulator's window
// has the focus.
//
//     linux_read_bench [--compare=OTHER.so]... [--spaced-reads=N] [benchmark options]
//
// Each case is measured as N reads a millisecond apart, as an emulator
// reads (each timed on its own), quietly and while another client sends a
// stream of input through XTEST (mouse motion, or presses and releases of a
// key nothing binds, at 8,000 events a second or as fast as the server takes
// them), and quietly back to back. Each --compare file (another build of the
// plugin) is measured the same way in the same run, before the plugin of
// this build; one library is loaded at a time.
#include "LinuxTestSupport.h"
#include "PluginBuilds.h"
#include "PluginLibrary.h"
#include "VirtualPad.h"

#include <benchmark/benchmark.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace linuxtest;

namespace {

// X, Return, the arrows, Z and S on Cross, START, the D-pad, Square and Circle.
constexpr uint32_t ScanCodes[] = {0x2D, 0x1C, 0xC8, 0xD0, 0xCB, 0xCD, 0x2C, 0x1F};
constexpr int KeyButtons[] = {14, 3, 4, 6, 7, 5, 15, 13};
constexpr uint32_t MouseX = 0, MouseY = 4, MouseLeft = 12, MouseRight = 13;
constexpr uint32_t PadX = 0, PadY = 4, PadHat = 32, PadButton0 = 48;

std::string valueName(const char* set, int id)
{
    char name[16];
    std::snprintf(name, sizeof name, "P1%s%02d", set, id);
    return name;
}

std::vector<StoredBinding> keyBindings()
{
    std::vector<StoredBinding> bindings;
    for (size_t n = 0; n < std::size(ScanCodes); ++n)
        bindings.push_back({valueName("Normal", KeyButtons[n]), bindingRecord(SysKeyboard, ScanCodes[n])});
    return bindings;
}

void addPad(std::vector<StoredBinding>& bindings, const uint8_t (&pad)[16])
{
    bindings.push_back({valueName("Normal", 19), bindingRecord(pad, PadX)});
    bindings.push_back({valueName("Normal", 20), bindingRecord(pad, PadY)});
    bindings.push_back({valueName("Normal", 12), bindingRecord(pad, PadHat, 0)});
    for (int n = 0; n < 4; ++n)
        bindings.push_back({valueName("Normal", 8 + n), bindingRecord(pad, PadButton0 + n)});
}

struct Case {
    const char* name;
    int padType;
    bool keyboard;
    bool mouse;
    bool pad;
};

const Case cases[] = {
    {"KeyboardOnly", 1, true, false, false},
    {"KeyboardAndPad", 5, true, false, true},
    {"MouseKind", 2, false, true, false},
    {"KeyboardMouseAndPad", 5, true, true, true},
};

std::string settingsFor(const Case& session, const uint8_t (&pad)[16])
{
    std::vector<StoredBinding> bindings = session.keyboard ? keyBindings() : std::vector<StoredBinding>{};
    if (session.pad)
        addPad(bindings, pad);
    if (session.mouse) {
        const char* set = session.padType == 2 ? "Mouse" : "Normal";
        bindings.push_back({valueName(set, 17), bindingRecord(SysMouse, MouseX)});
        bindings.push_back({valueName(set, 18), bindingRecord(SysMouse, MouseY)});
        bindings.push_back({valueName(set, 11), bindingRecord(SysMouse, MouseLeft)});
        bindings.push_back({valueName(set, 10), bindingRecord(SysMouse, MouseRight)});
    }
    // Port 2 has settings too, as the dialog saves them: with nothing stored
    // for it, a start would look through every device to map some to it.
    return settingsText(1, session.padType, bindings) + "\"P2PadType\"=dword:00000001\n";
}

// What every benchmark shares: the settings folder, the emulator's window
// and the game controller.
struct Desk {
    ConfigHome home;
    XClient emulator;
    VirtualPad pad{PadModel{"Virtual Controller"}};
};
Desk* desk = nullptr;

// The one plugin library loaded, swapped when a benchmark wants another file.
class LoadedPlugin {
public:
    static const padhost::PluginExports* exports(const std::string& file)
    {
        if (file != path) {
            library.reset();
            std::string error;
            library = padhost::PluginLibrary::load(file, error);
            path = file;
            if (library == nullptr)
                std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        }
        return library != nullptr ? &library->exports() : nullptr;
    }

    static void unload()
    {
        library.reset();
        path.clear();
    }

private:
    static std::unique_ptr<padhost::PluginLibrary> library;
    static std::string path;
};
std::unique_ptr<padhost::PluginLibrary> LoadedPlugin::library;
std::string LoadedPlugin::path;

// Input of another client's while the reads run: motion of the mouse to and
// fro, or a key nothing binds (Q) pressed and let go, `perSecond` events a
// second, or with 0 as fast as the server takes them.
struct Stream {
    const char* name;
    enum Kind { Quiet, Motion, UnboundKey } kind;
    int perSecond;
};

const Stream streams[] = {
    {"quiet", Stream::Quiet, 0},
    {"motion-8000/s", Stream::Motion, 8000},
    {"motion-unlimited", Stream::Motion, 0},
    {"unbound-key-8000/s", Stream::UnboundKey, 8000},
    {"unbound-key-unlimited", Stream::UnboundKey, 0},
};

class EventStream {
public:
    explicit EventStream(const Stream& stream)
    {
        if (stream.kind != Stream::Quiet)
            sender = std::thread([this, stream] { send(stream); });
    }
    ~EventStream()
    {
        stop = true;
        if (sender.joinable())
            sender.join();
    }
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

private:
    void send(const Stream& stream)
    {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        const unsigned key = XKeysymToKeycode(display, XK_q);
        // A batch a millisecond at a rate; back to back, each batch waits
        // for the server, so that what it has not taken does not pile up.
        constexpr int UnlimitedBatch = 100;
        const int batch = stream.perSecond > 0 ? std::max(1, stream.perSecond / 1000) : UnlimitedBatch;
        auto due = std::chrono::steady_clock::now();
        for (unsigned long sent = 0; !stop;) {
            for (int n = 0; n < batch; ++n, ++sent) {
                if (stream.kind == Stream::Motion)
                    XTestFakeRelativeMotionEvent(display, sent % 2 == 0 ? 1 : -1, 0, CurrentTime);
                else
                    XTestFakeKeyEvent(display, key, sent % 2 == 0, CurrentTime);
            }
            if (stream.perSecond > 0) {
                XFlush(display);
                due += std::chrono::milliseconds(1);
                std::this_thread::sleep_until(due);
            } else {
                XSync(display, False);
            }
        }
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }

    std::atomic<bool> stop{false};
    std::thread sender;
};

// An emulator reads a controller once or a few times a frame: a read comes
// a millisecond or more after the one before.
constexpr auto ReadSpacing = std::chrono::milliseconds(1);

void readPort1(benchmark::State& state, const std::string& file, const Case& session, bool spaced,
               const Stream& stream)
{
    const padhost::PluginExports* calls = LoadedPlugin::exports(file);
    if (calls == nullptr) {
        state.SkipWithError("the plugin did not load");
        return;
    }
    // The first of its kind keeps SDL's GUID as its instance GUID.
    uint8_t pad[16];
    std::memcpy(pad, desk->pad.guid().data, sizeof pad);
    desk->home.write(settingsFor(session, pad));
    desk->emulator.takeFocus();
    if (calls->PADinit(1) != 0 || calls->PADopen(static_cast<HWND>(desk->emulator.hostWindow())) != 0) {
        state.SkipWithError("the plugin did not start");
        calls->PADshutdown();
        return;
    }
    padhost::PadData data{};
    const EventStream input(stream);
    if (spaced) {
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        for (auto _ : state) {
            while (Clock::now() - last < ReadSpacing) {
            }
            const Clock::time_point begin = Clock::now();
            calls->PADreadPort1(&data);
            last = Clock::now();
            state.SetIterationTime(std::chrono::duration<double>(last - begin).count());
            benchmark::DoNotOptimize(data);
        }
    } else {
        for (auto _ : state) {
            calls->PADreadPort1(&data);
            benchmark::DoNotOptimize(data);
        }
    }
    calls->PADclose();
    calls->PADshutdown();
}

}  // namespace

int main(int argc, char** argv)
{
    PluginBuilds builds(2000);
    if (!builds.parse(argc, argv, "--spaced-reads"))
        return 2;
    const int spacedReads = std::max(1, builds.value);
    const std::vector<std::string>& files = builds.files;

    Desk shared;
    if (shared.emulator.display == nullptr || shared.pad.joystick == nullptr) {
        std::fprintf(stderr, "linux_read_bench needs an X display and SDL's virtual joysticks\n");
        return 1;
    }
    desk = &shared;
    for (size_t n = 0; n < files.size(); ++n) {
        const std::string label = builds.label(n);
        for (const Case& session : cases) {
            const std::string name = std::string("BM_ReadPort1/") + session.name + "/" + label;
            for (const Stream& stream : streams) {
                benchmark::RegisterBenchmark((name + "/spaced/" + stream.name).c_str(),
                                             [file = files[n], &session, &stream](benchmark::State& state) {
                                                 readPort1(state, file, session, true, stream);
                                             })
                    ->UseManualTime()
                    ->Iterations(spacedReads)
                    ->Unit(benchmark::kMicrosecond);
            }
            benchmark::RegisterBenchmark((name + "/back-to-back").c_str(),
                                         [file = files[n], &session](benchmark::State& state) {
                                             readPort1(state, file, session, false, streams[0]);
                                         })
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    LoadedPlugin::unload();
    benchmark::Shutdown();
    return 0;
}
