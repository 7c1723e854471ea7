// Fixture for the DirectInput classes: a simulated PC with the emulator's
// window in front, and helpers to plug in devices.
#pragma once

#include "SimTest.h"

#include "DInput.h"
#include "platform.h"

#include <memory>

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

// A force-feedback pad set up as for play: its motors tuned, effects made
// (Sine on the small motor, ConstantForce on the large), opened, read once.
class ForceFeedbackPadTest : public DirectInputTest {
protected:
    void start(const MotorTuning& tuning = {})
    {
        ASSERT_TRUE(dInput->init(instance));
        device().setMotorTuning(tuning);
        ASSERT_TRUE(device().setSmallVibrationType(GUID_Sine));
        ASSERT_TRUE(device().setLargeVibrationType(GUID_ConstantForce));
        dInput->selectAllDIDevice();
        ASSERT_TRUE(dInput->open(window));
        ASSERT_TRUE(device().Poll());
    }

    DIDevice& device() { return *dInput->getDIDevicePointer(model::testGuid(1)); }
    const model::Effect& smallEffect() const { return *pad.effects()[0]; }
    const model::Effect& largeEffect() const { return *pad.effects()[1]; }

    model::Device& pad = attachPad(1, true);
    std::unique_ptr<DInput> dInput = std::make_unique<DInput>();
};
