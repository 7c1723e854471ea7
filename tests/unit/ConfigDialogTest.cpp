// The settings dialog on the simulated PC, driven through its controls as a
// user drives it, with the settings it reads and writes in the host's store.
#include "Config/ConfigFPSE.h"
#include "Config/ConfigPSEmuPro.h"
#include "DIPSXDevice.h"
#include "FakeFPSEHost.h"
#include "FakePSXDevice.h"
#include "GoldenSettings.h"
#include "HeapCounter.h"
#include "PluginTest.h"
#include "StoredRecords.h"
#include "StoredValueNames.h"
#include "resources/resource.h"
#include "model/dialogs.h"
#include "model/resources.h"

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using User = std::function<void(model::ModalDialog&)>;
using Texts = std::vector<std::string>;

const Texts NormalKeys = {"UP",          "RIGHT",       "BOTTOM",       "LEFT",        "Triangle",   "Circle",
                          "Cross",       "Square",      "L1",           "R1",          "L2",         "R2",
                          "L3",          "R3",          "SELECT",       "START",       "LeftStick X", "LeftStick Y",
                          "RightStick X", "RightStick Y", "Mode Change", "LeftStick Left", "LeftStick Right",
                          "LeftStick Up", "LeftStick Down", "RightStick Left", "RightStick Right", "RightStick Up",
                          "RightStick Down"};
const Texts MouseKeys = {"Left Button", "Right Button", "X Axis", "Y Axis"};
const Texts AllKinds = {"PSXLPT", "DigitalPad", "Mouse", "AnalogJoystick", "AnalogPad", "Dualshock", "NeGcon"};
const Texts Effects = {"(None)", "ConstantForce", "Square", "Sine", "Triangle", "SawtoothUp", "SawtoothDown"};

// The groups the controller kind switches, by their first and last control.
struct Group {
    const char* name;
    int first;
    int last;
};
const Group KeyConfigGroup = {"Key Config", IDC_GROUP_KEYCONFIG, IDC_LIST_KEY};
const Group DIAxisGroup = {"DirectInput Axis", IDC_GROUP_DI_AXIS, IDC_EDIT_SATURATION};
const Group DIFFBGroup = {"DirectInput ForceFeedback", IDC_GROUP_DI_FFB, IDC_BUTTON_LARGE_TEST};
const Group LPTGroup = {"PSXLPT", IDC_GROUP_PSXLPT, IDC_EDIT_WAIT};
const Group Groups[] = {KeyConfigGroup, DIAxisGroup, DIFFBGroup, LPTGroup};

// Which groups are enabled, in the order of Groups: every control of a group
// must agree, or the group counts as mixed.
std::string enabledGroups(const model::ModalDialog& dialog)
{
    std::string state;
    for (const Group& group : Groups) {
        int enabled = 0;
        for (int id = group.first; id <= group.last; ++id)
            enabled += dialog.enabled(id) ? 1 : 0;
        const int count = group.last - group.first + 1;
        state += enabled == count ? '1' : enabled == 0 ? '0' : '?';
    }
    return state;
}

// An input source with chosen devices that records what the dialog asks of it.
class RecordingSource : public FakePSXDevice {
public:
    bool initConfigResult = true;
    bool termConfigResult = true;
    int initConfigCalls = 0;
    int termConfigCalls = 0;
    std::vector<std::string> calls;
    // Key capture: whether it can start, and what every poll answers (a
    // captured poll yields X on device 1).
    bool captureStarts = true;
    int captureAnswer = 0;
    int capturePolls = 0;
    int captureEnds = 0;

    // A call that fails with an exception: "initConfig", "PollKeyConfigInit".
    std::string throwing;

    bool PollKeyConfigInit() override
    {
        throwIf("PollKeyConfigInit");
        return captureStarts;
    }
    bool PollKeyConfigTerm() override
    {
        ++captureEnds;
        return true;
    }
    int PollKeyConfigButton(KeyConfig& result) override
    {
        ++capturePolls;
        if (captureAnswer > 0) {
            result.guid = filledGuid(1);
            result.keyData = PSX::KeyData{DIK_X, 0};
        }
        return captureAnswer;
    }

    bool initConfig(HINSTANCE&, HWND) override
    {
        ++initConfigCalls;
        throwIf("initConfig");
        return initConfigResult;
    }
    bool termConfig() override
    {
        ++termConfigCalls;
        return termConfigResult;
    }
    bool addSmallVibrationConfig(const VibrationConfig& config) override
    {
        calls.push_back("small effect of " + deviceOf(config.guid));
        return true;
    }
    bool addLargeVibrationConfig(const VibrationConfig& config) override
    {
        calls.push_back("large effect of " + deviceOf(config.guid));
        return true;
    }
    void SmallVibration(unsigned char value) override { calls.push_back("small all " + std::to_string(value)); }
    void LargeVibration(unsigned char value) override { calls.push_back("large all " + std::to_string(value)); }
    void SmallVibration(const GUID& device, unsigned char value) override
    {
        calls.push_back("small " + deviceOf(device) + " " + std::to_string(value));
    }
    void LargeVibration(const GUID& device, unsigned char value) override
    {
        calls.push_back("large " + deviceOf(device) + " " + std::to_string(value));
    }

    // A force-feedback device named "FFB n" whose GUID is filled with n.
    void addForceFeedbackDevice(BYTE n)
    {
        names.push_back("FFB " + std::to_string(n));
        present.push_back(filledGuid(n));
        forceFeedbackDevices.push_back(VibrationConfig{filledGuid(n), GUID{}, GUID{}, nullptr});
        for (size_t i = 0; i < forceFeedbackDevices.size(); ++i)
            forceFeedbackDevices[i].name = names[i].c_str();
    }

private:
    void throwIf(const char* call) const
    {
        if (throwing == call)
            throw std::bad_alloc();
    }
    static std::string deviceOf(const GUID& guid) { return std::to_string(reinterpret_cast<const BYTE*>(&guid)[0]); }

    std::vector<std::string> names;
};

class ConfigDialogTest : public DirectInputTest {
protected:
    ~ConfigDialogTest() override { machine().kernel.unloadModule(module); }

    // A PC always has its keyboard.
    model::Device& keyboard = attachKeyboard(1);

    // Runs the dialog of `config` on `source` with the scripted user.
    bool run(Config& config, PSXDevice& source, User user)
    {
        machine().desktop.setDialogUser(std::move(user));
        config.setDevice(&source);
        return config.openDialog(module);
    }
    // The PSEmu Pro store on the real DirectInput source.
    bool run(User user) { return run(registryConfig, directInput, std::move(user)); }

    INT_PTR lastResult() { return machine().desktop.dialogsShown().back().result; }

    void storeDword(const std::string& name, DWORD value) { machine().registry.setDword(Key, name, value); }
    void storeBinary(const std::string& name, const std::vector<BYTE>& data)
    {
        machine().registry.setBinary(Key, name, data);
    }
    const model::Registry::Value* stored(const std::string& name) { return machine().registry.value(Key, name); }
    DWORD storedDword(const std::string& name) { return storedNumber(Key, name); }
    std::vector<BYTE> storedBinary(const std::string& name)
    {
        const model::Registry::Value* value = stored(name);
        return value != nullptr ? value->data : std::vector<BYTE>{1, 2, 3};
    }
    size_t storedCount() { return machine().registry.valueNames(Key).size(); }

    static constexpr const char* Key = ConfigPSEmuPro::RegistryKey;
    HINSTANCE module = machine().kernel.loadModule("padOstrakin", model::pluginResources);
    ConfigPSEmuPro registryConfig;
    DIPSXDevice directInput;
};

