// An XInput pad in the settings dialog (the FPSE store's, which offers the
// Dualshock and its force-feedback group): its button, trigger and stick
// captured during the countdown, its dead zone listed, and "Test" on each
// motor rumbling the pad for a second.
#include "Config/ConfigFPSE.h"
#include "DIDeviceXInput.h"
#include "DIPSXDevice.h"
#include "FakeFPSEHost.h"
#include "StoredRecords.h"
#include "resources/resource.h"
#include "model/dialogs.h"
#include "model/resources.h"

#include "DirectInputTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Plays a scripted user in the modal settings dialog, with a simulated XInput pad in slot 0 and
// settings kept as text in a fake FPSE host. run() installs the script and opens the dialog; the
// script chooses, clicks and checks while it is up, and the stored records are compared after it
// returns. A click on Add returns only when the capture is over, so the pad's movements are put on
// the simulated clock before the click.
class XInputDialogTest : public DirectInputTest {
protected:
    // This body runs after config is built, so the pad type is there for what config reads from
    // openDialog() on, not for its constructor.
    XInputDialogTest() { host.texts["P1PadType"] = "5"; }
    ~XInputDialogTest() override { machine().kernel.unloadModule(module); }

    // True says that the dialog ran, not that the settings were accepted: leaving with Cancel
    // returns true as well.
    bool run(std::function<void(model::ModalDialog&)> user)
    {
        machine().desktop.setDialogUser(std::move(user));
        config.setDevice(&source);
        return config.openDialog(module);
    }

    sim::XInputPad& pad = machine().xinput.connect(0);
    const GUID padGuid = DIDeviceXInput::slotGuid(0);
    HINSTANCE module = machine().kernel.loadModule("padOstrakin", model::pluginResources);
    // Must stay declared before config, which is built with a pointer to its interface.
    FakeFPSEHost host;
    ConfigFPSE config{&host.hostInterface};
    DIPSXDevice source;
};

TEST_F(XInputDialogTest, AddCapturesThePadsButtonTriggerAndStick)
{
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Cross"));
        machine().clock.at(1500, [&] { pad.press(XINPUT_GAMEPAD_A); });
        dialog.click(IDC_BUTTON_ADD);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"A : XInput Controller 1"}));
        // Back to rest, so that the held button can't be taken for the next capture.
        pad.release(XINPUT_GAMEPAD_A);

        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "L2"));
        // Two pulls within one countdown, to 90 and then 230 of 255, must still leave a single
        // entry.
        machine().clock.at(300, [&] { pad.setTriggers(90, 0); });
        machine().clock.at(2400, [&] { pad.setTriggers(230, 0); });
        dialog.click(IDC_BUTTON_ADD);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Left Trigger + : XInput Controller 1"}));
        EXPECT_EQ(dialog.caption(), "Config");
        pad.setTriggers(0, 0);

        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "LeftStick Y"));
        machine().clock.at(200, [&] { pad.press(XINPUT_GAMEPAD_B); });  // a button binds no stick
        machine().clock.at(900, [&] { pad.moveLeftStick(0, 32767); });
        dialog.click(IDC_BUTTON_ADD);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Left Stick Y : XInput Controller 1"}));
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(host.texts["P1Normal14"], hexText(keyRecord(padGuid, DIJOFS_BUTTON(0))));
    // The 1 belongs to the "+" shown in the list: the trigger is bound in one direction of its
    // axis, while the stick below is bound as a whole axis and stored without it.
    EXPECT_EQ(host.texts["P1Normal08"], hexText(keyRecord(padGuid, DIJOFS_Z, 1)));
    EXPECT_EQ(host.texts["P1Normal20"], hexText(keyRecord(padGuid, DIJOFS_Y)));
}

TEST_F(XInputDialogTest, ThePadHasItsDeadZoneAndSaturation)
{
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_AXIS_DEVICE), Texts({"XInput Controller 1"}));
        EXPECT_EQ(dialog.text(IDC_EDIT_DEADZONE), "500");
        // Without clearing, the typed digits would join the 500 already in the field.
        dialog.clear(IDC_EDIT_DEADZONE);
        dialog.type(IDC_EDIT_DEADZONE, "1200");
        dialog.click(IDC_BUTTON_OK);
    }));
    // Dead zone and saturation share one record, so the untouched saturation of 9500 is written
    // along with the new 1200.
    EXPECT_EQ(host.texts["DIAxisDeadzone&Saturation"], hexText(axisRecord(padGuid, 1200, 9500)));
}

TEST_F(XInputDialogTest, TestRumblesEachMotorForOneSecond)
{
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_FFB_DEVICE), Texts({"XInput Controller 1"}));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_SMALL_MOTOR, "Sine"));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_LARGE_MOTOR, "SawtoothUp"));
        dialog.click(IDC_BUTTON_SMALL_TEST);
        // 30 percent of 65535, rounded down from 19660.5; the large motor below runs at the full
        // 65535. In XInput the right motor is the small one and the left the large one.
        EXPECT_EQ(pad.vibration().wRightMotorSpeed, 19660);
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 0);
        dialog.wait(1000);
        EXPECT_EQ(pad.vibration().wRightMotorSpeed, 0);
        dialog.click(IDC_BUTTON_LARGE_TEST);
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 65535);
        dialog.wait(1000);
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 0);
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(host.texts["P1DIFFB"], hexText(effectRecord(padGuid, GUID_Sine, GUID_SawtoothUp)));
}

TEST_F(XInputDialogTest, AMotorOfNoEffectDoesNotRumble)
{
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        dialog.click(IDC_BUTTON_SMALL_TEST);
        dialog.click(IDC_BUTTON_LARGE_TEST);
        // Counts calls instead of reading speeds, so even a command to set both motors to zero
        // would fail here.
        EXPECT_EQ(machine().xinput.setStateCalls(0), 0u);
        dialog.click(IDCANCEL);
    }));
}

TEST_F(XInputDialogTest, MotorsStopWhenTheDialogCloses)
{
    // 0 stands for closing the window itself, without a button.
    for (int closing : {IDC_BUTTON_OK, IDCANCEL, 0}) {
        EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
            ASSERT_TRUE(dialog.choose(IDC_COMBO_SMALL_MOTOR, "Square"));
            ASSERT_TRUE(dialog.choose(IDC_COMBO_LARGE_MOTOR, "ConstantForce"));
            dialog.click(IDC_BUTTON_SMALL_TEST);
            dialog.click(IDC_BUTTON_LARGE_TEST);
            // No time is waited out after the test clicks, so the rumble is still on when the
            // dialog goes, and it is the closing that must stop it.
            EXPECT_NE(pad.vibration().wLeftMotorSpeed, 0);
            if (closing == 0)
                dialog.close();
            else
                dialog.click(closing);
        }));
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 0) << closing;
        EXPECT_EQ(pad.vibration().wRightMotorSpeed, 0) << closing;
    }
}

}  // namespace
