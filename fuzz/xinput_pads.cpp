// XInput pads as the input source reads them, under any state XInput may
// report, any bindings the settings may hold, any dead zone and saturation,
// any motor commands, pads pulled and plugged back, and key captures.
//
// The input: the dead zone and saturation (two words), the number of
// bindings (a byte) and each binding (identifier byte, object dword, info
// dword); then operations, a byte each with their own fields:
//   0  a new state: buttons (word), triggers (two bytes), sticks (four words)
//   1  the pad pulled        2  plugged back      3  time passes (byte x 10 ms)
//   4  small motor (byte)    5  large motor (byte)
//   6  effect kinds: small and large, each a byte choosing a kind or none
//   7  a key capture (byte: its kind)
// After each, the input source is read: a pad at rest or pulled presses no
// button and leaves every stick at rest, as long as every binding names an
// axis or hat by its own offset (one between two of them reads parts of both).
#include "DIDeviceXInput.h"
#include "DIPSXDevice.h"
#include "FreshMachine.h"
#include "FuzzInput.h"

#include <iterator>

namespace {

const GUID* const effectKinds[] = {&GUID_ConstantForce, &GUID_Square,     &GUID_Sine,
                                   &GUID_Triangle,      &GUID_SawtoothUp, &GUID_SawtoothDown};

GUID kindOf(uint8_t choice)
{
    return choice < std::size(effectKinds) ? *effectKinds[choice] : GUID{choice, 0, 0, {}};
}

struct Read {
    unsigned char buttons1, buttons2, sticks[4];
    bool modeChange;
};

Read readAll(DIPSXDevice& source)
{
    source.Poll();
    return Read{source.getButtonData1(),
                source.getButtonData2(),
                {source.getRightStickX(), source.getRightStickY(), source.getLeftStickX(), source.getLeftStickY()},
                source.isModeChange()};
}

void expectAtRest(const Read& read)
{
    FUZZ_REQUIRE(read.buttons1 == 0xFF && read.buttons2 == 0xFF && !read.modeChange);
    for (unsigned char stick : read.sticks)
        FUZZ_REQUIRE(stick == 0x80);
}

void newState(sim::XInputPad& pad, FuzzInput& input)
{
    pad.release(0xFFFF);
    pad.press(input.word());
    const uint8_t left = input.byte();
    pad.setTriggers(left, input.byte());
    const SHORT lx = static_cast<SHORT>(input.word());
    pad.moveLeftStick(lx, static_cast<SHORT>(input.word()));
    const SHORT rx = static_cast<SHORT>(input.word());
    pad.moveRightStick(rx, static_cast<SHORT>(input.word()));
}

bool atRest(const XINPUT_GAMEPAD& state)
{
    return state.wButtons == 0 && state.bLeftTrigger == 0 && state.bRightTrigger == 0 && state.sThumbLX == 0 &&
           state.sThumbLY == 0 && state.sThumbRX == 0 && state.sThumbRY == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FreshMachine machine;
    FuzzInput input(data, size);
    HWND window = machine->desktop.createWindow("emulator");
    machine->desktop.setForeground(window);
    HINSTANCE instance = machine->kernel.loadModule("padOstrakin");
    sim::XInputPad* pad = &machine->xinput.connect(0);
    const GUID guid = DIDeviceXInput::slotGuid(0);

    DIPSXDevice source;
    FUZZ_REQUIRE(source.init(instance));
    const DWORD deadzone = input.word();
    const DWORD saturation = input.word();
    source.addDIAxisDataConfig({DIAxisData{guid, deadzone, saturation, nullptr}});
    const uint8_t bindings = input.byte() % 32;
    bool aligned = true;
    for (uint8_t i = 0; i < bindings; ++i) {
        const int id = input.byte() % BindingIdCount;
        const DWORD dwOfs = input.dword();
        aligned = aligned && (dwOfs % 4 == 0 || dwOfs >= DIJOFS_BUTTON(0));
        source.addKeyConfig(id, DeviceKeyConfig{KeyConfigTag, guid, {{dwOfs, LONG(input.dword())}}});
    }
    source.addKeyConfig(0, DeviceKeyConfig{KeyConfigTag, guid, {{DWORD(DIJOFS_BUTTON(0)), 0}}});
    const bool opened = source.open(window);
    FUZZ_REQUIRE(opened == (deadzone < saturation && saturation <= 10000));
    if (!opened)
        return 0;
    bool connected = true;
    while (!input.empty()) {
        switch (input.byte() % 8) {
        case 0:
            if (connected)
                newState(*pad, input);
            break;
        case 1:
            machine->xinput.pull(0);
            connected = false;
            break;
        case 2:
            pad = &machine->xinput.connect(0);
            connected = true;
            break;
        case 3:
            machine->clock.advance(input.byte() * 10u);
            break;
        case 4:
            source.SmallVibration(input.byte());
            break;
        case 5:
            source.LargeVibration(input.byte());
            break;
        case 6: {
            const GUID small = kindOf(input.byte());
            source.addSmallVibrationConfig(VibrationConfig{guid, small, kindOf(input.byte()), nullptr});
            source.addLargeVibrationConfig(VibrationConfig{guid, small, kindOf(input.byte()), nullptr});
            break;
        }
        default: {
            KeyConfig captured{};
            if (source.PollKeyConfigInit())
                source.PollKeyConfig(input.byte() % 2, captured);
            source.PollKeyConfigTerm();
            break;
        }
        }
        const Read read = readAll(source);
        if (aligned && (!connected || atRest(pad->gamepad())))
            expectAtRest(read);
    }
    source.close();
    if (connected) {
        FUZZ_REQUIRE(pad->vibration().wLeftMotorSpeed == 0 && pad->vibration().wRightMotorSpeed == 0);
    }
    return 0;
}