TEST_F(ConfigDialogTest, TemplateComesFromTheResourceScript)
{
    const model::DialogTemplate* dialog = model::pluginResources.dialog(IDD_CONFIG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->caption, "Config");
    EXPECT_STREQ(dialog->fontName, "Terminal");
    EXPECT_EQ(dialog->pointSize, 10);
    EXPECT_EQ(dialog->style, 0x80C800C0u);
    EXPECT_EQ(std::vector<int>({dialog->x, dialog->y, dialog->cx, dialog->cy}), std::vector<int>({2, 13, 400, 262}));
    // Every control, in template order.
    struct Row {
        int id;
        const char* className;
        const char* text;
        DWORD style;
        std::vector<int> position;
    };
    const Row rows[] = {
        {IDC_BUTTON_OK, "Button", "OK", 0x50012001u, {298, 236, 38, 20}},
        {IDCANCEL, "Button", "Cancel", 0x50012000u, {346, 236, 38, 20}},
        {IDC_GROUP_PORT, "Button", "Port", 0x50000007u, {5, 4, 91, 58}},
        {IDC_RADIO_1P, "Button", "1P", 0x50012009u, {9, 14, 21, 10}},
        {IDC_RADIO_2P, "Button", "2P", 0x50012009u, {9, 26, 21, 10}},
        {IDC_GROUP_PADTYPE, "Button", "Pad Type", 0x50000007u, {5, 66, 91, 35}},
        {IDC_COMBO_PADTYPE, "ComboBox", "", 0x50010403u, {10, 81, 68, 12}},
        {IDC_GROUP_PSXLPT, "Button", "PSXLPT", 0x50000007u, {5, 105, 91, 148}},
        {IDC_STATIC_LPT_PORT, "Static", "Port:", 0x50020002u, {16, 120, 22, 10}},
        {IDC_COMBO_LPT_PORT, "ComboBox", "", 0x50010403u, {42, 120, 43, 12}},
        {IDC_STATIC_PSXPAD, "Static", "PSX Pad", 0x50001001u, {16, 144, 38, 10}},
        {IDC_STATIC_DB25, "Static", "DB25", 0x50001001u, {64, 144, 27, 10}},
        {IDC_STATIC_PIN1, "Static", "PSX pin 1", 0x50020001u, {16, 159, 38, 10}},
        {IDC_STATIC_DAT, "Static", "(DAT)", 0x50020001u, {16, 169, 38, 10}},
        {IDC_COMBO_DAT, "ComboBox", "", 0x50010403u, {64, 159, 27, 12}},
        {IDC_STATIC_PIN6, "Static", "PSX pin 6", 0x50020001u, {16, 184, 38, 10}},
        {IDC_STATIC_SEL, "Static", "(SEL)", 0x50020001u, {16, 194, 38, 10}},
        {IDC_COMBO_SEL, "ComboBox", "", 0x50010403u, {64, 184, 27, 12}},
        {IDC_STATIC_PIN9, "Static", "PSX pin 9", 0x50020001u, {16, 208, 38, 10}},
        {IDC_STATIC_ACK, "Static", "(ACK)", 0x50020001u, {16, 218, 38, 10}},
        {IDC_COMBO_ACK, "ComboBox", "", 0x50010403u, {64, 208, 27, 12}},
        {IDC_STATIC_WAIT, "Static", "Wait[0-100]:", 0x50020002u, {10, 238, 48, 10}},
        {IDC_EDIT_WAIT, "Edit", "", 0x50810102u, {64, 238, 27, 11}},
        {IDC_GROUP_KEYCONFIG, "Button", "Key Config", 0x50000007u, {101, 4, 294, 84}},
        {IDC_COMBO_KEY, "ComboBox", "", 0x50010403u, {106, 19, 75, 12}},
        {IDC_BUTTON_ADD, "Button", "Add", 0x50012000u, {192, 19, 32, 15}},
        {IDC_BUTTON_DELETE, "Button", "Delete", 0x50012000u, {234, 19, 32, 15}},
        {IDC_LIST_KEY, "ListBox", "", 0x50A10009u, {106, 39, 283, 44}},
        {IDC_GROUP_DI_AXIS, "Button", "DirectInput Axis", 0x50000007u, {101, 98, 294, 49}},
        {IDC_STATIC_DI_AXIS_DEVICE, "Static", "Device:", 0x50020002u, {106, 113, 32, 10}},
        {IDC_COMBO_DI_AXIS_DEVICE, "ComboBox", "", 0x50010403u, {144, 113, 246, 12}},
        {IDC_STATIC_DEADZONE, "Static", "DeadZone[0-10000]:", 0x50020002u, {112, 132, 80, 10}},
        {IDC_EDIT_DEADZONE, "Edit", "", 0x50810102u, {197, 132, 38, 11}},
        {IDC_STATIC_SATURATION, "Static", "Saturation[0-10000]:", 0x50020002u, {250, 132, 86, 10}},
        {IDC_EDIT_SATURATION, "Edit", "", 0x50810102u, {341, 132, 38, 11}},
        {IDC_GROUP_DI_FFB, "Button", "DirectInput ForceFeedback", 0x50000007u, {101, 152, 294, 74}},
        {IDC_STATIC_DI_FFB_DEVICE, "Static", "Device:", 0x50020002u, {106, 167, 32, 10}},
        {IDC_COMBO_DI_FFB_DEVICE, "ComboBox", "", 0x50010403u, {144, 167, 246, 12}},
        {IDC_STATIC_SMALL_MOTOR, "Static", "Small Motor:", 0x50020002u, {176, 187, 48, 10}},
        {IDC_COMBO_SMALL_MOTOR, "ComboBox", "", 0x50010403u, {229, 187, 107, 12}},
        {IDC_BUTTON_SMALL_TEST, "Button", "Test", 0x50012000u, {341, 187, 27, 15}},
        {IDC_STATIC_LARGE_MOTOR, "Static", "Large Motor:", 0x50020002u, {176, 206, 48, 10}},
        {IDC_COMBO_LARGE_MOTOR, "ComboBox", "", 0x50010403u, {229, 206, 107, 12}},
        {IDC_BUTTON_LARGE_TEST, "Button", "Test", 0x50012000u, {341, 206, 27, 15}},
        {IDC_COMBO_AUTO_DEVICE, "ComboBox", "", 0x50010403u, {274, 19, 76, 12}},
        {IDC_BUTTON_AUTO, "Button", "Auto", 0x50012000u, {355, 19, 34, 15}},
        {IDC_RADIO_1B, "Button", "1B", 0x50012009u, {30, 14, 21, 10}},
        {IDC_RADIO_1C, "Button", "1C", 0x50012009u, {51, 14, 21, 10}},
        {IDC_RADIO_1D, "Button", "1D", 0x50012009u, {72, 14, 21, 10}},
        {IDC_RADIO_2B, "Button", "2B", 0x50012009u, {30, 26, 21, 10}},
        {IDC_RADIO_2C, "Button", "2C", 0x50012009u, {51, 26, 21, 10}},
        {IDC_RADIO_2D, "Button", "2D", 0x50012009u, {72, 26, 21, 10}},
        {IDC_CHECK_MULTITAP_1P, "Button", "Multitap on 1P", 0x50012003u, {9, 38, 82, 10}},
        {IDC_CHECK_MULTITAP_2P, "Button", "Multitap on 2P", 0x50012003u, {9, 49, 82, 10}},
        {IDC_BUTTON_TUNING, "Button", "...", 0x50012000u, {80, 80, 13, 13}},
    };
    ASSERT_EQ(dialog->controlCount, std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const model::ControlTemplate& control = dialog->controls[i];
        EXPECT_EQ(control.id, row.id) << "control " << i;
        // OK is 1003, Cancel 2, and the others number on from 1004.
        EXPECT_EQ(row.id, i == 0 ? 1003 : i == 1 ? 2 : 1002 + int(i)) << "control " << i;
        EXPECT_STREQ(control.className, row.className) << row.id;
        EXPECT_STREQ(control.text, row.text) << row.id;
        EXPECT_EQ(control.style, row.style) << row.id;
        EXPECT_EQ(std::vector<int>({control.x, control.y, control.cx, control.cy}), row.position) << row.id;
    }
}

TEST_F(ConfigDialogTest, OpensOnTheFirstPortAndSwitchesPortsWithoutLosingEdits)
{
    storeDword("P1PadType", PSX::AnalogPad);
    storeDword("P2PadType", PSX::Mouse);
    storeDword("P2PSXLPTWait", 9);
    const auto user = [&](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.caption(), "Config");
        EXPECT_TRUE(dialog.checked(IDC_RADIO_1P));
        EXPECT_FALSE(dialog.checked(IDC_RADIO_2P));
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "AnalogPad");
        EXPECT_EQ(dialog.entries(IDC_COMBO_KEY), NormalKeys);
        EXPECT_EQ(dialog.text(IDC_EDIT_WAIT), "4");

        dialog.click(IDC_RADIO_2P);
        EXPECT_TRUE(dialog.checked(IDC_RADIO_2P));
        EXPECT_FALSE(dialog.checked(IDC_RADIO_1P));
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "Mouse");
        EXPECT_EQ(dialog.entries(IDC_COMBO_KEY), MouseKeys);
        EXPECT_EQ(dialog.text(IDC_EDIT_WAIT), "9");
        EXPECT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogJoystick"));

        dialog.click(IDC_RADIO_1P);
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "AnalogPad");
        dialog.click(IDC_RADIO_1P);  // already checked: the same port again
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "AnalogPad");
        EXPECT_EQ(dialog.text(IDC_EDIT_WAIT), "4");
        dialog.click(IDC_RADIO_2P);
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "AnalogJoystick");
        EXPECT_EQ(dialog.text(IDC_EDIT_WAIT), "9");
        dialog.click(IDCANCEL);
    };
    EXPECT_TRUE(run(user));
    // The same object opened again starts on the first port as well.
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_TRUE(dialog.checked(IDC_RADIO_1P));
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "AnalogPad");
        dialog.click(IDCANCEL);
    }));
}

