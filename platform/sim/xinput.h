// The simulated PC's XInput: four slots, each empty or holding a pad that a
// test plugs in and plays like a user would, and the XInput libraries that
// Windows brings, whose XInputGetState and XInputSetState answer from the
// slots as Microsoft documents them. As on Windows, a pad also shows in
// DirectInput, as an HID gamepad whose path holds "IG_", with both triggers
// on one axis and no force feedback.
//
//     sim::XInputPad& pad = sim::machine().xinput.connect(0);
//     pad.press(XINPUT_GAMEPAD_A);
//     pad.setTriggers(255, 0);
//     pad.moveLeftStick(32767, 0);        // fully right
//     pad.vibration().wLeftMotorSpeed;    // what the plugin set
//     sim::machine().xinput.pull(0);
//     sim::machine().xinput.getStateCalls(0);
#pragma once

#include "model/input.h"
#include "win32/xinput.h"

#include <memory>
#include <string>

namespace sim {

class Kernel;

class XInputPad {
public:
    explicit XInputPad(model::Device& twin);

    // --- the user ---
    void press(WORD buttons);
    void release(WORD buttons);
    void setTriggers(BYTE left, BYTE right);
    void moveLeftStick(SHORT x, SHORT y);  // y grows upwards
    void moveRightStick(SHORT x, SHORT y);
    const XINPUT_GAMEPAD& gamepad() const { return pad; }
    // Grows with every change of the state.
    DWORD packet() const { return packetNumber; }

    // --- what the plugin did ---
    // The motor speeds the pad runs at: the last the plugin set.
    const XINPUT_VIBRATION& vibration() const { return speeds; }
    // The pad as DirectInput shows it.
    model::Device& twin() const { return view; }

    // --- for XInput and its libraries ---
    void setVibration(const XINPUT_VIBRATION& vibration);
    // Back to a pad just plugged in: at rest, motors off.
    void plugIn();

private:
    void changed();

    XINPUT_GAMEPAD pad{};
    DWORD packetNumber = 0;
    XINPUT_VIBRATION speeds{};
    model::Device& view;
};

class XInputPads {
public:
    static constexpr DWORD SlotCount = XUSER_MAX_COUNT;
    // The libraries XInput comes in, in the order Windows' versions brought them.
    static const char* const LibraryNames[3];

    // Plugs a pad into a slot (at rest, motors off); plugging the slot's pad
    // back gives it the same DirectInput view.
    XInputPad& connect(DWORD slot);
    void pull(DWORD slot);
    XInputPad* pad(DWORD slot) const;

    // XInputGetState and XInputSetState calls per slot, empty or not.
    unsigned getStateCalls(DWORD slot) const { return slot < SlotCount ? getCalls[slot] : 0; }
    unsigned setStateCalls(DWORD slot) const { return slot < SlotCount ? setCalls[slot] : 0; }

    // Installs the three libraries of XInput with both functions.
    void installLibraries(Kernel& kernel) const;
    // A library of XInput that lacks XInputSetState.
    void installLibraryWithoutSetState(Kernel& kernel, const std::string& name) const;

    void reset();

    // --- the functions of the libraries ---
    DWORD getState(DWORD slot, XINPUT_STATE* state);
    DWORD setState(DWORD slot, const XINPUT_VIBRATION* vibration);

private:
    struct Slot {
        std::unique_ptr<XInputPad> pad;
        bool connected = false;
    };

    Slot slots[SlotCount];
    unsigned getCalls[SlotCount] = {};
    unsigned setCalls[SlotCount] = {};
};

}  // namespace sim
