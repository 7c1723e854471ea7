// Fixture for the DirectInput classes: a simulated PC with the emulator's
// window in front, and helpers to plug in devices.
#pragma once

#include "SimTest.h"

#include "platform.h"

class DirectInputTest : public SimTest {
protected:
    DirectInputTest() { machine().desktop.setForeground(window); }

    model::Device& attachKeyboard(unsigned n)
    {
        return machine().input.attach(model::DeviceSpec::keyboard(model::testGuid(n), "Keyboard " + std::to_string(n)));
    }
    model::Device& attachMouse(unsigned n)
    {
        return machine().input.attach(model::DeviceSpec::mouse(model::testGuid(n), "Mouse " + std::to_string(n)));
    }
    model::Device& attachPad(unsigned n, bool forceFeedback = false)
    {
        model::DeviceSpec setup =
            model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(n), "Pad " + std::to_string(n));
        setup.axes = model::AllAxes;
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