// The slot buttons of each port, A to D, and the check box of its multitap.
const int SlotButtons[2][4] = {{IDC_RADIO_1P, IDC_RADIO_1B, IDC_RADIO_1C, IDC_RADIO_1D},
                               {IDC_RADIO_2P, IDC_RADIO_2B, IDC_RADIO_2C, IDC_RADIO_2D}};

// Which of a port's slots B to D can be picked, as "0" or "1" each.
std::string pickableSlots(const model::ModalDialog& dialog, int port)
{
    std::string state;
    for (int slot = 1; slot < 4; ++slot)
        state += dialog.enabled(SlotButtons[port][slot]) ? '1' : '0';
    return state;
}

// The multitap's check box offers its port's other slots, each a controller
// of its own, and names slot A's button after its slot.
TEST_F(ConfigDialogTest, AMultitapOffersItsPortsSlotsEachWithItsOwnController)
{
    storeDword("P1PadType", PSX::AnalogPad);
    storeDword("P1CPadType", PSX::Dualshock);
    storeDword("P2PadType", PSX::Mouse);
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_FALSE(dialog.checked(IDC_CHECK_MULTITAP_1P));
        EXPECT_FALSE(dialog.checked(IDC_CHECK_MULTITAP_2P));
        EXPECT_EQ(pickableSlots(dialog, 0), "000");
        EXPECT_EQ(pickableSlots(dialog, 1), "000");
        EXPECT_EQ(dialog.text(IDC_RADIO_1P), "1P");

        dialog.click(IDC_CHECK_MULTITAP_1P);
        EXPECT_TRUE(dialog.checked(IDC_CHECK_MULTITAP_1P));
        EXPECT_EQ(pickableSlots(dialog, 0), "111");
        EXPECT_EQ(pickableSlots(dialog, 1), "000");
        EXPECT_EQ(dialog.text(IDC_RADIO_1P), "1A");
        EXPECT_EQ(dialog.text(IDC_RADIO_2P), "2P");
        EXPECT_TRUE(dialog.checked(IDC_RADIO_1P));

        dialog.click(IDC_RADIO_1C);
        EXPECT_TRUE(dialog.checked(IDC_RADIO_1C));
        EXPECT_FALSE(dialog.checked(IDC_RADIO_1P));
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "Dualshock");
        EXPECT_EQ(enabledGroups(dialog), "1110");
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "Mouse"));
        EXPECT_EQ(dialog.entries(IDC_COMBO_KEY), MouseKeys);
        dialog.click(IDC_RADIO_1B);
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "DigitalPad");
        dialog.click(IDC_RADIO_2P);
        EXPECT_FALSE(dialog.checked(IDC_RADIO_1B));
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "Mouse");
        dialog.click(IDC_RADIO_1P);
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "AnalogPad");
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedDword("P1Multitap"), 1u);
    EXPECT_EQ(storedDword("P2Multitap"), 0u);
    EXPECT_EQ(storedDword("P1PadType"), DWORD(PSX::AnalogPad));
    EXPECT_EQ(storedDword("P1BPadType"), DWORD(PSX::DigitalPad));
    EXPECT_EQ(storedDword("P1CPadType"), DWORD(PSX::Mouse));
}

// Switching a multitap off while one of its other slots is shown shows the
// port's own controller; the slots keep their settings.
TEST_F(ConfigDialogTest, SwitchingTheMultitapOffShowsSlotAAndKeepsTheOtherSlots)
{
    storeDword("P2Multitap", 1);
    storeDword("P2PadType", PSX::AnalogJoystick);
    storeDword("P2DPadType", PSX::Mouse);
    storeBinary("P2DMouse11", keyRecord(model::testGuid(1), DIK_SPACE));
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_TRUE(dialog.checked(IDC_CHECK_MULTITAP_2P));
        EXPECT_EQ(pickableSlots(dialog, 1), "111");
        EXPECT_EQ(dialog.text(IDC_RADIO_2P), "2A");
        dialog.click(IDC_RADIO_2D);
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "Mouse");
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Left Button"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Space : Keyboard 1"}));

        dialog.click(IDC_CHECK_MULTITAP_2P);
        EXPECT_FALSE(dialog.checked(IDC_CHECK_MULTITAP_2P));
        EXPECT_EQ(pickableSlots(dialog, 1), "000");
        EXPECT_TRUE(dialog.checked(IDC_RADIO_2P));
        EXPECT_FALSE(dialog.checked(IDC_RADIO_2D));
        EXPECT_EQ(dialog.text(IDC_RADIO_2P), "2P");
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "AnalogJoystick");
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedDword("P2Multitap"), 0u);
    EXPECT_EQ(storedDword("P2DPadType"), DWORD(PSX::Mouse));
    EXPECT_EQ(storedBinary("P2DMouse11"), keyRecord(model::testGuid(1), DIK_SPACE));
}

// A slot's bindings are captured into it alone, and the settings of a
// device that is not attached stay in the slot that has them.
TEST_F(ConfigDialogTest, ASlotsBindingsAreItsOwnAndThoseOfAbsentDevicesAreKept)
{
    const GUID unplugged = model::testGuid(2);
    storeDword("P1Multitap", 1);
    storeBinary("P1BNormal14", keyRecord(unplugged, DIJOFS_BUTTON(1)));
    storeBinary("P1BDIFFB", effectRecord(unplugged, GUID_Sine, GUID_Square));
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        dialog.click(IDC_RADIO_1B);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Cross"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts());
        machine().clock.at(100, [&] { keyboard.press(DIK_X); });
        dialog.click(IDC_BUTTON_ADD);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"X : Keyboard 1"}));
        dialog.click(IDC_RADIO_1C);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts());
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedBinary("P1BNormal14"), keyRecord(model::testGuid(1), DIK_X) + keyRecord(unplugged, DIJOFS_BUTTON(1)));
    EXPECT_EQ(storedBinary("P1BDIFFB"), effectRecord(unplugged, GUID_Sine, GUID_Square));
    EXPECT_EQ(storedBinary("P1Normal14"), std::vector<BYTE>());
    EXPECT_EQ(storedBinary("P1CNormal14"), std::vector<BYTE>());
}

// Kinds by store: the entries offered, and for each pick the groups enabled
// (Key Config, DirectInput Axis, DirectInput ForceFeedback, PSXLPT).
// Both stores offer every kind, and the groups follow the kind: the host
// interface passes the game's exchange on, so the motors and a real
// controller on the parallel port take part with either.
TEST_F(ConfigDialogTest, KindListAndGroupsFollowTheKindInBothStores)
{
    struct Case {
        const char* kind;
        const char* groups;
    };
    const Case cases[] = {
        {"PSXLPT", "0001"},         {"DigitalPad", "1100"}, {"Mouse", "1100"},
        {"AnalogJoystick", "1100"}, {"NeGcon", "1100"},     {"AnalogPad", "1110"},
        {"Dualshock", "1110"},
    };
    const auto chooseEach = [&](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_PADTYPE), AllKinds);
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "DigitalPad");
        for (const Case& c : cases) {
            ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, c.kind));
            EXPECT_EQ(enabledGroups(dialog), c.groups) << c.kind;
        }
        dialog.click(IDC_BUTTON_OK);
    };
    FakeFPSEHost host;
    ConfigFPSE fpse(&host.hostInterface);
    RecordingSource source;
    EXPECT_TRUE(run(fpse, source, chooseEach));
    EXPECT_EQ(host.texts["P1PadType"], "5");
    EXPECT_TRUE(run(registryConfig, source, chooseEach));
    EXPECT_EQ(storedDword("P1PadType"), DWORD(PSX::Dualshock));
}

// A stored Dualshock and PSXLPT show as what they are, on opening and after
// a port switch, with their groups.
TEST_F(ConfigDialogTest, StoredDualshockAndParallelPortKindsShowAsStored)
{
    storeDword("P1PadType", DWORD(PSX::PSXLPT));
    storeDword("P2PadType", DWORD(PSX::Dualshock));
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "PSXLPT");
        EXPECT_EQ(enabledGroups(dialog), "0001");
        dialog.click(IDC_RADIO_2P);
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "Dualshock");
        EXPECT_EQ(enabledGroups(dialog), "1110");
        EXPECT_EQ(dialog.entries(IDC_COMBO_KEY), NormalKeys);
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedDword("P1PadType"), DWORD(PSX::PSXLPT));
    EXPECT_EQ(storedDword("P2PadType"), DWORD(PSX::Dualshock));
}

