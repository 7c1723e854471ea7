// What one host read costs: the nine positions of the read command and the
// record fill, on every emulated controller kind, through the exports with
// the plugin started from stored settings, and with a realistic set of bound
// devices, with many bindings on one button, and with no live controller;
// the game's own exchange through PADstartPoll and PADpoll with the motors
// running; the host's question for keys. Each read benchmark also reports
// the heap allocations per read (0). And one start and stop of the plugin.
#include "BenchSession.h"
#include "HeapCounter.h"
#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/PSXMouse.h"

#include <benchmark/benchmark.h>

#include <memory>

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

using bench::CrossId;
using bench::PluginSession;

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

// A Dualshock through PADreadPort1 with a realistic set of bound devices.
void BM_ReadPort1RealisticDualshock(benchmark::State& state)
{
    PluginSession session;
    bench::bindRealisticDualshock(session);
    measurePort1Reads(state, session);
}
BENCHMARK(BM_ReadPort1RealisticDualshock);

// Cross bound to this many keys (bench::bindKeysOnCross).
void BM_ReadPort1BindingsOnOneButton(benchmark::State& state)
{
    PluginSession session;
    bench::bindKeysOnCross(session, DWORD(state.range(0)));
    measurePort1Reads(state, session);
}
BENCHMARK(BM_ReadPort1BindingsOnOneButton)->Arg(1)->Arg(41);

// One start and stop as a host makes them (PADinit, PADopen, PADclose,
// PADshutdown) with the realistic Dualshock's settings and devices.
void BM_StartStopCycle(benchmark::State& state)
{
    PluginSession session;
    bench::bindRealisticDualshock(session);
    if (!session.start()) {
        state.SkipWithError("the plugin did not start");
        return;
    }
    PADclose();
    PADshutdown();
    for (auto _ : state) {
        PADinit(1);
        PADopen(session.emulatorWindow());
        PADclose();
        PADshutdown();
    }
}
BENCHMARK(BM_StartStopCycle)->Unit(benchmark::kMicrosecond);

// The game's read of a Dualshock with both motors running, on a gamepad
// with force feedback, through PADstartPoll and eight PADpoll calls.
void BM_GameExchangeDualshockWithMotors(benchmark::State& state)
{
    PluginSession session;
    model::DeviceSpec setup = model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(1), "Gamepad");
    setup.axes = model::AllAxes;
    setup.forceFeedback = true;
    const GUID pad = sim::machine().input.attach(setup).description().instance;
    session.setPadType(PSX::Dualshock);
    session.bind("Normal", CrossId, pad, DIJOFS_BUTTON(0));
    session.bind("Normal", LeftStickXId, pad, DIJOFS_X);
    sim::machine().registry.setBinary(ConfigPSEmuPro::RegistryKey, "P1DIFFB",
                                      effectRecord(pad, GUID_Sine, GUID_ConstantForce));
    if (!session.start()) {
        state.SkipWithError("the plugin did not start");
        return;
    }
    // Into configuration mode, both motors mapped, and out again.
    const unsigned char configuration[][8] = {{0x43, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
                                              {0x4D, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF},
                                              {0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
    for (const auto& command : configuration) {
        PADstartPoll(1);
        for (unsigned char byte : command)
            PADpoll(byte);
    }
    const unsigned char read[] = {0x42, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00};
    measureReads(state, [&] {
        benchmark::DoNotOptimize(PADstartPoll(1));
        for (unsigned char byte : read)
            benchmark::DoNotOptimize(PADpoll(byte));
    });
}
BENCHMARK(BM_GameExchangeDualshockWithMotors);

// PADkeypressed with no key waiting, as a host asks once a frame.
void BM_KeypressedNoKey(benchmark::State& state)
{
    PluginSession session;
    const GUID keyboard = sim::machine().input.attachSystemKeyboard().description().instance;
    session.bind("Normal", CrossId, keyboard, DIK_X);
    if (!session.start()) {
        state.SkipWithError("the plugin did not start");
        return;
    }
    measureReads(state, [] { benchmark::DoNotOptimize(PADkeypressed()); });
}
BENCHMARK(BM_KeypressedNoKey);

}  // namespace

BENCHMARK_MAIN();
