// The calls of a host that starts both ports and passes the game's exchange
// on, in any order and with any arguments: the ports' kinds, the game's
// bytes to PADstartPoll and PADpoll, reads, key presses and releases with
// PADkeypressed, and closes and opens between them. Nothing crashes, a key
// reported is one that was pressed or released, and nothing is left behind.
//
// The first two bytes choose the kinds of ports 1 and 2 (a real controller
// on the parallel port for PSXLPT); one with its top bit set plugs a
// multitap into the port, a controller of that kind in each of its four
// slots, so that the game's exchange runs to the multitap's 35 bytes. Then
// each byte is a call, some followed
// by their argument: 0 PADstartPoll(dword as int), 1 PADpoll(byte), 2 and 3
// PADreadPort1 and 2, 4 a key pressed (byte), 5 a key released (byte),
// 6 PADkeypressed, 7 PADclose then PADopen, 8 the mode-change key.
#include "Config/ConfigPSEmuPro.h"
#include "FreshMachine.h"
#include "FuzzInput.h"
#include "PSEmuPro.h"
#include "StoredRecords.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {

constexpr const char* Key = ConfigPSEmuPro::RegistryKey;
const GUID KeyboardGuid = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

std::vector<BYTE> binding(DWORD key) { return keyRecord(KeyboardGuid, key); }

// Each port's controllers on the keyboard: Cross on X (port 1) or C (port
// 2), the mode change on M, the mouse kind's left button on the same key.
void plantSettings(sim::Machine& machine, FuzzInput& input)
{
    for (int port = 0; port < 2; ++port) {
        const std::string prefix = port == 0 ? "P1" : "P2";
        const uint8_t kind = input.byte();
        machine.registry.setDword(Key, prefix + "Multitap", kind >> 7);
        const DWORD cross = port == 0 ? DIK_X : DIK_C;
        for (const char* slot : {"", "B", "C", "D"}) {
            const std::string controller = prefix + slot;
            machine.registry.setDword(Key, controller + "PadType", kind % 6);
            machine.registry.setBinary(Key, controller + "Normal14", binding(cross));
            machine.registry.setBinary(Key, controller + "Normal16", binding(DIK_M));
            machine.registry.setBinary(Key, controller + "Mouse11", binding(cross));
        }
    }
}

bool reportsAKeyEvent(LONG key)
{
    return key == 0 || (key & ~0x400000FF) == 0;
}

void play(FuzzInput& input, model::Device& keyboard, HWND window)
{
    PadData record;
    while (!input.empty()) {
        switch (input.byte() % 9) {
        case 0: PADstartPoll(static_cast<int>(input.dword())); break;
        case 1: PADpoll(input.byte()); break;
        case 2: PADreadPort1(&record); break;
        case 3: PADreadPort2(&record); break;
        case 4: keyboard.press(input.byte()); break;
        case 5: keyboard.release(input.byte()); break;
        case 6: FUZZ_REQUIRE(reportsAKeyEvent(PADkeypressed())); break;
        case 7:
            PADclose();
            PADopen(window);
            break;
        default: keyboard.press(DIK_M); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FreshMachine fresh;
    sim::Machine& machine = *fresh;
    FuzzInput input(data, size);
    plantSettings(machine, input);
    machine.ports.driverInstalled = true;
    machine.ports.wireController(0x378);
    sim::LptPins second;
    second.sel = 5;
    machine.ports.wireController(0x378, second, sim::PSXController::Model::Dualshock);
    model::Device& keyboard = machine.input.attachSystemKeyboard();
    const HWND window = machine.desktop.createWindow("emulator");
    machine.desktop.setForeground(window);
    const HINSTANCE module = machine.kernel.loadModule("padOstrakin", model::pluginResources);

    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
    PADinit(1);
    PADinit(2);
    PADopen(window);
    PADopen(window);
    play(input, keyboard, window);
    PADclose();
    PADclose();
    PADshutdown();
    PADshutdown();
    FUZZ_REQUIRE(machine.input.liveObjects() == 0);
    DllMain(module, DLL_PROCESS_DETACH, nullptr);
    return 0;
}
