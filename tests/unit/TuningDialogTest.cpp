// The tuning dialog on the simulated PC, opened with the button beside the
// kind and driven as a user drives it: every control, what "OK" keeps and
// the settings dialog then stores, the live stick views and the motor tests.
#include "Config/ConfigPSEmuPro.h"
#include "Config/TuningValues.h"
#include "DIPSXDevice.h"
#include "PluginTest.h"
#include "TunedControls.h"
#include "resources/resource.h"
#include "model/dialogs.h"
#include "model/resources.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using User = std::function<void(model::ModalDialog&)>;

// A user in front of both dialogs: `settings` for the settings dialog,
// `tuning` for each tuning dialog it opens.
User inFrontOf(User settings, User tuning)
{
    return [settings, tuning](model::ModalDialog& dialog) {
        (dialog.templateId() == IDD_TUNING ? tuning : settings)(dialog);
    };
}

class TuningDialogTest : public DirectInputTest {
protected:
    ~TuningDialogTest() override { machine().kernel.unloadModule(module); }

    bool run(User settings, User tuning)
    {
        machine().desktop.setDialogUser(inFrontOf(std::move(settings), std::move(tuning)));
        config.setDevice(&source);
        return config.openDialog(module);
    }
    // Opens the tuning of the port shown, then presses OK in the settings dialog.
    static User tuneThenOK(int port = 0)
    {
        return [port](model::ModalDialog& dialog) {
            if (port == 1)
                dialog.click(IDC_RADIO_2P);
            dialog.click(IDC_BUTTON_TUNING);
            dialog.click(IDC_BUTTON_OK);
        };
    }

    void storeDword(const std::string& name, DWORD value) { machine().registry.setDword(Key, name, value); }
    void storeBinding(const std::string& name, unsigned device, DWORD dwOfs)
    {
        machine().registry.setBinary(Key, name, keyRecord(model::testGuid(device), dwOfs, 0));
    }
    DWORD storedDword(const std::string& name) { return storedNumber(Key, name); }

    static constexpr const char* Key = ConfigPSEmuPro::RegistryKey;
    model::Device& keyboard = attachKeyboard(1);
    HINSTANCE module = machine().kernel.loadModule("padOstrakin", model::pluginResources);
    ConfigPSEmuPro config;
    DIPSXDevice source;
};

TEST_F(TuningDialogTest, TheTemplateHoldsTheTuningControls)
{
    const model::DialogTemplate* dialog = model::pluginResources.dialog(IDD_TUNING);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->caption, "Tuning");
    EXPECT_STREQ(dialog->fontName, "Terminal");
    std::vector<int> ids;
    for (size_t i = 0; i < dialog->controlCount; ++i) {
        const model::ControlTemplate& control = dialog->controls[i];
        ids.push_back(control.id);
        if (control.id == IDC_VIEW_LEFT_STICK || control.id == IDC_VIEW_RIGHT_STICK) {
            EXPECT_STREQ(control.className, "Static");
            EXPECT_EQ(control.style & SS_TYPEMASK, DWORD(SS_OWNERDRAW));
            EXPECT_EQ(control.cx, control.cy) << "a stick's square";
        }
    }
    for (size_t i = 0; i < TuningValueCount; ++i) {
        if (TuningValues[i].control == 0)
            continue;
        EXPECT_NE(std::find(ids.begin(), ids.end(), TuningValues[i].control), ids.end()) << TuningValues[i].name;
    }
    for (int id = 0; id < 16; ++id)
        EXPECT_NE(std::find(ids.begin(), ids.end(), IDC_CHECK_TURBO + id), ids.end()) << id;
    for (int id : {IDOK, IDCANCEL, IDC_BUTTON_SMALL_STRENGTH_TEST, IDC_BUTTON_LARGE_STRENGTH_TEST})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

