// Fixture for the DirectInput classes: a simulated PC with the emulator's
// window in front, and helpers to plug in devices.
#pragma once

#include "SimTest.h"

#include "platform.h"

class DirectInputTest : public SimTest {
protected:
    DirectInputTest() { machine().desktop.setForeground(window); }

    sim::Device& attachKeyboard(unsigned n)
    {
        return machine().input.attach(sim::DeviceSpec::keyboard(sim::testGuid(n), "Keyboard " + std::to_string(n)));
    }
    sim::Device& attachMouse(unsigned n)
    {
        return machine().input.attach(sim::DeviceSpec::mouse(sim::testGuid(n), "Mouse " + std::to_string(n)));
    }
    sim::Device& attachPad(unsigned n, bool forceFeedback = false)
    {
        sim::DeviceSpec setup =
            sim::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, sim::testGuid(n), "Pad " + std::to_string(n));
        setup.axes = sim::AllAxes;
        setup.povs = 4;
        setup.buttons = 32;
        setup.forceFeedback = forceFeedback;
        return machine().input.attach(setup);
    }

    // Lets the simulated time pass.
    void wait(DWORD ms) { machine().clock.advance(ms); }

    HWND window = machine().desktop.createWindow("emulator");
    HINSTANCE instance = machine().kernel.loadModule("padOstrakin");
};
