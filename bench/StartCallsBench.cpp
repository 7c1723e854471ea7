// What a start reads of the settings and asks of DirectInput on the simulated
// PC: its RegQueryValueExA calls, DirectInput8Create calls and device
// enumerations, for a host that starts one port (PADinit, PADopen) and for
// pcsxr, which starts and opens both (PADinit(1), PADinit(2), PADopen,
// PADopen), with keyboard settings alone in the store and among all 100
// values as the dialog saves them, written a moment before the start. Each
// plugin build given is loaded in turn (this build's when none is), so that
// builds compare in one run; the counts are the same on every run.
//
//   start_calls_bench [PLUGIN.so...]
#include "EachPlugin.h"
#include "StoredRecords.h"
#include "WholeStore.h"
#include "sim/machine.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* Key = "Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin";
constexpr int ButtonCount = 16;

struct Store {
    bool dword(const std::string& name, DWORD value)
    {
        sim::machine().registry.setDword(Key, name, value);
        return true;
    }
    bool binary(const std::string& name, const std::vector<BYTE>& data)
    {
        sim::machine().registry.setBinary(Key, name, data);
        return true;
    }
};

struct Calls {
    size_t queries;
    unsigned creates;
    unsigned enumerations;
};

// A freshly booted PC with a keyboard, the settings planted, the host's window.
HWND boot(bool whole)
{
    sim::Machine& pc = sim::machine();
    pc.reset();
    const GUID keyboard = model::testGuid(1);
    pc.input.attach(model::DeviceSpec::keyboard(keyboard, "Keyboard"));
    Store store;
    if (whole)
        bench::plantTheRest(store);
    store.dword("P1PadType", 1);
    for (int id = 0; id < ButtonCount; ++id) {
        char name[16];
        std::snprintf(name, sizeof name, "P1Normal%02d", id);
        store.binary(name, keyRecord(keyboard, 0x10 + id));
    }
    pc.clock.advance(1);
    const HWND window = pc.desktop.createWindow("emulator");
    pc.desktop.setForeground(window);
    return window;
}

Calls callsOf(const std::function<bool()>& start)
{
    sim::Machine& pc = sim::machine();
    const size_t queries = pc.registry.valueQueries();
    const unsigned creates = pc.input.createCalls();
    const unsigned enumerations = pc.input.enumerationCalls();
    if (!start())
        return Calls{0, 0, 0};
    return Calls{pc.registry.valueQueries() - queries, pc.input.createCalls() - creates,
                 pc.input.enumerationCalls() - enumerations};
}

bool report(const std::string& path, const padhost::PluginExports& plugin)
{
    std::printf("  %-42s %8s %18s %13s\n", "start", "queries", "DirectInput8Create", "enumerations");
    for (bool whole : {false, true}) {
        const char* const store = whole ? "all 100 values" : "keyboard values only";
        HWND window = boot(whole);
        const Calls onePort = callsOf([&] { return plugin.PADinit(1) == 0 && plugin.PADopen(window) == 0; });
        plugin.PADclose();
        plugin.PADshutdown();
        window = boot(whole);
        const Calls pcsxr = callsOf([&] {
            return plugin.PADinit(1) == 0 && plugin.PADinit(2) == 0 && plugin.PADopen(window) == 0 &&
                   plugin.PADopen(window) == 0;
        });
        plugin.PADclose();
        plugin.PADclose();
        plugin.PADshutdown();
        plugin.PADshutdown();
        for (const auto& [name, calls] : {std::pair{"one port", onePort}, std::pair{"pcsxr's both ports", pcsxr}}) {
            if (calls.queries == 0) {
                std::fprintf(stderr, "%s: the plugin did not start\n", path.c_str());
                return false;
            }
            std::printf("  %-42s %8zu %18u %13u\n", (std::string(name) + ", " + store).c_str(), calls.queries,
                        calls.creates, calls.enumerations);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) { return bench::measureEachPlugin(argc, argv, PADOSTRAKIN_PLUGIN_FILE, report); }
