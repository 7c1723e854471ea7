// The plugin loaded on a freshly booted simulated PC, as the read benchmarks
// and the instruction count start it: settings planted in its registry key,
// the emulator's window in front, the devices a setting names attached.
#pragma once

#include "Config/ConfigPSEmuPro.h"
#include "PSEmuPro.h"
#include "StoredRecords.h"
#include "sim/machine.h"
#include "model/resources.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace bench {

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

    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    HWND emulatorWindow() const { return window; }

    void setPadType(PSX::PadType kind) { registry().setDword(ConfigPSEmuPro::RegistryKey, "P1PadType", kind); }

    // Adds a binding of one device object to an identifier of port 1.
    void bind(const char* set, int id, const GUID& device, DWORD dwOfs, LONG dwInfo = 0)
    {
        char name[32];
        std::snprintf(name, sizeof name, "P1%s%02d", set, id);
        bindings[name] = bindings[name] + keyRecord(device, dwOfs, dwInfo);
    }

    // Writes the bindings into the registry, then PADinit and PADopen. Port 2
    // has settings too, as the dialog saves them: with nothing stored for it,
    // a start would look through every device to map some to it.
    bool start()
    {
        for (const auto& [name, records] : bindings)
            registry().setBinary(ConfigPSEmuPro::RegistryKey, name, records);
        registry().setDword(ConfigPSEmuPro::RegistryKey, "P2PadType", PSX::DigitalPad);
        return PADinit(1) == 0 && PADopen(window) == 0;
    }

private:
    static model::Registry& registry() { return sim::machine().registry; }

    HINSTANCE module;
    HWND window;
    std::map<std::string, std::vector<BYTE>> bindings;
};

// A Dualshock with a realistic set: sixteen bound keys, a mouse, and two
// gamepads with both sticks, a hat and eight buttons bound; every identifier
// is bound on at least two devices.
inline void bindRealisticDualshock(PluginSession& session)
{
    auto& input = sim::machine().input;
    const GUID keyboard = input.attachSystemKeyboard().description().instance;
    const GUID mouse = input.attachSystemMouse().description().instance;
    GUID pads[2];
    for (unsigned n = 0; n < 2; ++n) {
        model::DeviceSpec setup =
            model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(n + 1), "Gamepad");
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
}

// Cross, in the second button byte.
constexpr int CrossId = 14;

// A digital pad whose Cross is bound to this many keys, none of them held, so
// that every binding is looked at on every read; the other buttons are unbound.
inline void bindKeysOnCross(PluginSession& session, DWORD count)
{
    const GUID keyboard = sim::machine().input.attachSystemKeyboard().description().instance;
    session.setPadType(PSX::DigitalPad);
    for (DWORD key = 0; key < count; ++key)
        session.bind("Normal", CrossId, keyboard, DIK_Q + key);
}

}  // namespace bench
