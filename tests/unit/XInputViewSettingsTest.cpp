// Settings saved before the plugin read Xbox-class pads through XInput bind
// the pad's DirectInput view, which XInput hides now. They keep playing on
// the pad: moved onto its XInput slot where the one view and the one slot
// are certain to be the same pad, otherwise on the view, kept in play while
// something binds it. The store keeps what it holds until the dialog's
// "OK" saves the settings on the slot.
#include "DIDeviceXInput.h"
#include "PluginTest.h"
#include "resources/resource.h"

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class XInputViewSettingsTest : public PluginTest {
protected:
    // Port 1 an analog pad on the view of the pad in slot 0, as the dialog
    // stored it then: Cross on A, L2 and R2 on the triggers' halves of its
    // Z axis, the left stick, both motors' effects and a dead zone.
    void storeSettingsOnTheView()
    {
        storePadType(0, PSX::AnalogPad);
        storeOnView(14, DIJOFS_BUTTON(0));
        storeOnView(8, DIJOFS_Z, 1);
        storeOnView(9, DIJOFS_Z, -1);
        storeOnView(LeftStickXId, DIJOFS_X);
        storeEffects(0, view, GUID_Sine, GUID_ConstantForce);
        machine().registry.setBinary(Key, "DIAxisDeadzone&Saturation", axisRecord(view, 3000, 9500));
    }
    void storeOnView(int id, DWORD dwOfs, LONG dwInfo = 0)
    {
        storeBinding(0, PadConfigType::Normal, id, view, dwOfs, dwInfo);
    }


    // What the store holds, value by value.
    std::vector<std::vector<BYTE>> stored(const std::vector<std::string>& names)
    {
        std::vector<std::vector<BYTE>> values;
        for (const std::string& name : names) {
            const model::Registry::Value* value = machine().registry.value(Key, name);
            values.push_back(value != nullptr ? value->data : std::vector<BYTE>());
        }
        return values;
    }

    // The values those settings are stored in.
    const std::vector<std::string> names = {"P1Normal14", "P1Normal08", "P1Normal09", "P1DIFFB",
                                            "DIAxisDeadzone&Saturation"};
    sim::XInputPad& pad = machine().xinput.connect(0);
    const GUID view = pad.twin().description().instance;
    const GUID slot = DIDeviceXInput::slotGuid(0);
};

TEST_F(XInputViewSettingsTest, SettingsOnTheViewPlayOnThePadsSlot)
{
    storeSettingsOnTheView();
    const auto before = stored(names);
    startPort(0);
    EXPECT_TRUE(machine().kernel.debugStrings().empty()) << machine().kernel.debugStrings().front();
    pad.press(XINPUT_GAMEPAD_A);
    EXPECT_EQ(pressed(read()), CrossBit);
    pad.release(XINPUT_GAMEPAD_A);
    pad.setTriggers(255, 0);
    EXPECT_EQ(pressed(read()), L2Bit);
    pad.setTriggers(0, 255);
    EXPECT_EQ(pressed(read()), R2Bit);
    pad.setTriggers(0, 0);
    // Within the stored dead zone the stick rests; beyond it, it reads.
    pad.moveLeftStick(-8000, 0);
    EXPECT_EQ(read().pad.leftStickX, 0x80);
    pad.moveLeftStick(-32768, 0);
    EXPECT_EQ(read().pad.leftStickX, 0x00);

    // The effects rumble the pad, through XInput.
    poll(1, "01 42 00 40 01 00 00 00 00");
    EXPECT_NE(pad.vibration().wRightMotorSpeed, 0);
    EXPECT_FALSE(pad.twin().acquired()) << "the view is not played";
    EXPECT_EQ(stored(names), before) << "the store keeps the settings as saved";
}

// The view's Z axis whole has no twin on the pad, whose triggers are two
// axes: it stays on the view, which plays beside the slot.
TEST_F(XInputViewSettingsTest, ABindingWithoutATwinOnTheSlotKeepsTheViewInPlay)
{
    storeSettingsOnTheView();
    storeOnView(LeftStickYId, DIJOFS_Z);
    startPort(0);
    pad.setTriggers(255, 0);
    const HostRecord record = read();
    EXPECT_EQ(pressed(record), L2Bit);
    EXPECT_GT(record.pad.leftStickY, 0xC0);
    EXPECT_TRUE(pad.twin().acquired());
    EXPECT_TRUE(machine().kernel.debugStrings().empty());
}