TEST_F(ConfigDialogTest, ParallelPortListsShowTheStoredWiring)
{
    storeDword("P1PSXLPTPort", 0x3BC);
    storeDword("P1PSXLPTSEL", 4);  // a pin the list does not offer
    storeDword("P1PSXLPTACK", 15);
    storeDword("P2PSXLPTDAT", 13);
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_LPT_PORT), Texts({"0x378", "0x278", "0x3BC", "0x2BC", "0x140"}));
        EXPECT_EQ(dialog.entries(IDC_COMBO_DAT), Texts({"10", "13"}));
        EXPECT_EQ(dialog.entries(IDC_COMBO_SEL), Texts({"3", "5", "6", "7", "8"}));
        EXPECT_EQ(dialog.entries(IDC_COMBO_ACK), Texts({"12", "15"}));
        EXPECT_EQ(dialog.selection(IDC_COMBO_LPT_PORT), 2);
        EXPECT_EQ(dialog.selection(IDC_COMBO_DAT), 0);
        EXPECT_EQ(dialog.selection(IDC_COMBO_SEL), -1);
        EXPECT_EQ(dialog.text(IDC_COMBO_SEL), "");
        EXPECT_EQ(dialog.selection(IDC_COMBO_ACK), 1);
        dialog.click(IDC_RADIO_2P);
        EXPECT_EQ(dialog.selection(IDC_COMBO_LPT_PORT), 0);
        EXPECT_EQ(dialog.selection(IDC_COMBO_DAT), 1);
        EXPECT_EQ(dialog.selection(IDC_COMBO_SEL), 1);
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedDword("P1PSXLPTPort"), 0x3BCu);
    EXPECT_EQ(storedDword("P1PSXLPTSEL"), 4u);
    EXPECT_EQ(storedDword("P2PSXLPTDAT"), 13u);
}

TEST_F(ConfigDialogTest, ParallelPortPicksAreStoredForThePortShown)
{
    FakeFPSEHost host;
    ConfigFPSE fpse(&host.hostInterface);
    RecordingSource source;
    EXPECT_TRUE(run(fpse, source, [](model::ModalDialog& dialog) {
        dialog.click(IDC_RADIO_2P);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "PSXLPT"));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_LPT_PORT, "0x140"));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_DAT, "13"));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_SEL, "8"));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_ACK, "15"));
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(host.texts["P2PadType"], "0");
    EXPECT_EQ(host.texts["P2PSXLPTPort"], "320");
    EXPECT_EQ(host.texts["P2PSXLPTDAT"], "13");
    EXPECT_EQ(host.texts["P2PSXLPTSEL"], "8");
    EXPECT_EQ(host.texts["P2PSXLPTACK"], "15");
    EXPECT_EQ(host.texts["P1PSXLPTPort"], "888");
    EXPECT_EQ(host.texts["P1PSXLPTSEL"], "3");
}

// What the user leaves in the wait field, and the wait stored from it.
TEST_F(ConfigDialogTest, WaitFieldIsClampedAndIgnoresWhatIsNotANumber)
{
    struct Case {
        const char* typed;
        const char* shown;
        DWORD stored;
    };
    const Case cases[] = {
        {"250", "100", 100}, {"100", "100", 100}, {"0", "0", 0},
        {"", "", 7},  // cleared: the earlier wait stays
        {"x", "x", 7},
        {"-5", "-5", 7},  // not a wait, though GetDlgItemInt's unsigned form takes the sign
        {"+5", "+5", 5},
    };
    for (const Case& c : cases) {
        FakeFPSEHost host;
        host.texts["P1PadType"] = "0";
        host.texts["P1PSXLPTWait"] = "7";
        ConfigFPSE fpse(&host.hostInterface);
        RecordingSource source;
        EXPECT_TRUE(run(fpse, source, [&](model::ModalDialog& dialog) {
            EXPECT_EQ(dialog.text(IDC_EDIT_WAIT), "7");
            dialog.clear(IDC_EDIT_WAIT);
            dialog.type(IDC_EDIT_WAIT, c.typed);
            EXPECT_EQ(dialog.text(IDC_EDIT_WAIT), c.shown) << c.typed;
            dialog.click(IDC_BUTTON_OK);
        }));
        EXPECT_EQ(host.texts["P1PSXLPTWait"], std::to_string(c.stored)) << c.typed;
    }
}

TEST_F(ConfigDialogTest, KeyListFollowsTheKindAndKeepsItForPSXLPT)
{
    FakeFPSEHost host;
    ConfigFPSE fpse(&host.hostInterface);
    RecordingSource source;
    EXPECT_TRUE(run(fpse, source, [](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_KEY), NormalKeys);
        EXPECT_EQ(dialog.text(IDC_COMBO_KEY), "UP");
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "Mouse"));
        EXPECT_EQ(dialog.entries(IDC_COMBO_KEY), MouseKeys);
        EXPECT_EQ(dialog.text(IDC_COMBO_KEY), "Left Button");
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "PSXLPT"));
        EXPECT_EQ(dialog.entries(IDC_COMBO_KEY), MouseKeys);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "Dualshock"));
        EXPECT_EQ(dialog.entries(IDC_COMBO_KEY), NormalKeys);
        dialog.click(IDCANCEL);
    }));
}

// Each drop-down list opens tall enough for all its entries (its height
// times the number of entries plus one), keeping its place and width; and
// the dialog and its controls draw again once they have been refilled.
TEST_F(ConfigDialogTest, ListsOpenToShowEveryEntryAndTheDialogDrawsAgain)
{
    attachPad(2);
    attachPad(3);
    struct Case {
        int id;
        LONG entries;
    };
    const Case cases[] = {
        {IDC_COMBO_PADTYPE, 7},       {IDC_COMBO_LPT_PORT, 5},       {IDC_COMBO_DAT, 2},
        {IDC_COMBO_SEL, 5},           {IDC_COMBO_ACK, 2},            {IDC_COMBO_KEY, 29},
        {IDC_COMBO_DI_AXIS_DEVICE, 2}, {IDC_COMBO_DI_FFB_DEVICE, 0}, {IDC_COMBO_SMALL_MOTOR, 7},
        {IDC_COMBO_LARGE_MOTOR, 7},
    };
    const auto redrawing = [this](const model::ModalDialog& dialog) {
        std::vector<int> off;
        if (!machine().desktop.window(dialog.window())->redraw)
            off.push_back(0);
        for (int id = IDC_GROUP_PORT; id <= IDC_BUTTON_LARGE_TEST; ++id) {
            if (!dialog.control(id)->redraw)
                off.push_back(id);
        }
        return off;
    };
    const LONG closed = sim::Machine::ClosedComboHeight;
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        for (const Case& c : cases) {
            const model::Window& list = *dialog.control(c.id);
            EXPECT_EQ(list.droppedHeight, closed * (c.entries + 1)) << c.id;
            const LONG width = (list.rect.right - list.rect.left) * sim::Machine::PixelsPerUnitX;
            EXPECT_EQ(list.screen.right - list.screen.left, width) << c.id;
            EXPECT_EQ(list.screen.bottom - list.screen.top, closed) << c.id;
        }
        EXPECT_EQ(redrawing(dialog), std::vector<int>());
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "Mouse"));
        EXPECT_EQ(dialog.control(IDC_COMBO_KEY)->droppedHeight, closed * 5);
        EXPECT_EQ(redrawing(dialog), std::vector<int>());
        dialog.click(IDC_RADIO_2P);
        EXPECT_EQ(dialog.control(IDC_COMBO_KEY)->droppedHeight, closed * 30);
        EXPECT_EQ(redrawing(dialog), std::vector<int>());
        dialog.click(IDCANCEL);
    }));
}

// What the dialog procedure answers: TRUE for what it handles, FALSE for
// what it leaves to the dialog manager.
TEST_F(ConfigDialogTest, AnswersWhatItHandlesAndNothingElse)
{
    storeDword("P2PadType", PSX::Mouse);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        INT_PTR answer;
    };
    const Case cases[] = {
        {"activation", WM_ACTIVATE, WA_ACTIVE, TRUE},
        {"large-motor timer", WM_TIMER, 0, TRUE},
        {"small-motor timer", WM_TIMER, 1, TRUE},
        {"another timer", WM_TIMER, 2, FALSE},
        {"text asked for", WM_GETTEXTLENGTH, 0, FALSE},
        {"unchecked radio button", WM_COMMAND, MAKEWPARAM(IDC_RADIO_2P, BN_CLICKED), FALSE},
        {"binding list", WM_COMMAND, MAKEWPARAM(IDC_LIST_KEY, LBN_SELCHANGE), FALSE},
        {"label", WM_COMMAND, MAKEWPARAM(IDC_STATIC_DB25, BN_CLICKED), FALSE},
        {"kind list changing", WM_COMMAND, MAKEWPARAM(IDC_COMBO_PADTYPE, CBN_SELCHANGE), FALSE},
        {"kind list picked", WM_COMMAND, MAKEWPARAM(IDC_COMBO_PADTYPE, CBN_SELENDOK), TRUE},
        {"key list picked", WM_COMMAND, MAKEWPARAM(IDC_COMBO_KEY, CBN_SELENDOK), TRUE},
        {"wait field updating", WM_COMMAND, MAKEWPARAM(IDC_EDIT_WAIT, EN_UPDATE), FALSE},
        {"wait field changed", WM_COMMAND, MAKEWPARAM(IDC_EDIT_WAIT, EN_CHANGE), TRUE},
        {"dead-zone field left", WM_COMMAND, MAKEWPARAM(IDC_EDIT_DEADZONE, EN_KILLFOCUS), TRUE},
        {"dead-zone field entered", WM_COMMAND, MAKEWPARAM(IDC_EDIT_DEADZONE, EN_SETFOCUS), FALSE},
        {"Delete, any notification", WM_COMMAND, MAKEWPARAM(IDC_BUTTON_DELETE, BN_SETFOCUS), TRUE},
    };
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        const DLGPROC procedure = machine().desktop.window(dialog.window())->dialogProc;
        for (const Case& c : cases)
            EXPECT_EQ(procedure(dialog.window(), c.message, c.wParam, 0), c.answer) << c.name;
        // The unchecked "2P" did not switch the port.
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "DigitalPad");
        EXPECT_FALSE(dialog.ended());
        dialog.click(IDCANCEL);
    }));
}

