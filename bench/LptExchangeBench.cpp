// What one read of a real controller on the parallel port costs on the
// simulated PC, for each delay count: the port accesses, the pauses (the
// port left idle for 0.1 us or more between two accesses while the plugin
// slept or waited), the timer-resolution calls, Sleep calls, reads of the
// performance counter, and the time the simulated clock moved on (1 us a port
// access and a yielding Sleep(0), 25 ns a read of the counter), against the
// wire's own 288 us: nine bytes at the controller's 250 kHz. Each plugin
// build given is loaded in turn (this build's when none is), so that builds
// compare in one run; the exchange is deterministic, so one read tells.
//
//   lpt_exchange_bench [PLUGIN.so...]
#include "EachPlugin.h"
#include "sim/machine.h"

#include <cstdio>
#include <string>

namespace {

using padhost::PadData;

constexpr const char* Key = "Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin";
constexpr WORD Port = 0x378;
constexpr DWORD Waits[] = {0, 1, 4, 10, 100};
constexpr double WireMicros = 9 * 8 * 4;

struct Controller {
    const char* name;
    sim::PSXController::Model model;
    bool analog;
};
constexpr Controller Controllers[] = {
    {"digital pad (5-byte answer)", sim::PSXController::Model::DigitalPad, false},
    {"Dualshock in analog mode (9-byte answer)", sim::PSXController::Model::Dualshock, true},
};

struct Costs {
    unsigned reads = 0;
    unsigned writes = 0;
    unsigned pauses = 0;
    unsigned timerCalls = 0;
    unsigned sleeps = 0;
    unsigned counterReads = 0;
    double micros = 0;
    std::string answer;
};

unsigned timerCalls()
{
    const sim::Kernel& kernel = sim::machine().kernel;
    return kernel.timeBeginPeriodCalls() + kernel.timeEndPeriodCalls();
}

std::string hex(const PadData& record)
{
    char text[64];
    std::snprintf(text, sizeof text, "type %02X, buttons %04X", record.controllerType, record.buttons);
    return text;
}

// One read after a first, on a freshly booted PC with the controller wired
// to the port and the plugin started from settings naming it.
bool measure(const padhost::PluginExports& plugin, const Controller& controller, DWORD wait, Costs& costs)
{
    sim::Machine& pc = sim::machine();
    pc.reset();
    pc.ports.driverInstalled = true;
    sim::PSXController& pad = pc.ports.wireController(Port, sim::LptPins(), controller.model);
    if (controller.analog)
        pad.pressAnalogButton();
    pad.setButtons(0xEF, 0xBF);
    pc.registry.setDword(Key, "P1PadType", 0);
    pc.registry.setDword(Key, "P1PSXLPTWait", wait);
    const HWND window = pc.desktop.createWindow("emulator");
    pc.desktop.setForeground(window);
    if (plugin.PADinit(1) != 0 || plugin.PADopen(window) != 0)
        return false;
    PadData record = {};
    plugin.PADreadPort1(&record);

    const unsigned reads = pc.ports.reads();
    const unsigned writes = pc.ports.writes();
    const unsigned pauses = pc.ports.pauses();
    const unsigned timer = timerCalls();
    const unsigned sleeps = pc.clock.sleepCalls();
    const unsigned counter = pc.clock.counterReads();
    const uint64_t start = pc.clock.nanos();
    record = PadData{};
    plugin.PADreadPort1(&record);
    costs = Costs{pc.ports.reads() - reads, pc.ports.writes() - writes, pc.ports.pauses() - pauses,
                  timerCalls() - timer,  pc.clock.sleepCalls() - sleeps, pc.clock.counterReads() - counter,
                  double(pc.clock.nanos() - start) / 1000, hex(record)};
    plugin.PADclose();
    plugin.PADshutdown();
    return true;
}

bool report(const std::string& path, const padhost::PluginExports& plugin)
{
    for (const Controller& controller : Controllers) {
        std::printf("  %s\n", controller.name);
        std::printf("    wait  reads writes accesses pauses timer-calls sleeps counter-reads  modelled-us  x-wire  answer\n");
        for (DWORD wait : Waits) {
            Costs costs;
            if (!measure(plugin, controller, wait, costs)) {
                std::fprintf(stderr, "%s: the plugin did not start\n", path.c_str());
                return false;
            }
            std::printf("    %4u  %5u %6u %8u %6u %11u %6u %13u %12.1f %7.2f  %s\n", wait, costs.reads, costs.writes,
                        costs.reads + costs.writes, costs.pauses, costs.timerCalls, costs.sleeps, costs.counterReads,
                        costs.micros, costs.micros / WireMicros, costs.answer.c_str());
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) { return bench::measureEachPlugin(argc, argv, PADOSTRAKIN_PLUGIN_FILE, report); }
