// Values of any type and content in the plugin's registry key, loaded as the
// plugin loads them, then a start of the plugin on them through its exports:
// both ports read on a PC with a keyboard, a mouse, a force-feedback gamepad
// and a printer port with its port-I/O driver, so that every controller kind
// starts as far as its settings let it: the parallel-port wiring rule and
// exchange, the effects of the motors; each port alone and both at once.
// Nothing crashes, and every registry key opened is closed again.
#include "Config/ConfigPSEmuPro.h"
#include "Devices.h"
#include "PSEmuPro.h"
#include "StoredValues.h"
#include "FreshMachine.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {

void attachDevices(model::Input& input)
{
    input.attachSystemKeyboard();
    input.attachSystemMouse();
    model::DeviceSpec gamepad = model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, padhost::GamepadGuid, "Gamepad");
    gamepad.axes = model::AllAxes;
    gamepad.povs = 4;
    gamepad.buttons = 32;
    gamepad.forceFeedback = true;
    input.attach(gamepad);
}

// Each port alone, then both at once as pcsxr starts them, with the game's
// exchange and the host's question for keys.
void playBothPorts(HWND window)
{
    PadData record;
    for (LONG port = 1; port <= 2; ++port) {
        PADinit(port);
        PADopen(window);
        PADreadPort1(&record);
        PADreadPort2(&record);
        PADclose();
        PADshutdown();
    }
    PADinit(1);
    PADinit(2);
    PADopen(window);
    PADopen(window);
    for (int port = 1; port <= 2; ++port) {
        PADstartPoll(port);
        for (unsigned char byte : {0x42, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00})
            PADpoll(byte);
    }
    PADkeypressed();
    PADclose();
    PADclose();
    PADshutdown();
    PADshutdown();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FreshMachine fresh;
    sim::Machine& machine = *fresh;
    FuzzInput input(data, size);
    plantInRegistry(input);

    {
        ConfigPSEmuPro config;
        FUZZ_REQUIRE(config.load());
    }
    FUZZ_REQUIRE(machine.registry.openHandles() == 0);

    attachDevices(machine.input);
    machine.ports.driverInstalled = true;
    const HWND window = machine.desktop.createWindow("emulator");
    machine.desktop.setForeground(window);
    const HINSTANCE module = machine.kernel.loadModule("padOstrakin", model::pluginResources);
    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
    playBothPorts(window);
    DllMain(module, DLL_PROCESS_DETACH, nullptr);
    FUZZ_REQUIRE(machine.registry.openHandles() == 0);
    return 0;
}