// Leaving a number field collapses its selection to the start of the text.
TEST_F(ConfigDialogTest, LeavingANumberFieldCollapsesItsSelection)
{
    const auto selection = [](const model::ModalDialog& dialog, int id) {
        DWORD start = 0;
        DWORD end = 0;
        SendDlgItemMessageA(dialog.window(), id, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
        return std::vector<DWORD>({start, end});
    };
    const std::vector<DWORD> collapsed = {0, 0};
    FakeFPSEHost host;
    ConfigFPSE fpse(&host.hostInterface);
    RecordingSource source;
    EXPECT_TRUE(run(fpse, source, [&](model::ModalDialog& dialog) {
        dialog.type(IDC_EDIT_DEADZONE, "12");
        EXPECT_EQ(selection(dialog, IDC_EDIT_DEADZONE), std::vector<DWORD>({2, 2}));
        dialog.type(IDC_EDIT_SATURATION, "34");
        EXPECT_EQ(selection(dialog, IDC_EDIT_DEADZONE), collapsed);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "PSXLPT"));
        EXPECT_EQ(selection(dialog, IDC_EDIT_SATURATION), collapsed);
        dialog.type(IDC_EDIT_WAIT, "5");
        EXPECT_NE(selection(dialog, IDC_EDIT_WAIT), collapsed);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_SEL, "7"));
        EXPECT_EQ(selection(dialog, IDC_EDIT_WAIT), collapsed);
        dialog.click(IDCANCEL);
    }));
}

// Bindings of one identifier on two devices, one line each, grouped by device.
TEST_F(ConfigDialogTest, BindingListShowsObjectAndDeviceNames)
{
    attachPad(2);
    storeBinary("P1Normal04", keyRecord(model::testGuid(1), DIK_UP) + keyRecord(model::testGuid(2), DIJOFS_BUTTON(3)) +
                                  keyRecord(model::testGuid(1), DIK_W));
    storeBinary("P2Normal04", keyRecord(model::testGuid(1), DIK_I));
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Up : Keyboard 1", "W : Keyboard 1", "Button 3 : Pad 2"}));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "RIGHT"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts());
        dialog.click(IDC_RADIO_2P);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"I : Keyboard 1"}));
        dialog.click(IDCANCEL);
    }));
}

// A game controller that is not plugged in: its bindings, axis record and
// effect setting stay out of the lists, and "OK" writes them back as they
// were, after those of the devices present.
TEST_F(ConfigDialogTest, SettingsOfAbsentDevicesStayOutOfTheListsAndAreSavedAsTheyWere)
{
    const GUID unplugged = model::testGuid(2);
    const GUID present = model::testGuid(3);
    attachPad(3);
    storeBinary("P1Normal04", keyRecord(model::testGuid(1), DIK_UP) + keyRecord(unplugged, DIJOFS_BUTTON(3)) +
                                  keyRecord(model::testGuid(1), DIK_W));
    storeBinary("P2Normal14", keyRecord(unplugged, DIJOFS_BUTTON(1)));
    storeBinary("DIAxisDeadzone&Saturation", axisRecord(unplugged, 1000, 8000) + axisRecord(present, 700, 9000));
    storeBinary("P1DIFFB", effectRecord(unplugged, GUID_Sine, GUID_Square));
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Up : Keyboard 1", "W : Keyboard 1"}));
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_AXIS_DEVICE), Texts({"Pad 3"}));
        EXPECT_EQ(dialog.text(IDC_EDIT_DEADZONE), "700");
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_FFB_DEVICE), Texts());
        dialog.selectLines(IDC_LIST_KEY, {1});
        dialog.click(IDC_BUTTON_DELETE);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Up : Keyboard 1"}));
        dialog.click(IDC_RADIO_2P);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Cross"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts());
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedBinary("P1Normal04"), keyRecord(model::testGuid(1), DIK_UP) + keyRecord(unplugged, DIJOFS_BUTTON(3)));
    EXPECT_EQ(storedBinary("P2Normal14"), keyRecord(unplugged, DIJOFS_BUTTON(1)));
    EXPECT_EQ(storedBinary("DIAxisDeadzone&Saturation"), axisRecord(present, 700, 9000) + axisRecord(unplugged, 1000, 8000));
    EXPECT_EQ(storedBinary("P1DIFFB"), effectRecord(unplugged, GUID_Sine, GUID_Square));

    // Opening the dialog again finds them as it left them.
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"Up : Keyboard 1"}));
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedBinary("P1Normal04"), keyRecord(model::testGuid(1), DIK_UP) + keyRecord(unplugged, DIJOFS_BUTTON(3)));
    EXPECT_EQ(storedBinary("DIAxisDeadzone&Saturation"), axisRecord(present, 700, 9000) + axisRecord(unplugged, 1000, 8000));
}

// The per-identifier limit counts the bindings of absent devices too, so
// that everything saved loads again.
TEST_F(ConfigDialogTest, BindingsOfAbsentDevicesCountTowardsTheLimit)
{
    std::vector<BYTE> absent;
    for (DWORD n = 0; n < ControllerSettings::KeyConfigLimit; ++n)
        absent = absent + keyRecord(model::testGuid(2), DIJOFS_BUTTON(n));
    storeBinary("P1Normal16", absent);
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Mode Change"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts());
        machine().clock.at(100, [&] { keyboard.press(DIK_X); });
        dialog.click(IDC_BUTTON_ADD);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts());
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedBinary("P1Normal16"), absent);
}

TEST_F(ConfigDialogTest, AddCapturesAButtonOrAnAxisAsTheIdentifierTakes)
{
    model::Device& pad = attachPad(2);
    storeDword("P1PadType", PSX::DigitalPad);  // settings of its own: the pad is not mapped to it
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Mode Change"));
        machine().clock.at(700, [&] { keyboard.press(DIK_X); });
        dialog.click(IDC_BUTTON_ADD);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"X : Keyboard 1"}));
        EXPECT_EQ(dialog.caption(), "Config");
        keyboard.release(DIK_X);
        machine().clock.at(200, [&] { keyboard.press(DIK_X); });
        dialog.click(IDC_BUTTON_ADD);  // the same key again: the port refuses it
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"X : Keyboard 1"}));
        keyboard.release(DIK_X);

        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "LeftStick X"));
        machine().clock.at(300, [&] { keyboard.press(DIK_Z); });  // a key does not bind an axis
        machine().clock.at(600, [&] { pad.moveAxis(DIJOFS_Y, -1.0); });
        dialog.click(IDC_BUTTON_ADD);
        ASSERT_EQ(dialog.entries(IDC_LIST_KEY).size(), 1u);
        EXPECT_NE(dialog.entries(IDC_LIST_KEY)[0].find(" : Pad 2"), std::string::npos);
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedBinary("P1Normal16"), keyRecord(model::testGuid(1), DIK_X));
    // Tag, device and object; the last four bytes tell the direction.
    std::vector<BYTE> axis = storedBinary("P1Normal19");
    ASSERT_EQ(axis.size(), 28u);
    axis.resize(24);
    std::vector<BYTE> expected = keyRecord(model::testGuid(2), DIJOFS_Y);
    expected.resize(24);
    EXPECT_EQ(axis, expected);
}