// With two Xbox-class pads plugged in, which view is which slot's pad is not
// certain: the settings play on the view they name, as they did before.
TEST_F(XInputViewSettingsTest, WithTwoPadsTheViewItselfPlays)
{
    sim::XInputPad& other = machine().xinput.connect(1);
    storeSettingsOnTheView();
    startPort(0);
    other.press(XINPUT_GAMEPAD_A);
    EXPECT_EQ(pressed(read()), 0u);
    pad.press(XINPUT_GAMEPAD_A);
    EXPECT_EQ(pressed(read()), CrossBit);
    EXPECT_TRUE(pad.twin().acquired());
    EXPECT_FALSE(other.twin().acquired());
    EXPECT_TRUE(machine().kernel.debugStrings().empty());
}

// The dialog shows the settings of a view it cannot match on that view, and
// lists the view among the game controllers while something binds it.
TEST_F(XInputViewSettingsTest, WithTwoPadsTheDialogShowsTheView)
{
    machine().xinput.connect(1);
    storeSettingsOnTheView();
    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Cross"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Button 0 : Controller (XBOX 360 For Windows)"}));
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_AXIS_DEVICE),
                  Texts({"XInput Controller 1", "XInput Controller 2", "Controller (XBOX 360 For Windows)"}));
        dialog.click(IDC_BUTTON_OK);
    });
    ASSERT_EQ(PADconfigure(), 0);
    EXPECT_EQ(stored({"P1Normal14"}), std::vector<std::vector<BYTE>>{keyRecord(view, DIJOFS_BUTTON(0))});
}

// The pad unplugged: the port opens without its bindings, and says so.
TEST_F(XInputViewSettingsTest, WithThePadPulledTheUserHearsOfItsBindings)
{
    storeSettingsOnTheView();
    machine().xinput.pull(0);
    startPort(0);
    ASSERT_EQ(machine().kernel.debugStrings().size(), 1u);
    EXPECT_NE(machine().kernel.debugStrings()[0].find("opens without the bindings of a device that is not attached"),
              std::string::npos);
}

// The dialog shows the settings on the slot and saves them so on "OK"
// only; "Cancel" leaves the store as it was.
TEST_F(XInputViewSettingsTest, TheDialogSavesTheSettingsOnTheSlotOnlyOnOK)
{
    storeSettingsOnTheView();
    const auto before = stored(names);
    const auto showsTheSlot = [](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Cross"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"A : XInput Controller 1"}));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "R2"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Right Trigger + : XInput Controller 1"}));
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_AXIS_DEVICE), Texts({"XInput Controller 1"}));
        EXPECT_EQ(dialog.text(IDC_EDIT_DEADZONE), "3000");
    };
    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        showsTheSlot(dialog);
        dialog.click(IDCANCEL);
    });
    ASSERT_EQ(PADconfigure(), 0);
    EXPECT_EQ(stored(names), before);

    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        showsTheSlot(dialog);
        dialog.click(IDC_BUTTON_OK);
    });
    ASSERT_EQ(PADconfigure(), 0);
    EXPECT_EQ(stored(names), (std::vector<std::vector<BYTE>>{
                                 keyRecord(slot, DIJOFS_BUTTON(0)), keyRecord(slot, DIJOFS_Z, 1),
                                 keyRecord(slot, DIJOFS_RZ, 1), effectRecord(slot, GUID_Sine, GUID_ConstantForce),
                                 axisRecord(slot, 3000, 9500)}));
}

// A binding that stays on the view shows on it, and "OK" keeps it there.
TEST_F(XInputViewSettingsTest, TheDialogShowsWhatStaysOnTheView)
{
    storeSettingsOnTheView();
    storeOnView(LeftStickYId, DIJOFS_Z);
    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "LeftStick Y"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Z Axis : Controller (XBOX 360 For Windows)"}));
        dialog.click(IDC_BUTTON_OK);
    });
    ASSERT_EQ(PADconfigure(), 0);
    EXPECT_EQ(stored({"P1Normal20", "P1Normal14"}),
              (std::vector<std::vector<BYTE>>{keyRecord(view, DIJOFS_Z), keyRecord(slot, DIJOFS_BUTTON(0))}));
}

}  // namespace
