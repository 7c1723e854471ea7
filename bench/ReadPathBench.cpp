// What one host read costs: the nine positions of the read command and the
// record fill, on every emulated controller kind, through the exports with
// the plugin started from stored settings, and with a realistic set of bound
// devices, with many bindings on one button, and with no live controller.
// Each read benchmark also reports the heap allocations per read (0). And one
// start and stop of the plugin.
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

// Cross, in the second button byte.
constexpr int CrossId = 14;

// A digital pad whose Cross is bound to this many keys, none of them held, so
// that every binding is looked at on every read; the other buttons are unbound.
void BM_ReadPort1BindingsOnOneButton(benchmark::State& state)
{
    PluginSession session;
    const GUID keyboard = sim::machine().input.attachSystemKeyboard().description().instance;
    session.setPadType(PSX::DigitalPad);
    for (DWORD key = 0; key < DWORD(state.range(0)); ++key)
        session.bind("Normal", CrossId, keyboard, DIK_Q + key);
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

}  // namespace

BENCHMARK_MAIN();