// How a capture ends when the input source cannot start it, reports an
// error, or captures at the first poll.
TEST_F(ConfigDialogTest, CaptureStopsAtOnceOnAnErrorOrAnInput)
{
    struct Case {
        const char* name;
        bool starts;
        int answer;
        int polls;
        int ends;
        std::string stored;
    };
    const Case cases[] = {
        {"cannot start", false, 1, 0, 0, ""},
        {"device error", true, -1, 1, 1, ""},
        {"input", true, 1, 1, 1, hexText(keyRecord(filledGuid(1), DIK_X))},
    };
    for (const Case& c : cases) {
        FakeFPSEHost host;
        ConfigFPSE fpse(&host.hostInterface);
        RecordingSource source;
        source.captureStarts = c.starts;
        source.captureAnswer = c.answer;
        EXPECT_TRUE(run(fpse, source, [](model::ModalDialog& dialog) {
            const DWORD start = GetTickCount();
            dialog.click(IDC_BUTTON_ADD);
            EXPECT_EQ(GetTickCount(), start);
            EXPECT_EQ(dialog.caption(), "Config");
            dialog.click(IDC_BUTTON_OK);
        })) << c.name;
        EXPECT_EQ(source.capturePolls, c.polls) << c.name;
        EXPECT_EQ(source.captureEnds, c.ends) << c.name;
        EXPECT_EQ(host.texts["P1Normal04"], c.stored) << c.name;
    }
}

TEST_F(ConfigDialogTest, CaptureCountsTenSecondsDownInTheTitleAndAddsNothing)
{
    std::vector<std::string> titles;
    DWORD took = 0;
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        for (DWORD t = 500; t <= 10500; t += 1000)
            machine().clock.at(t, [&] { titles.push_back(dialog.caption()); });
        const DWORD start = GetTickCount();
        dialog.click(IDC_BUTTON_ADD);
        took = GetTickCount() - start;
        dialog.wait(1000);
        EXPECT_EQ(dialog.caption(), "Config");
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts());
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_GE(took, 10000u);
    EXPECT_LE(took, 10002u);
    const Texts expected = {"Config 10.....", "Config 9.....", "Config 8.....", "Config 7.....",
                            "Config 6.....",  "Config 5.....", "Config 4.....", "Config 3.....",
                            "Config 2.....",  "Config 1.....", "Config"};
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(storedBinary("P1Normal04"), std::vector<BYTE>());
}

TEST_F(ConfigDialogTest, LongTitleStillFitsWithTheCountdown)
{
    const std::string longTitle(255, 'T');
    std::string shown;
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        SetWindowTextA(dialog.window(), longTitle.c_str());
        machine().clock.at(100, [&] { shown = dialog.caption(); });
        dialog.click(IDC_BUTTON_ADD);
        EXPECT_EQ(dialog.caption(), longTitle);
        dialog.click(IDCANCEL);
    }));
    EXPECT_EQ(shown, longTitle + " 10.....");
}

TEST_F(ConfigDialogTest, DeleteRemovesEverySelectedLine)
{
    storeBinary("P1Normal04",
                keyRecord(model::testGuid(1), DIK_A) + keyRecord(model::testGuid(1), DIK_B) + keyRecord(model::testGuid(1), DIK_C));
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        ASSERT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"A : Keyboard 1", "B : Keyboard 1", "C : Keyboard 1"}));
        dialog.click(IDC_BUTTON_DELETE);  // nothing selected
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY).size(), 3u);
        dialog.selectLines(IDC_LIST_KEY, {0, 2});
        dialog.click(IDC_BUTTON_DELETE);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts({"B : Keyboard 1"}));
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedBinary("P1Normal04"), keyRecord(model::testGuid(1), DIK_B));
}

TEST_F(ConfigDialogTest, AxisFieldsAreClampedAndStoredForTheSelectedController)
{
    attachPad(2);
    attachPad(3);
    storeBinary("DIAxisDeadzone&Saturation", axisRecord(model::testGuid(3), 1000, 8000));
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_AXIS_DEVICE), Texts({"Pad 2", "Pad 3"}));
        EXPECT_EQ(dialog.text(IDC_EDIT_DEADZONE), "500");
        EXPECT_EQ(dialog.text(IDC_EDIT_SATURATION), "9500");
        dialog.clear(IDC_EDIT_DEADZONE);
        dialog.type(IDC_EDIT_DEADZONE, "12000");
        EXPECT_EQ(dialog.text(IDC_EDIT_DEADZONE), "10000");

        dialog.choose(IDC_COMBO_DI_AXIS_DEVICE, 1);
        EXPECT_EQ(dialog.text(IDC_EDIT_DEADZONE), "1000");
        EXPECT_EQ(dialog.text(IDC_EDIT_SATURATION), "8000");
        dialog.clear(IDC_EDIT_SATURATION);
        dialog.type(IDC_EDIT_SATURATION, "x");
        dialog.clear(IDC_EDIT_DEADZONE);
        dialog.type(IDC_EDIT_DEADZONE, "-1");  // not a dead zone: nothing stored
        EXPECT_EQ(dialog.text(IDC_EDIT_DEADZONE), "-1");
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedBinary("DIAxisDeadzone&Saturation"),
              axisRecord(model::testGuid(2), 10000, 9500) + axisRecord(model::testGuid(3), 1000, 8000));
}

TEST_F(ConfigDialogTest, WithoutAGameControllerTheAxisFieldsStoreNothing)
{
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_AXIS_DEVICE), Texts());
        EXPECT_EQ(dialog.text(IDC_EDIT_DEADZONE), "");
        dialog.type(IDC_EDIT_DEADZONE, "300");
        dialog.type(IDC_EDIT_SATURATION, "12000");
        EXPECT_EQ(dialog.text(IDC_EDIT_SATURATION), "12000");
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(storedBinary("DIAxisDeadzone&Saturation"), std::vector<BYTE>());
}

// The motor tests on two force-feedback devices, with the second selected.
class MotorTestTest : public ConfigDialogTest {
protected:
    MotorTestTest()
    {
        source.addForceFeedbackDevice(1);
        source.addForceFeedbackDevice(2);
        host.texts["P1PadType"] = "5";
        host.texts["P2PadType"] = "4";
        host.texts["P1DIFFB"] = hexText(effectRecord(filledGuid(2), GUID_Sine, GUID_Square));
        host.texts["P2DIFFB"] = hexText(effectRecord(filledGuid(2), GUID_ConstantForce, GUID_SawtoothDown));
    }
    bool run(User user) { return ConfigDialogTest::run(fpse, source, std::move(user)); }

    FakeFPSEHost host;
    ConfigFPSE fpse{&host.hostInterface};
    RecordingSource source;
};

TEST_F(MotorTestTest, MotorListsShowTheEffectsOfTheSelectedDeviceAndPort)
{
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        // The stored device first, then the one added for the present devices.
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_FFB_DEVICE), Texts({"FFB 2", "FFB 1"}));
        EXPECT_EQ(dialog.entries(IDC_COMBO_SMALL_MOTOR), Effects);
        EXPECT_EQ(dialog.entries(IDC_COMBO_LARGE_MOTOR), Effects);
        EXPECT_EQ(dialog.text(IDC_COMBO_SMALL_MOTOR), "Sine");
        EXPECT_EQ(dialog.text(IDC_COMBO_LARGE_MOTOR), "Square");
        dialog.choose(IDC_COMBO_DI_FFB_DEVICE, 1);
        EXPECT_EQ(dialog.text(IDC_COMBO_SMALL_MOTOR), "(None)");
        EXPECT_EQ(dialog.text(IDC_COMBO_LARGE_MOTOR), "(None)");
        dialog.click(IDC_RADIO_2P);
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_FFB_DEVICE), Texts({"FFB 2", "FFB 1"}));
        EXPECT_EQ(dialog.text(IDC_COMBO_SMALL_MOTOR), "(None)");
        dialog.choose(IDC_COMBO_DI_FFB_DEVICE, 0);
        EXPECT_EQ(dialog.text(IDC_COMBO_SMALL_MOTOR), "ConstantForce");
        EXPECT_EQ(dialog.text(IDC_COMBO_LARGE_MOTOR), "SawtoothDown");
        ASSERT_TRUE(dialog.choose(IDC_COMBO_LARGE_MOTOR, "Triangle"));
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(host.texts["P2DIFFB"], hexText(effectRecord(filledGuid(2), GUID_ConstantForce, GUID_Triangle) +
                                         effectRecord(filledGuid(1), GUID{}, GUID{})));
    EXPECT_EQ(host.texts["P1DIFFB"], hexText(effectRecord(filledGuid(2), GUID_Sine, GUID_Square) +
                                         effectRecord(filledGuid(1), GUID{}, GUID{})));
}