// The dialog shows the port's stored tuning and is named after its port.
TEST_F(TuningDialogTest, OpensOnTheTuningOfThePortShown)
{
    storeDword("P2PadType", PSX::Dualshock);
    storeDword("P2StickRScale", 133);
    storeDword("P2TurboButtons", 1u << 14);
    storeDword("P2RumbleSwap", 1);
    int opened = 0;
    EXPECT_TRUE(run(tuneThenOK(1), [&](model::ModalDialog& dialog) {
        ++opened;
        EXPECT_EQ(dialog.caption(), "Tuning 2P");
        EXPECT_EQ(dialog.text(IDC_EDIT_RIGHT_SCALE), "133");
        EXPECT_EQ(dialog.text(IDC_EDIT_LEFT_SCALE), "100");
        EXPECT_EQ(dialog.text(IDC_EDIT_TURBO_RATE), "10");
        EXPECT_TRUE(dialog.checked(IDC_CHECK_TURBO_CROSS));
        EXPECT_FALSE(dialog.checked(IDC_CHECK_TURBO_SQUARE));
        EXPECT_TRUE(dialog.checked(IDC_CHECK_SWAP_MOTORS));
        EXPECT_FALSE(dialog.checked(IDC_CHECK_START_DIGITAL));
        EXPECT_TRUE(dialog.timerRunning(1));
        dialog.click(IDCANCEL);
    }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(storedDword("P2StickRScale"), 133u);
}

// A multitap's slot has a tuning of its own: the dialog opened on slot 1C
// is named after it, shows its values and stores them under "P1C", leaving
// slot A's as they were.
TEST_F(TuningDialogTest, OpensOnTheTuningOfTheSlotShown)
{
    storeDword("P1Multitap", 1);
    storeDword("P1CPadType", PSX::AnalogPad);
    storeDword("P1CStickLDeadZone", 20);
    int opened = 0;
    EXPECT_TRUE(run(
        [](model::ModalDialog& dialog) {
            dialog.click(IDC_RADIO_1C);
            dialog.click(IDC_BUTTON_TUNING);
            dialog.click(IDC_BUTTON_OK);
        },
        [&](model::ModalDialog& dialog) {
            ++opened;
            EXPECT_EQ(dialog.caption(), "Tuning 1C");
            EXPECT_EQ(dialog.text(IDC_EDIT_LEFT_DEADZONE), "20");
            dialog.setText(IDC_EDIT_TURBO_RATE, "25");
            dialog.click(IDOK);
        }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(storedDword("P1CStickLDeadZone"), 20u);
    EXPECT_EQ(storedDword("P1CTurboRate"), 25u);
    EXPECT_EQ(storedDword("P1TurboRate"), 10u);
    EXPECT_EQ(storedDword("P1StickLDeadZone"), 0u);
}

// Every control set, OK, then the settings dialog's OK: each value stored.
TEST_F(TuningDialogTest, EveryControlReachesItsStoredValue)
{
    storeDword("P1PadType", PSX::Dualshock);
    EXPECT_TRUE(run(tuneThenOK(), [](model::ModalDialog& dialog) {
        for (int id : tuned::Ticked)
            dialog.click(id);
        for (const tuned::Typed& field : tuned::Typing) {
            dialog.clear(field.id);
            dialog.type(field.id, field.text);
        }
        dialog.click(IDOK);
    }));
    for (const tuned::Stored& stored : tuned::Values)
        EXPECT_EQ(storedDword(stored.name), stored.value) << stored.name;
    EXPECT_EQ(storedDword("P2TurboRate"), 10u);
}

TEST_F(TuningDialogTest, CancelAndTheCloseBoxKeepNothing)
{
    storeDword("P1PadType", PSX::AnalogPad);
    for (bool closeBox : {false, true}) {
        EXPECT_TRUE(run(tuneThenOK(), [closeBox](model::ModalDialog& dialog) {
            dialog.click(IDC_CHECK_SWAP_MOTORS);
            dialog.type(IDC_EDIT_TURBO_RATE, "5");
            if (closeBox)
                dialog.close();
            else
                dialog.click(IDCANCEL);
            EXPECT_TRUE(dialog.ended());
        }));
        EXPECT_EQ(storedDword("P1RumbleSwap"), 0u);
        EXPECT_EQ(storedDword("P1TurboRate"), 10u);
    }
}

// What the dialog procedure answers: TRUE for what it handles, FALSE for
// what it leaves to the dialog manager, activation among them.
TEST_F(TuningDialogTest, AnswersWhatItHandlesAndNothingElse)
{
    storeDword("P1PadType", PSX::Dualshock);
    DRAWITEMSTRUCT button{};
    button.CtlID = IDOK;
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        INT_PTR answer;
    };
    const Case cases[] = {
        {"activation", WM_ACTIVATE, WA_ACTIVE, 0, FALSE},
        {"stick timer", WM_TIMER, 1, 0, TRUE},
        {"another timer", WM_TIMER, 9, 0, FALSE},
        {"text asked for", WM_GETTEXTLENGTH, 0, 0, FALSE},
        {"drawing of a button", WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&button), FALSE},
        {"number field updating", WM_COMMAND, MAKEWPARAM(IDC_EDIT_TURBO_RATE, EN_UPDATE), 0, TRUE},
        {"switch focused", WM_COMMAND, MAKEWPARAM(IDC_CHECK_SWAP_MOTORS, BN_SETFOCUS), 0, FALSE},
        {"turbo button clicked", WM_COMMAND, MAKEWPARAM(IDC_CHECK_TURBO, BN_CLICKED), 0, TRUE},
        {"stick view clicked", WM_COMMAND, MAKEWPARAM(IDC_VIEW_LEFT_STICK, BN_CLICKED), 0, FALSE},
    };
    EXPECT_TRUE(run(tuneThenOK(), [&](model::ModalDialog& dialog) {
        const DLGPROC procedure = machine().desktop.window(dialog.window())->dialogProc;
        for (const Case& c : cases)
            EXPECT_EQ(procedure(dialog.window(), c.message, c.wParam, c.lParam), c.answer) << c.name;
        EXPECT_FALSE(dialog.ended());
        dialog.click(IDCANCEL);
    }));
}

// A number above its range becomes the most; one below it is not taken, and
// leaving the field shows the setting again.
TEST_F(TuningDialogTest, NumberFieldsKeepToTheirRanges)
{
    storeDword("P1PadType", PSX::Dualshock);
    EXPECT_TRUE(run(tuneThenOK(), [](model::ModalDialog& dialog) {
        dialog.clear(IDC_EDIT_LEFT_SCALE);
        dialog.type(IDC_EDIT_LEFT_SCALE, "250");
        EXPECT_EQ(dialog.text(IDC_EDIT_LEFT_SCALE), "200");
        dialog.clear(IDC_EDIT_RIGHT_SCALE);
        dialog.type(IDC_EDIT_RIGHT_SCALE, "20");
        dialog.click(IDC_CHECK_RIGHT_SQUARE);
        EXPECT_EQ(dialog.text(IDC_EDIT_RIGHT_SCALE), "100");
        dialog.clear(IDC_EDIT_TURBO_RATE);
        dialog.type(IDC_EDIT_TURBO_RATE, "x");
        dialog.click(IDOK);
    }));
    EXPECT_EQ(storedDword("P1StickLScale"), 200u);
    EXPECT_EQ(storedDword("P1StickRScale"), 100u);
    EXPECT_EQ(storedDword("P1TurboRate"), 10u);
}

struct KindCase {
    PSX::PadType kind;
    const char* enabled;  // start mode, D-pad, left stick, right stick, motors, turbo
};

// Each kind offers what it has; a real controller on the parallel port none.
TEST_F(TuningDialogTest, EachKindOffersWhatItHas)
{
    const KindCase cases[] = {
        {PSX::DigitalPad, "011001"}, {PSX::Mouse, "000001"},     {PSX::AnalogJoystick, "111101"},
        {PSX::AnalogPad, "111111"},  {PSX::Dualshock, "111111"}, {PSX::NeGcon, "001001"},
    };
    for (const KindCase& c : cases) {
        storeDword("P1PadType", DWORD(c.kind));
        std::string enabled;
        run(tuneThenOK(), [&](model::ModalDialog& dialog) {
            for (int id : {IDC_CHECK_START_DIGITAL, IDC_CHECK_STICK_DPAD, IDC_EDIT_LEFT_SCALE, IDC_EDIT_RIGHT_SCALE,
                           IDC_BUTTON_LARGE_STRENGTH_TEST, IDC_CHECK_TURBO_UP})
                enabled += dialog.enabled(id) ? '1' : '0';
            dialog.click(IDCANCEL);
        });
        EXPECT_EQ(enabled, c.enabled) << PSX::PadTypeName[c.kind];
    }
    storeDword("P1PadType", PSX::PSXLPT);
    int opened = 0;
    run(tuneThenOK(), [&](model::ModalDialog&) { ++opened; });
    EXPECT_EQ(opened, 0);
}

// The place a stick byte is drawn at across a view of `size` pixels.
LONG placeOf(unsigned char value, LONG size) { return 4 + (size - 9) * value / 255; }

// The highlight's disc of 3 pixels: its middle row, centred on the mark.
bool marksAt(const std::vector<model::Paint>& drawing, int color, LONG x, LONG y)
{
    for (const model::Paint& paint : drawing) {
        if (!paint.frame && paint.color == color && paint.rect.top == y && paint.rect.left == x - 3 &&
            paint.rect.right == x + 4)
            return true;
    }
    return false;
}

// The left stick live as its pad reports it and as the game reads it: with
// a dead zone of 50 % a stick half way left rests; the view draws the dead
// zone's disc, the reported place in grey and the answered one highlighted.
TEST_F(TuningDialogTest, TheStickViewsFollowTheStickLiveWithTheTuning)
{
    model::Device& pad = attachPad(2);
    storeDword("P1PadType", PSX::Dualshock);
    storeBinding("P1Normal19", 2, DIJOFS_X);
    storeDword("P1StickLDeadZone", 50);
    EXPECT_TRUE(run(tuneThenOK(), [&](model::ModalDialog& dialog) {
        const model::Window& view = *dialog.control(IDC_VIEW_LEFT_STICK);
        const LONG size = view.screen.right - view.screen.left;
        std::vector<model::Paint> drawing = dialog.drawing(IDC_VIEW_LEFT_STICK);
        ASSERT_GE(drawing.size(), 2u);
        EXPECT_EQ(drawing[0].rect.right, size);
        EXPECT_EQ(drawing[0].color, COLOR_WINDOW);
        EXPECT_TRUE(drawing[1].frame);
        const LONG centre = placeOf(0x80, size);
        EXPECT_TRUE(marksAt(drawing, COLOR_HIGHLIGHT, centre, centre));
        const unsigned before = view.invalidations;
        pad.moveAxis(DIJOFS_X, -0.4);
        dialog.wait(60);
        EXPECT_GT(view.invalidations, before);
        drawing = dialog.drawing(IDC_VIEW_LEFT_STICK);
        EXPECT_TRUE(marksAt(drawing, COLOR_HIGHLIGHT, centre, centre));
        EXPECT_FALSE(marksAt(drawing, COLOR_GRAYTEXT, centre, centre));
        pad.moveAxis(DIJOFS_X, -1.0);
        dialog.wait(60);
        drawing = dialog.drawing(IDC_VIEW_LEFT_STICK);
        EXPECT_TRUE(marksAt(drawing, COLOR_HIGHLIGHT, placeOf(0x00, size), centre));
        EXPECT_TRUE(marksAt(drawing, COLOR_GRAYTEXT, placeOf(0x00, size), centre));
        // The dead zone's disc: a quarter of the square's width wide each way.
        bool disc = false;
        for (const model::Paint& paint : drawing)
            disc = disc || (paint.color == COLOR_BTNFACE && paint.rect.top == centre && paint.rect.right - paint.rect.left > size / 2 - 12);
        EXPECT_TRUE(disc);
        // Inverting X turns the answer to the other end at once.
        dialog.click(IDC_CHECK_LEFT_INVERT_X);
        drawing = dialog.drawing(IDC_VIEW_LEFT_STICK);
        EXPECT_TRUE(marksAt(drawing, COLOR_HIGHLIGHT, placeOf(0xFF, size), centre));
        dialog.click(IDCANCEL);
    }));
}

// Each motor's test plays on every device the controller has effects for,
// at the strength set, for a second.
TEST_F(TuningDialogTest, EachMotorsTestPlaysAtItsStrengthForASecond)
{
    model::Device& pad = attachPad(2, true);
    storeDword("P1PadType", PSX::Dualshock);
    machine().registry.setBinary(Key, "P1DIFFB", effectRecord(model::testGuid(2), GUID_Sine, GUID_ConstantForce));
    EXPECT_TRUE(run(tuneThenOK(), [&](model::ModalDialog& dialog) {
        dialog.clear(IDC_EDIT_SMALL_STRENGTH);
        dialog.type(IDC_EDIT_SMALL_STRENGTH, "200");
        dialog.clear(IDC_EDIT_LARGE_STRENGTH);
        dialog.type(IDC_EDIT_LARGE_STRENGTH, "50");
        dialog.click(IDC_BUTTON_SMALL_STRENGTH_TEST);
        dialog.click(IDC_BUTTON_LARGE_STRENGTH_TEST);
        const auto live = [&](const GUID& kind) -> const model::Effect* {
            for (const auto& effect : pad.effects()) {
                if (!effect->released && effect->type == kind)
                    return effect.get();
            }
            return nullptr;
        };
        ASSERT_NE(live(GUID_Sine), nullptr);
        ASSERT_NE(live(GUID_ConstantForce), nullptr);
        EXPECT_EQ(live(GUID_Sine)->gain(), 6000u);
        EXPECT_TRUE(live(GUID_Sine)->playing());
        EXPECT_EQ(live(GUID_ConstantForce)->gain(), 5000u);
        EXPECT_TRUE(live(GUID_ConstantForce)->playing());
        dialog.wait(1100);
        EXPECT_FALSE(live(GUID_Sine)->playing());
        EXPECT_FALSE(live(GUID_ConstantForce)->playing());
        // Swapped, the small motor's test plays the large motor's effect.
        dialog.click(IDC_CHECK_SWAP_MOTORS);
        dialog.click(IDC_BUTTON_SMALL_STRENGTH_TEST);
        ASSERT_NE(live(GUID_ConstantForce), nullptr);
        EXPECT_TRUE(live(GUID_ConstantForce)->playing());
        EXPECT_EQ(live(GUID_ConstantForce)->gain(), 6000u);
        EXPECT_FALSE(live(GUID_Sine)->playing());
        dialog.click(IDOK);
    }));
    EXPECT_EQ(storedDword("P1RumbleSmall"), 200u);
    EXPECT_EQ(storedDword("P1RumbleSwap"), 1u);
}

// The tuning dialog reads the devices for its own window while it runs;
// back in the settings dialog, a key is captured for that one again.
TEST_F(TuningDialogTest, TheSettingsDialogCapturesAgainOnceTheTuningCloses)
{
    storeDword("P1PadType", PSX::DigitalPad);
    EXPECT_TRUE(run(
        [&](model::ModalDialog& dialog) {
            dialog.click(IDC_BUTTON_TUNING);
            machine().clock.at(1000, [&] { keyboard.press(DIK_Z); });
            dialog.click(IDC_BUTTON_ADD);
            keyboard.release(DIK_Z);
            dialog.click(IDC_BUTTON_OK);
        },
        [](model::ModalDialog& dialog) { dialog.click(IDOK); }));
    const model::Registry::Value* up = machine().registry.value(Key, "P1Normal04");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->data, keyRecord(model::testGuid(1), DIK_Z, 0));
}

}  // namespace
