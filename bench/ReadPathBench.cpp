// What one host read costs: the nine positions of the read command and the
// record fill, on every emulated controller kind, through the exports with
// the plugin started from stored settings, and with a realistic set of bound
// devices, and with no live controller. Each benchmark also reports the heap
// allocations per read (0).
#include "Config/ConfigPSEmuPro.h"
#include "HeapCounter.h"
#include "PSEmuPro.h"
#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/PSXMouse.h"
#include "StoredRecords.h"
#include "sim/machine.h"
#include "model/resources.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {

const char* const KindNames[] = {"PSXLPT", "DigitalPad", "Mouse", "AnalogJoystick", "AnalogPad", "Dualshock"};

// Runs `read` for every iteration and reports the allocations it made.
template <typename Read>
void measureReads(benchmark::State& state, Read read)
{
    const size_t before = heap::allocations();
    for (auto _ : state)
        read();
    state.counters["allocs/read"] =
        benchmark::Counter(static_cast<double>(heap::allocations() - before) / static_cast<double>(state.iterations()));
}

std::unique_ptr<PSXPad> createPad(PSX::PadType kind)
{
    switch (kind) {
    case PSX::DigitalPad:
        return std::make_unique<DigitalPad>();
    case PSX::Mouse:
        return std::make_unique<PSXMouse>();
    case PSX::AnalogJoystick:
        return std::make_unique<AnalogJoystick>();
    case PSX::AnalogPad:
        return std::make_unique<AnalogPad>();
    default:
        return std::make_unique<Dualshock>();
    }
}

// The read exchange on a controller fed by the input source that reports nothing.
void BM_ReadExchangeNothingReported(benchmark::State& state)
{
    const auto kind = static_cast<PSX::PadType>(state.range(0));
    state.SetLabel(KindNames[kind]);
    DummyPSXDevice nothing;
    std::unique_ptr<PSXPad> pad = createPad(kind);
    pad->setDevice(&nothing);
    PadData record{};
    measureReads(state, [&] {
        readController(pad.get(), &record);
        benchmark::DoNotOptimize(record);
    });
}
BENCHMARK(BM_ReadExchangeNothingReported)->DenseRange(PSX::DigitalPad, PSX::Dualshock);

// The plugin loaded on a freshly booted simulated PC, with settings planted
// in its registry key and the emulator's window in front.
class PluginSession {
public:
    PluginSession()
    {
        sim::machine().reset();
        module = sim::machine().kernel.loadModule("padOstrakin", model::pluginResources);
        DllMain(module, DLL_PROCESS_ATTACH, nullptr);
        window = sim::machine().desktop.createWindow("emulator");
        sim::machine().desktop.setForeground(window);
    }

    ~PluginSession()
    {
        PADclose();
        PADshutdown();
        DllMain(module, DLL_PROCESS_DETACH, nullptr);
        sim::machine().kernel.unloadModule(module);
        sim::machine().reset();
    }

    void setPadType(PSX::PadType kind) { registry().setDword(ConfigPSEmuPro::RegistryKey, "P1PadType", kind); }

    // Adds a binding of one device object to an identifier of port 1.
    void bind(const char* set, int id, const GUID& device, DWORD dwOfs, LONG dwInfo = 0)
    {
        char name[32];
        std::snprintf(name, sizeof name, "P1%s%02d", set, id);
        bindings[name] = bindings[name] + keyRecord(device, dwOfs, dwInfo);
    }

    bool start()
    {
        for (const auto& [name, records] : bindings)
            registry().setBinary(ConfigPSEmuPro::RegistryKey, name, records);
        return PADinit(1) == 0 && PADopen(window) == 0;
    }

private:
    static model::Registry& registry() { return sim::machine().registry; }

    HINSTANCE module;
    HWND window;
    std::map<std::string, std::vector<BYTE>> bindings;
};

// Reads port 1 through the export.
void measurePort1Reads(benchmark::State& state)
{
    PadData record{};
    measureReads(state, [&] {
        PADreadPort1(&record);
        benchmark::DoNotOptimize(record);
    });
}

// Starts the plugin with the session's settings and reads port 1.
void measurePort1Reads(benchmark::State& state, PluginSession& session)
{
    if (!session.start()) {
        state.SkipWithError("the plugin did not start");
        return;
    }
    measurePort1Reads(state);
}

// PADreadPort1 before any PADopen: no live controller, the port answers 0xFF.
void BM_ReadPort1NoController(benchmark::State& state)
{
    PluginSession session;
    measurePort1Reads(state);
}
BENCHMARK(BM_ReadPort1NoController);

// Each kind through PADreadPort1, with one bound key and nothing pressed.
void BM_ReadPort1NothingPressed(benchmark::State& state)
{
    const auto kind = static_cast<PSX::PadType>(state.range(0));
    state.SetLabel(KindNames[kind]);
    PluginSession session;
    const GUID keyboard = sim::machine().input.attachSystemKeyboard().description().instance;
    session.setPadType(kind);
    session.bind(kind == PSX::Mouse ? "Mouse" : "Normal", 11, keyboard, DIK_A);
    measurePort1Reads(state, session);
}
BENCHMARK(BM_ReadPort1NothingPressed)->DenseRange(PSX::DigitalPad, PSX::Dualshock);

// A Dualshock through PADreadPort1 with a realistic set: sixteen bound keys,
// a mouse, and two gamepads with both sticks, a hat and eight buttons bound;
// every identifier is bound on at least two devices.
void BM_ReadPort1RealisticDualshock(benchmark::State& state)
{
    PluginSession session;
    auto& input = sim::machine().input;
    const GUID keyboard = input.attachSystemKeyboard().description().instance;
    const GUID mouse = input.attachSystemMouse().description().instance;
    GUID pads[2];
    for (unsigned n = 0; n < 2; ++n) {
        model::DeviceSpec setup = model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(n + 1), "Gamepad");
        setup.axes = model::AllAxes;
        setup.buttons = 12;
        setup.povs = 1;
        pads[n] = input.attach(setup).description().instance;
    }
    session.setPadType(PSX::Dualshock);

    const DWORD keys[16] = {DIK_BACK, DIK_Q, DIK_E, DIK_RETURN, DIK_UP, DIK_RIGHT, DIK_DOWN, DIK_LEFT,
                            DIK_1,    DIK_3, DIK_W, DIK_R,      DIK_S,  DIK_D,     DIK_X,    DIK_A};
    for (int id = 0; id < 16; ++id)
        session.bind("Normal", id, keyboard, keys[id]);
    for (int id = 0; id < 4; ++id)
        session.bind("Normal", id, mouse, DIMOFS_BUTTON0 + id);
    const LONG hatDirections[4] = {0, 9000, 18000, 27000};
    for (const GUID& pad : pads) {
        for (int id = 4; id < 8; ++id)
            session.bind("Normal", id, pad, DIJOFS_POV(0), hatDirections[id - 4]);
        for (int id = 8; id < 16; ++id)
            session.bind("Normal", id, pad, DIJOFS_BUTTON(id - 8));
        session.bind("Normal", RightStickXId, pad, DIJOFS_Z);
        session.bind("Normal", RightStickYId, pad, DIJOFS_RZ);
        session.bind("Normal", LeftStickXId, pad, DIJOFS_X);
        session.bind("Normal", LeftStickYId, pad, DIJOFS_Y);
    }
    measurePort1Reads(state, session);
}
BENCHMARK(BM_ReadPort1RealisticDualshock);

}  // namespace

BENCHMARK_MAIN();