// The device list shows the first port's devices; the second port may hold
// them in another order and still edits and tests the device shown.
TEST_F(MotorTestTest, SecondPortAddressesTheDeviceTheListShows)
{
    host.texts["P2DIFFB"] = hexText(effectRecord(filledGuid(1), GUID_Triangle, GUID_Sine) +
                                effectRecord(filledGuid(2), GUID_ConstantForce, GUID_SawtoothDown));
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        dialog.click(IDC_RADIO_2P);
        ASSERT_EQ(dialog.text(IDC_COMBO_DI_FFB_DEVICE), "FFB 2");
        EXPECT_EQ(dialog.text(IDC_COMBO_SMALL_MOTOR), "ConstantForce");
        EXPECT_EQ(dialog.text(IDC_COMBO_LARGE_MOTOR), "SawtoothDown");
        ASSERT_TRUE(dialog.choose(IDC_COMBO_SMALL_MOTOR, "Square"));
        dialog.click(IDC_BUTTON_SMALL_TEST);
        EXPECT_EQ(source.calls, Texts({"small effect of 2", "small 2 1"}));
        dialog.choose(IDC_COMBO_DI_FFB_DEVICE, 1);
        EXPECT_EQ(dialog.text(IDC_COMBO_SMALL_MOTOR), "Triangle");
        EXPECT_EQ(dialog.text(IDC_COMBO_LARGE_MOTOR), "Sine");
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(host.texts["P2DIFFB"], hexText(effectRecord(filledGuid(1), GUID_Triangle, GUID_Sine) +
                                         effectRecord(filledGuid(2), GUID_Square, GUID_SawtoothDown)));
}

TEST_F(MotorTestTest, EachTestRunsItsMotorForOneSecond)
{
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        dialog.click(IDC_BUTTON_SMALL_TEST);
        EXPECT_EQ(source.calls, Texts({"small effect of 2", "small 2 1"}));
        EXPECT_TRUE(dialog.timerRunning(1));
        dialog.wait(500);
        dialog.click(IDC_BUTTON_LARGE_TEST);
        EXPECT_TRUE(dialog.timerRunning(0));
        dialog.wait(500);
        EXPECT_FALSE(dialog.timerRunning(1));
        EXPECT_TRUE(dialog.timerRunning(0));
        dialog.wait(500);
        EXPECT_FALSE(dialog.timerRunning(0));
        EXPECT_EQ(source.calls, Texts({"small effect of 2", "small 2 1", "large effect of 2", "large 2 255",
                                       "small all 0", "large all 0"}));
        dialog.click(IDCANCEL);
    }));
}

TEST_F(MotorTestTest, TestingAgainRestartsTheSecond)
{
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        dialog.click(IDC_BUTTON_LARGE_TEST);
        dialog.wait(800);
        dialog.click(IDC_BUTTON_LARGE_TEST);
        dialog.wait(800);
        EXPECT_TRUE(dialog.timerRunning(0));
        dialog.wait(200);
        EXPECT_FALSE(dialog.timerRunning(0));
        EXPECT_EQ(source.calls.back(), "large all 0");
        dialog.click(IDCANCEL);
    }));
}

TEST_F(MotorTestTest, CloseBoxStopsBothMotorsAndStoresNothing)
{
    const auto before = host.texts;
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        dialog.click(IDC_BUTTON_SMALL_TEST);
        dialog.click(IDC_BUTTON_LARGE_TEST);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_SMALL_MOTOR, "Sine"));
        source.calls.clear();
        dialog.close();
        EXPECT_TRUE(dialog.ended());
    }));
    EXPECT_EQ(source.calls, Texts({"small all 0", "large all 0"}));
    EXPECT_EQ(lastResult(), IDCANCEL);
    EXPECT_EQ(host.texts, before);
    EXPECT_EQ(source.termConfigCalls, 1);
}

TEST_F(MotorTestTest, WithoutAForceFeedbackDeviceTheTestsDoNothing)
{
    RecordingSource plain;
    EXPECT_TRUE(ConfigDialogTest::run(fpse, plain, [&](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_DI_FFB_DEVICE), Texts());
        dialog.click(IDC_BUTTON_SMALL_TEST);
        dialog.click(IDC_BUTTON_LARGE_TEST);
        EXPECT_FALSE(dialog.timerRunning(0));
        EXPECT_FALSE(dialog.timerRunning(1));
        dialog.click(IDCANCEL);
    }));
    EXPECT_EQ(plain.calls, Texts());
}

// Cancel and the close box end the dialog without storing, and still succeed.
TEST_F(ConfigDialogTest, CancelAndCloseBoxStoreNothing)
{
    const std::vector<std::pair<const char*, User>> endings = {
        {"Cancel", [](model::ModalDialog& dialog) { dialog.click(IDCANCEL); }},
        {"close box", [](model::ModalDialog& dialog) { dialog.close(); }},
    };
    for (const auto& ending : endings) {
        storeDword("P1PadType", PSX::Mouse);
        EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
            ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogPad"));
            dialog.type(IDC_EDIT_WAIT, "0");
            ending.second(dialog);
        })) << ending.first;
        EXPECT_EQ(lastResult(), IDCANCEL) << ending.first;
        EXPECT_EQ(storedCount(), 1u) << ending.first;
        EXPECT_EQ(storedDword("P1PadType"), DWORD(PSX::Mouse)) << ending.first;
    }
}

