// The plugin's joypad on the simulated PC's DirectInput, on the cases that
// the checks under Wine pin for a game controller that is not Xbox-class.
#include "DIDeviceJoypad.h"
#include "DInput.h"
#include "JoystickChecks.h"

#include "BindingChecks.h"
#include "DirectInputTest.h"

namespace {

// Attaches one simulated joystick, binds four identifiers from 4 up to its hat, and opens it
// through DInput. The pad pointer is the simulated hardware and joypad is the plugin's view of the
// same device: the tests set raw values on the first, call Poll on the second and only then
// compare the reported state. The expected values come from the case tables in JoystickChecks.h.
constexpr int UpId = 4;

class JoystickChecksTest : public DirectInputTest {
protected:
    void SetUp() override
    {
        model::DeviceSpec setup =
            model::DeviceSpec::gameController(DI8DEVTYPE_JOYSTICK, model::testGuid(1), "Ostrakin Test Pad");
        setup.axes = 0xF;
        setup.buttons = joystick::ButtonCount;
        setup.povs = 1;
        pad = &machine().input.attach(setup);
        ASSERT_TRUE(dInput.init(instance));
        joypad = dynamic_cast<DIDeviceJoypad*>(dInput.getDIDevicePointer(model::testGuid(1)));
        ASSERT_NE(joypad, nullptr);
        // Identifiers 4 to 7 get the hat angles 0, 9000, 18000 and 27000, in hundredths of a
        // degree: north, east, south, west. The pressed array in the hat test relies on this
        // order.
        for (int direction = 0; direction < 4; ++direction)
            joypad->setButtonAndAxis(0, UpId + direction, DIJOFS_POV(0), direction * 9000);
        dInput.selectAllDIDevice();
        ASSERT_TRUE(dInput.open(window));
    }

    const DIJOYSTATE& state() { return *static_cast<const DIJOYSTATE*>(joypad->getDeviceState()); }

    model::Device* pad = nullptr;
    DInput dInput;
    DIDeviceJoypad* joypad = nullptr;
};

TEST_F(JoystickChecksTest, AxesReportThroughTheDeadZoneAndSaturation)
{
    for (const joystick::AxisCase& c : joystick::axisCases()) {
        ASSERT_TRUE(joypad->setAxesRange(c.deadzone, c.saturation));
        // Case positions are signed around 0 while the raw axis counts from 0, so -32768 becomes
        // raw 0 and 0 becomes raw 32768.
        for (DWORD axis : joystick::AxisOffsets)
            pad->setAxisRaw(axis, c.position + 32768);
        ASSERT_TRUE(joypad->Poll());
        const LONG reported[] = {state().lX, state().lY, state().lZ, state().lRx};
        for (LONG value : reported)
            EXPECT_EQ(value, c.reported) << c.deadzone << "/" << c.saturation << " at " << c.position;
    }
}

TEST_F(JoystickChecksTest, TheHatReportsItsAngleAndPressesItsDirections)
{
    for (const joystick::HatCase& c : joystick::hatCases()) {
        pad->setPov(0, c.angle);
        ASSERT_TRUE(joypad->Poll());
        EXPECT_EQ(state().rgdwPOV[0], c.angle);
        const bool pressed[] = {c.north, c.east, c.south, c.west};
        for (int direction = 0; direction < 4; ++direction)
            EXPECT_EQ(checkButtonAndAxis(*joypad, 0, UpId + direction), pressed[direction] ? 1 : 0)
                << c.angle << " direction " << direction;
    }
}

TEST_F(JoystickChecksTest, EachButtonReportsItself)
{
    for (unsigned button = 0; button < joystick::ButtonCount; ++button) {
        pad->press(DIJOFS_BUTTON(button));
        ASSERT_TRUE(joypad->Poll());
        // Looks at the released buttons too, so a press that also shows up at another index fails.
        for (unsigned other = 0; other < joystick::ButtonCount; ++other)
            EXPECT_EQ(state().rgbButtons[other], other == button ? 0x80 : 0) << button << " " << other;
        // Without the release, the next round would find two buttons down.
        pad->release(DIJOFS_BUTTON(button));
    }
}

TEST_F(JoystickChecksTest, ObjectsHaveDirectInputsNames)
{
    for (const joystick::NameCase& c : joystick::nameCases())
        EXPECT_EQ(joypad->getObjectName(c.dwOfs), c.name) << c.dwOfs;
}

}  // namespace