TEST_F(ConfigDialogTest, OKWritesEveryValueOfBothPorts)
{
    storeDword("P2PadType", PSX::AnalogJoystick);
    storeDword("P2PSXLPTWait", 20);
    EXPECT_TRUE(run([](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "Mouse"));
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(lastResult(), IDC_BUTTON_OK);
    EXPECT_EQ(storedCount(), StoredValueCount);
    EXPECT_EQ(storedDword("Version"), 0x102u);
    EXPECT_EQ(storedDword("P1PadType"), DWORD(PSX::Mouse));
    EXPECT_EQ(storedDword("P2PadType"), DWORD(PSX::AnalogJoystick));
    EXPECT_EQ(storedDword("P2PSXLPTWait"), 20u);
    EXPECT_EQ(storedDword("P2PSXLPTSEL"), 5u);
}

TEST_F(ConfigDialogTest, DialogThatCannotBeShownFails)
{
    RecordingSource source;
    machine().desktop.failDialogs(true);
    bool userRan = false;
    EXPECT_FALSE(run(registryConfig, source, [&](model::ModalDialog&) { userRan = true; }));
    EXPECT_FALSE(userRan);
    EXPECT_EQ(source.termConfigCalls, 1);
    EXPECT_EQ(storedCount(), 0u);
    machine().desktop.failDialogs(false);

    // Nor does a dialog without its template run.
    HINSTANCE bare = machine().kernel.loadModule("bare");
    registryConfig.setDevice(&source);
    EXPECT_FALSE(registryConfig.openDialog(bare));
    machine().kernel.unloadModule(bare);
}

TEST_F(ConfigDialogTest, DevicesThatCannotBePreparedEndTheDialogAtOnce)
{
    RecordingSource source;
    source.initConfigResult = false;
    EXPECT_FALSE(run(registryConfig, source, [](model::ModalDialog& dialog) {
        EXPECT_TRUE(dialog.ended());
        // Initialisation ran to its end all the same.
        EXPECT_EQ(dialog.entries(IDC_COMBO_PADTYPE), AllKinds);
        EXPECT_EQ(dialog.entries(IDC_COMBO_SMALL_MOTOR), Effects);
        dialog.click(IDC_BUTTON_OK);  // too late: nothing is saved
    }));
    EXPECT_EQ(lastResult(), -1);
    EXPECT_EQ(source.termConfigCalls, 1);
    EXPECT_EQ(storedCount(), 0u);
}

// An exception inside the dialog never reaches the dialog manager: the
// dialog ends as failed, saving nothing, and the next dialog opens.
TEST_F(ConfigDialogTest, AFailureInsideTheDialogEndsItAndTheNextOneOpens)
{
    for (const char* call : {"initConfig", "PollKeyConfigInit"}) {
        RecordingSource source;
        source.throwing = call;
        bool result = true;
        EXPECT_NO_THROW(result = run(registryConfig, source, [](model::ModalDialog& dialog) {
                            dialog.click(IDC_BUTTON_ADD);
                            EXPECT_TRUE(dialog.ended());
                            dialog.click(IDC_BUTTON_OK);
                        })) << call;
        EXPECT_FALSE(result) << call;
        EXPECT_EQ(lastResult(), -1) << call;
        EXPECT_EQ(source.termConfigCalls, 1) << call;
        EXPECT_EQ(storedCount(), 0u) << call;
    }
    RecordingSource source;
    EXPECT_TRUE(run(registryConfig, source, [](model::ModalDialog& dialog) { dialog.click(IDC_BUTTON_OK); }));
    EXPECT_EQ(storedCount(), StoredValueCount);
}

TEST_F(ConfigDialogTest, DevicesThatCannotBeReleasedFailTheDialogAfterSaving)
{
    RecordingSource source;
    source.termConfigResult = false;
    EXPECT_FALSE(run(registryConfig, source, [](model::ModalDialog& dialog) { dialog.click(IDC_BUTTON_OK); }));
    EXPECT_EQ(lastResult(), IDC_BUTTON_OK);
    EXPECT_EQ(storedCount(), StoredValueCount);
}

// "OK" closes the dialog either way, but the caller learns that nothing was kept.
TEST_F(ConfigDialogTest, OKOnAStoreClosedForWritingFails)
{
    storeDword("P1PadType", PSX::Mouse);
    machine().registry.readOnly = true;
    EXPECT_FALSE(run([](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogPad"));
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(lastResult(), IDC_BUTTON_OK);
    EXPECT_EQ(storedCount(), 1u);
    EXPECT_EQ(storedDword("P1PadType"), DWORD(PSX::Mouse));
    // Cancel does not write, so it still succeeds.
    EXPECT_TRUE(run([](model::ModalDialog& dialog) { dialog.click(IDCANCEL); }));
}

// A write that fails part-way through "OK": the user is told which value,
// the store keeps every value it held (of whatever type) and gains none,
// and the dialog fails. The order of the writes is the stored order.
TEST_F(ConfigDialogTest, OKWithAWriteThatFailsTellsTheUserAndKeepsWhatTheStoreHeld)
{
    storeDword("P1PadType", PSX::Mouse);
    storeBinary("P1Normal04", keyRecord(model::testGuid(1), DIK_UP));
    machine().registry.setString(Key, "P2PadType", "not a number");
    machine().registry.setString(Key, "Other", "not the plugin's");
    const std::string before = machine().registry.exportText();
    const std::pair<size_t, const char*> failures[] = {
        {1, "Version"}, {2, "P1PadType"}, {3, "P1BPadType"}, {20, "P1Multitap"}, {28, "P1Normal06"},
        {72, "P1BNormal00"}, {430, "P2DDIFFB"}, {590, "P2DRumbleSwap"}};
    for (const auto& [nth, name] : failures) {
        SCOPED_TRACE(name);
        const size_t boxes = machine().desktop.messageBoxes().size();
        machine().registry.failWrite(nth, ERROR_NO_SYSTEM_RESOURCES);
        HWND shown = nullptr;
        EXPECT_FALSE(run([&](model::ModalDialog& dialog) {
            shown = dialog.window();
            ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogPad"));
            dialog.click(IDC_BUTTON_OK);
        }));
        EXPECT_EQ(lastResult(), IDC_BUTTON_OK);
        EXPECT_EQ(machine().registry.exportText(), before);
        ASSERT_EQ(machine().desktop.messageBoxes().size(), boxes + 1);
        const model::Desktop::MessageBox& box = machine().desktop.messageBoxes().back();
        EXPECT_EQ(box.text, std::string("The settings were not saved: the value \"") + name +
                                "\" cannot be written to HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu "
                                "Pro\\PAD\\padOstrakin. The settings stored before are kept.");
        EXPECT_EQ(box.caption, "padOstrakin");
        EXPECT_EQ(box.owner, shown);
    }
    EXPECT_TRUE(run([](model::ModalDialog& dialog) { dialog.click(IDC_BUTTON_OK); }));
    EXPECT_EQ(storedCount(), StoredValueCount + 1);
    EXPECT_EQ(storedDword("P2PadType"), DWORD(PSX::DigitalPad));
}

// A store that takes the first writes and then refuses every one cannot be
// put back either: the user is told that too.
TEST_F(ConfigDialogTest, OKThatCannotPutTheStoreBackSaysSo)
{
    FakeFPSEHost host;
    ConfigFPSE fpse(&host.hostInterface);
    RecordingSource source;
    host.texts["P1PadType"] = "2";
    host.writesBeforeRefusal = 11;
    EXPECT_FALSE(run(fpse, source, [](model::ModalDialog& dialog) { dialog.click(IDC_BUTTON_OK); }));
    ASSERT_FALSE(machine().desktop.messageBoxes().empty());
    EXPECT_EQ(machine().desktop.messageBoxes().back().text,
              "The settings were not saved: the value \"P1PSXLPTSEL\" cannot be written to the host's settings, "
              "section padOstrakin. The settings stored before could not all be put back; check them before playing.");
}

// Memory running out anywhere in "OK", allocation after allocation: either
// everything is saved, or the user is told and the store holds what it did.
TEST_F(ConfigDialogTest, OKWhenMemoryRunsOutSavesAllOrNothing)
{
    FakeFPSEHost host;
    ConfigFPSE fpse(&host.hostInterface);
    RecordingSource source;
    host.texts["P1PadType"] = "2";
    host.texts["P1Normal04"] = hexText(keyRecord(filledGuid(1), DIK_UP));
    const auto heldTexts = [&] {
        std::map<std::string, std::string> held;
        for (const auto& [key, text] : host.texts) {
            if (!text.empty())  // the host reads an empty text as no text
                held[key] = text;
        }
        return held;
    };
    const auto before = heldTexts();
    for (size_t nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        const size_t boxes = machine().desktop.messageBoxes().size();
        bool failed = false;
        const bool saved = run(fpse, source, [&](model::ModalDialog& dialog) {
            dialog.choose(IDC_COMBO_PADTYPE, "Dualshock");
            heap::failAllocation(nth);
            dialog.click(IDC_BUTTON_OK);
            failed = heap::stopFailing();
        });
        if (!failed) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(host.texts["P1PadType"], "5");
            EXPECT_EQ(host.texts.size(), StoredValueCount);
            break;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(heldTexts(), before);
        ASSERT_EQ(machine().desktop.messageBoxes().size(), boxes + 1);
        EXPECT_EQ(machine().desktop.messageBoxes().back().text.rfind("The settings were not saved: ", 0), 0u);
        ASSERT_LT(nth, 10000u);
    }
}

TEST_F(ConfigDialogTest, OneDialogAtATimeAndNoneWithoutAnInputSource)
{
    ConfigPSEmuPro second;
    RecordingSource source;
    EXPECT_TRUE(run([&](model::ModalDialog& dialog) {
        second.setDevice(&source);
        EXPECT_FALSE(second.openDialog(module));
        dialog.click(IDC_BUTTON_OK);
    }));
    EXPECT_EQ(source.initConfigCalls, 0);
    EXPECT_EQ(storedCount(), StoredValueCount);

    ConfigPSEmuPro withoutSource;
    EXPECT_FALSE(withoutSource.openDialog(module));
    EXPECT_EQ(machine().desktop.dialogsShown().size(), 1u);
}

class ConfigureExportTest : public PluginTest {};

TEST_F(ConfigureExportTest, AnswersZeroAfterTheDialogAndLeavesTheManagerEmpty)
{
    attachKeyboard(1);
    storePadType(0, PSX::Dualshock);
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.templateId(), IDD_CONFIG);
        dialog.click(IDC_RADIO_2P);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogPad"));
        dialog.click(IDC_BUTTON_OK);
    });
    EXPECT_EQ(PADconfigure(), 0);
    EXPECT_EQ(manager().configuration(), nullptr);
    EXPECT_EQ(manager().device(), nullptr);
    EXPECT_EQ(machine().registry.value(Key, "P2PadType")->data, std::vector<BYTE>({4, 0, 0, 0}));
    EXPECT_EQ(machine().registry.value(Key, "P1PadType")->data, std::vector<BYTE>({5, 0, 0, 0}));

    machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.close(); });
    EXPECT_EQ(PADconfigure(), 0);

    machine().desktop.failDialogs(true);
    EXPECT_EQ(PADconfigure(), -1);
    EXPECT_EQ(manager().configuration(), nullptr);
    machine().desktop.failDialogs(false);
}

TEST_F(ConfigureExportTest, AnswersMinusOneWhenOKCannotSave)
{
    attachKeyboard(1);
    storePadType(0, PSX::Mouse);
    machine().registry.failWrite(50, ERROR_NO_SYSTEM_RESOURCES);
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogPad"));
        dialog.click(IDC_BUTTON_OK);
    });
    EXPECT_EQ(PADconfigure(), -1);
    EXPECT_EQ(machine().registry.valueCount(Key), 1u);
    EXPECT_EQ(machine().registry.value(Key, "P1PadType")->data, std::vector<BYTE>({2, 0, 0, 0}));
    EXPECT_EQ(machine().desktop.messageBoxes().size(), 1u);
}

// A user who presses "OK" with the game controller unplugged keeps its
// bindings; with it plugged in again they play.
TEST_F(ConfigureExportTest, BindingsOfAnUnpluggedPadSurviveOKAndPlayWhenItIsBack)
{
    attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 4, 2, DIJOFS_BUTTON(3));
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.click(IDC_BUTTON_OK); });
    ASSERT_EQ(PADconfigure(), 0);

    model::Device& pad = attachPad(2);
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    pad.press(DIJOFS_BUTTON(3));
    EXPECT_EQ(read().pad.buttons, 0xFFEF) << "UP";
    PADclose();
    PADshutdown();
}

}  // namespace
