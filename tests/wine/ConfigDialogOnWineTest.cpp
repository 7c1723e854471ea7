// The plugin's settings dialog as an emulator's configure button shows it,
// on Wine's real windows, controls, devices and registry: a user on a second
// thread reads and works the controls while PADconfigure runs the dialog
// modally, keys are pressed on the X display during a capture, and what OK
// saves is read back from the registry and played through PADinit and
// PADopen.
//
// padhost's --configure is checked the same way: the dialog of another
// process, whose saved settings padhost's next session plays; and its
// --about.
//
//   ConfigDialogOnWineTest PLUGIN.DLL PADHOST.EXE [gtest options]
#include "CheckMain.h"
#include "ConfigDialog.h"
#include "DialogUser.h"
#include "PluginHost.h"
#include "StoredValueNames.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace wine;

const char* padhostPath = nullptr;

constexpr DWORD RightKey = 0xCD;
constexpr DWORD DKey = 0x20;

const std::vector<std::string> NormalKeyTexts = {
    "UP", "RIGHT", "BOTTOM", "LEFT", "Triangle", "Circle", "Cross", "Square", "L1", "R1", "L2",
    "R2", "L3", "R3", "SELECT", "START", "LeftStick X", "LeftStick Y", "RightStick X", "RightStick Y", "Mode Change",
    "LeftStick Left", "LeftStick Right", "LeftStick Up", "LeftStick Down", "RightStick Left", "RightStick Right",
    "RightStick Up", "RightStick Down"};
const std::vector<std::string> MouseKeyTexts = {"Left Button", "Right Button", "X Axis", "Y Axis"};

std::vector<BYTE> joined(std::vector<BYTE> first, const std::vector<BYTE>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

StoredValue dwordValue(DWORD value)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    return StoredValue{REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
}

StoredValue binaryValue(const std::vector<BYTE>& bytes) { return StoredValue{REG_BINARY, bytes}; }

class ConfigDialogOnWineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(plugin, nullptr) << "LoadLibraryA(" << pluginPath << ") failed";
        ASSERT_NE(sharedWindow().handle(), nullptr);
        // The emulator's window is active when its configure button is pressed.
        ASSERT_TRUE(sharedWindow().hasFocus() || sharedWindow().takeFocus());
        StoredSettings::erase();
    }
    void TearDown() override
    {
        call<PlainCall>("PADclose")();
        call<PlainCall>("PADshutdown")();
        StoredSettings::erase();
    }

    // PADconfigure with a user at the dialog; what it answered.
    static int32_t configure(const std::function<void(ConfigDialog&)>& act)
    {
        DialogUser user("Config", [&](HWND dialog) {
            ConfigDialog config(dialog);
            act(config);
        });
        int32_t result = -2;
        EXPECT_TRUE(user.run([&] { result = call<PlainCall>("PADconfigure")(); })) << "the user was not done in time";
        EXPECT_TRUE(user.found) << "no dialog \"Config\" was shown";
        EXPECT_FALSE(user.leftOpen) << "the dialog stayed open after the user was done";
        EXPECT_EQ(FindWindowA("#32770", "Config"), nullptr);
        return result;
    }

    // OK saved every value of both ports, each with its type.
    static void expectEveryValueSaved(const std::map<std::string, StoredValue>& values)
    {
        const std::map<std::string, DWORD> types = storedValueTypes();
        ASSERT_EQ(types.size(), StoredValueCount);
        EXPECT_EQ(values.size(), StoredValueCount);
        for (const auto& [name, type] : types) {
            const auto value = values.find(name);
            ASSERT_NE(value, values.end()) << name;
            EXPECT_EQ(value->second.type, type) << name;
        }
        EXPECT_EQ(values.at("Version"), dwordValue(0x102));
    }
};

struct LabelledControl {
    int id;
    const char* className;
    const char* text;
};

const LabelledControl labelledControls[] = {
    {OkButton, "Button", "OK"},
    {CancelButton, "Button", "Cancel"},
    {1004, "Button", "Port"},
    {Radio1P, "Button", "1P"},
    {Radio2P, "Button", "2P"},
    {1007, "Button", "Pad Type"},
    {PadTypeList, "ComboBox", "DigitalPad"},
    {1009, "Button", "PSXLPT"},
    {1010, "Static", "Port:"},
    {LptPortList, "ComboBox", "0x378"},
    {1012, "Static", "PSX Pad"},
    {1013, "Static", "DB25"},
    {1014, "Static", "PSX pin 1"},
    {1015, "Static", "(DAT)"},
    {DatList, "ComboBox", "10"},
    {1017, "Static", "PSX pin 6"},
    {1018, "Static", "(SEL)"},
    {SelList, "ComboBox", "3"},
    {1020, "Static", "PSX pin 9"},
    {1021, "Static", "(ACK)"},
    {AckList, "ComboBox", "12"},
    {1023, "Static", "Wait[0-100]:"},
    {WaitField, "Edit", "4"},
    {1025, "Button", "Key Config"},
    {KeyList, "ComboBox", "UP"},
    {AddButton, "Button", "Add"},
    {DeleteButton, "Button", "Delete"},
    {BindingList, "ListBox", ""},
    {1030, "Button", "DirectInput Axis"},
    {1031, "Static", "Device:"},
    {AxisDeviceList, "ComboBox", ""},
    {1033, "Static", "DeadZone[0-10000]:"},
    {DeadZoneField, "Edit", ""},
    {1035, "Static", "Saturation[0-10000]:"},
    {SaturationField, "Edit", ""},
    {1037, "Button", "DirectInput ForceFeedback"},
    {1038, "Static", "Device:"},
    {FfbDeviceList, "ComboBox", ""},
    {1040, "Static", "Small Motor:"},
    {SmallMotorList, "ComboBox", "(None)"},
    {1042, "Button", "Test"},
    {1043, "Static", "Large Motor:"},
    {LargeMotorList, "ComboBox", "(None)"},
    {1045, "Button", "Test"},
    {AutoDeviceList, "ComboBox", "Keyboard"},
    {AutoButton, "Button", "Auto"},
    {1056, "Button", "..."},
};

// The dialog offers every kind; for the digital pad, the kind of a port
// without settings, it keeps the force-feedback (1037-1045) and parallel-port
// (1009-1024) groups disabled.
bool enabledForTheDigitalPad(int id) { return !(id >= 1037 && id <= 1045) && !(id >= 1009 && id <= 1024); }

TEST_F(ConfigDialogOnWineTest, ShowsEveryControlWithItsTextAndTheFirstPortsDefaults)
{
    struct Seen {
        std::string className;
        std::string text;
        bool enabled;
    };
    std::map<int, Seen> seen;
    std::map<int, std::vector<std::string>> lists;
    bool firstPortChecked = false;
    bool secondPortChecked = true;
    std::string caption;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  caption = dialog.title();
                  owner = GetWindow(GetParent(dialog.control(OkButton)), GW_OWNER);
                  ownerEnabled = IsWindowEnabled(owner) != FALSE;
                  for (const LabelledControl& control : labelledControls) {
                      const bool isList = std::string(control.className) == "ComboBox";
                      seen[control.id] = Seen{dialog.className(control.id),
                                              isList ? dialog.selected(control.id) : dialog.text(control.id),
                                              dialog.enabled(control.id)};
                  }
                  for (int id : {PadTypeList, LptPortList, DatList, SelList, AckList, KeyList, AxisDeviceList,
                                 FfbDeviceList, SmallMotorList, LargeMotorList, AutoDeviceList})
                      lists[id] = dialog.items(id);
                  lists[BindingList] = dialog.lines(BindingList);
                  firstPortChecked = dialog.checked(Radio1P);
                  secondPortChecked = dialog.checked(Radio2P);
                  dialog.click(CancelButton);
              }),
              0);
    EXPECT_EQ(caption, "Config");
    // Modal over the emulator's window, which takes input again afterwards.
    EXPECT_EQ(owner, sharedWindow().handle());
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(sharedWindow().handle()));
    ASSERT_EQ(seen.size(), std::size(labelledControls));
    for (const LabelledControl& control : labelledControls) {
        SCOPED_TRACE(control.id);
        EXPECT_EQ(seen[control.id].className, control.className);
        EXPECT_EQ(seen[control.id].text, control.text);
        EXPECT_EQ(seen[control.id].enabled, enabledForTheDigitalPad(control.id));
    }
    EXPECT_TRUE(firstPortChecked);
    EXPECT_FALSE(secondPortChecked);
    const std::vector<std::string> effects = {"(None)",   "ConstantForce", "Square",      "Sine",
                                              "Triangle", "SawtoothUp",    "SawtoothDown"};
    EXPECT_EQ(lists[PadTypeList], (std::vector<std::string>{"PSXLPT", "DigitalPad", "Mouse", "AnalogJoystick",
                                                            "AnalogPad", "Dualshock", "NeGcon"}));
    EXPECT_EQ(lists[LptPortList], (std::vector<std::string>{"0x378", "0x278", "0x3BC", "0x2BC", "0x140"}));
    EXPECT_EQ(lists[DatList], (std::vector<std::string>{"10", "13"}));
    EXPECT_EQ(lists[SelList], (std::vector<std::string>{"3", "5", "6", "7", "8"}));
    EXPECT_EQ(lists[AckList], (std::vector<std::string>{"12", "15"}));
    EXPECT_EQ(lists[KeyList], NormalKeyTexts);
    EXPECT_EQ(lists[SmallMotorList], effects);
    EXPECT_EQ(lists[LargeMotorList], effects);
    // Wine offers no game controller and no force-feedback device.
    EXPECT_EQ(lists[AxisDeviceList], std::vector<std::string>());
    EXPECT_EQ(lists[FfbDeviceList], std::vector<std::string>());
    EXPECT_EQ(lists[AutoDeviceList], std::vector<std::string>{"Keyboard"});
    // Nothing is stored: the first port shows the keyboard's automatic
    // bindings, which only "OK" would store.
    EXPECT_EQ(lists[BindingList], std::vector<std::string>{"Up : Keyboard"});
    EXPECT_EQ(storedValues().size(), 0u) << "Cancel saved something";
}

// The dialog sizes each drop-down list so that it opens with room for every entry.
TEST_F(ConfigDialogOnWineTest, DropDownListsOpenWithRoomForEveryEntry)
{
    struct Seen {
        LONG droppedHeight;
        LRESULT entries;
        LRESULT entryHeight;
    };
    std::map<int, Seen> seen;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  for (int id : {PadTypeList, LptPortList, DatList, SelList, AckList, KeyList, AxisDeviceList,
                                 FfbDeviceList, SmallMotorList, LargeMotorList, AutoDeviceList}) {
                      HWND list = dialog.control(id);
                      RECT dropped{};
                      SendMessageA(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
                      seen[id] = Seen{dropped.bottom - dropped.top, SendMessageA(list, CB_GETCOUNT, 0, 0),
                                      SendMessageA(list, CB_GETITEMHEIGHT, 0, 0)};
                  }
                  dialog.click(CancelButton);
              }),
              0);
    ASSERT_EQ(seen.size(), 11u);
    for (const auto& [id, list] : seen) {
        SCOPED_TRACE(id);
        EXPECT_GT(list.entryHeight, 0);
        EXPECT_GE(list.droppedHeight, list.entries * list.entryHeight);
    }
}

// The dialog's own face, between the "Pad Type" and "PSXLPT" groups, where
// no control lies, has the colour of dialogs once the dialog has painted.
TEST_F(ConfigDialogOnWineTest, PaintsItsBackground)
{
    COLORREF colour = CLR_INVALID;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  const HWND window = GetParent(dialog.control(OkButton));
                  RECT spot = {50, 85, 51, 86};
                  MapDialogRect(window, &spot);
                  pollFor(
                      [&] {
                          HDC surface = GetDC(window);
                          colour = GetPixel(surface, spot.left, spot.top);
                          ReleaseDC(window, surface);
                          return colour == GetSysColor(COLOR_3DFACE);
                      },
                      10000);  // a loaded machine may take seconds to paint
                  dialog.click(CancelButton);
              }),
              0);
    EXPECT_EQ(colour, GetSysColor(COLOR_3DFACE));
}

// What the port-dependent controls show for one port.
struct PortView {
    bool firstPortChecked;
    std::string kind;
    std::vector<std::string> keys;
    std::string key;
    std::string sel;
    std::string wait;
    std::vector<bool> groups;  // Key Config, DirectInput Axis, ForceFeedback, PSXLPT boxes
    bool operator==(const PortView& other) const
    {
        return firstPortChecked == other.firstPortChecked && kind == other.kind && keys == other.keys &&
               key == other.key && sel == other.sel && wait == other.wait && groups == other.groups;
    }
};

std::ostream& operator<<(std::ostream& out, const PortView& view)
{
    out << (view.firstPortChecked ? "1P" : "2P") << " " << view.kind << ", " << view.keys.size() << " keys, key "
        << view.key << ", SEL " << view.sel << ", wait " << view.wait << ", groups";
    for (bool group : view.groups)
        out << (group ? " on" : " off");
    return out;
}

PortView viewOf(const ConfigDialog& dialog)
{
    return PortView{dialog.checked(Radio1P),
                    dialog.selected(PadTypeList),
                    dialog.items(KeyList),
                    dialog.selected(KeyList),
                    dialog.selected(SelList),
                    dialog.text(WaitField),
                    {dialog.enabled(1025), dialog.enabled(1030), dialog.enabled(1037), dialog.enabled(1009)}};
}

// Key Config, DirectInput Axis, DirectInput ForceFeedback, PSXLPT: for the
// kinds without motors, and for those with.
const std::vector<bool> KeyAndAxisGroups = {true, true, false, false};
const std::vector<bool> MotorGroups = {true, true, true, false};

TEST_F(ConfigDialogOnWineTest, PortButtonsShowEachPortsSettings)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", 2));
        ASSERT_TRUE(settings.dword("P2PadType", 3));
        ASSERT_TRUE(settings.dword("P2PSXLPTSEL", 7));
        ASSERT_TRUE(settings.dword("P2PSXLPTWait", 50));
    }
    std::vector<PortView> views;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  views.push_back(viewOf(dialog));
                  dialog.click(Radio2P);
                  views.push_back(viewOf(dialog));
                  dialog.click(Radio1P);
                  views.push_back(viewOf(dialog));
                  dialog.click(CancelButton);
              }),
              0);
    const PortView first = {true, "Mouse", MouseKeyTexts, "Left Button", "3", "4", KeyAndAxisGroups};
    const PortView second = {false, "AnalogJoystick", NormalKeyTexts, "UP", "7", "50", KeyAndAxisGroups};
    EXPECT_EQ(views, (std::vector<PortView>{first, second, first}));
}

TEST_F(ConfigDialogOnWineTest, KindsChosenOnBothPortsAreSavedByOkWithEveryOtherValue)
{
    std::vector<PortView> views;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  dialog.choose(PadTypeList, "Mouse");
                  views.push_back(viewOf(dialog));
                  dialog.click(Radio2P);
                  dialog.choose(PadTypeList, "AnalogPad");
                  views.push_back(viewOf(dialog));
                  dialog.click(OkButton);
              }),
              0);
    const PortView mouse = {true, "Mouse", MouseKeyTexts, "Left Button", "3", "4", KeyAndAxisGroups};
    const PortView analogPad = {false, "AnalogPad", NormalKeyTexts, "UP", "5", "4", MotorGroups};
    EXPECT_EQ(views, (std::vector<PortView>{mouse, analogPad}));

    const std::map<std::string, StoredValue> values = storedValues();
    expectEveryValueSaved(values);
    EXPECT_EQ(values.at("P1PadType"), dwordValue(2));
    EXPECT_EQ(values.at("P2PadType"), dwordValue(4));
    for (const char* port : {"P1", "P2"}) {
        const std::string prefix = port;
        EXPECT_EQ(values.at(prefix + "PSXLPTPort"), dwordValue(0x378));
        EXPECT_EQ(values.at(prefix + "PSXLPTWait"), dwordValue(4));
        EXPECT_EQ(values.at(prefix + "DIFFB"), binaryValue({}));
    }
    // The keyboard's automatic bindings, which the first port showed.
    EXPECT_EQ(values.at("P1Normal04"), binaryValue(binding(WineKeyboard, UpKey)));
    EXPECT_EQ(values.at("P2Normal04"), binaryValue({}));
    EXPECT_EQ(values.at("P1PSXLPTSEL"), dwordValue(3));
    EXPECT_EQ(values.at("P2PSXLPTSEL"), dwordValue(5));
}

TEST_F(ConfigDialogOnWineTest, TheWaitFieldStopsAtOneHundredAndAnEmptyFieldKeepsTheWait)
{
    std::vector<std::string> shown;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  for (const char* typed : {"250", "", "37x", "100"}) {
                      dialog.type(WaitField, typed);
                      shown.push_back(dialog.text(WaitField));
                  }
                  dialog.type(WaitField, "");
                  dialog.click(OkButton);
              }),
              0);
    EXPECT_EQ(shown, (std::vector<std::string>{"100", "", "37x", "100"}));
    const std::map<std::string, StoredValue> values = storedValues();
    expectEveryValueSaved(values);
    EXPECT_EQ(values.at("P1PSXLPTWait"), dwordValue(100));
    EXPECT_EQ(values.at("P2PSXLPTWait"), dwordValue(4));
}

// Wine's GetDlgItemInt takes "-5" in its unsigned form, as 4294967291: the
// field keeps what was typed and the wait stays.
TEST_F(ConfigDialogOnWineTest, ANegativeWaitStoresNothing)
{
    std::string shown;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  dialog.type(WaitField, "12");
                  dialog.type(WaitField, "-5");
                  shown = dialog.text(WaitField);
                  dialog.click(OkButton);
              }),
              0);
    EXPECT_EQ(shown, "-5");
    EXPECT_EQ(storedValues().at("P1PSXLPTWait"), dwordValue(12));
}

struct Closing {
    const char* name;
    bool closeBox;  // the caption's close box, or else Cancel
};

class ClosingWithoutOkTest : public ConfigDialogOnWineTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(ClosingWithoutOkTest, StoresNothing)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", 2));
        ASSERT_TRUE(settings.binary("P1Normal05", binding(WineKeyboard, RightKey)));
    }
    const std::map<std::string, StoredValue> before = storedValues();
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  dialog.choose(PadTypeList, "AnalogPad");
                  dialog.choose(KeyList, "RIGHT");
                  dialog.selectLine(BindingList, 0);
                  dialog.click(DeleteButton);
                  dialog.type(WaitField, "7");
                  if (GetParam().closeBox)
                      PostMessageA(GetParent(dialog.control(OkButton)), WM_CLOSE, 0, 0);
                  else
                      dialog.click(CancelButton);
              }),
              0);
    EXPECT_EQ(storedValues(), before);
}

INSTANTIATE_TEST_SUITE_P(ByCancelAndTheCloseBox, ClosingWithoutOkTest,
                         ::testing::Values(Closing{"Cancel", false}, Closing{"CloseBox", true}),
                         [](const ::testing::TestParamInfo<Closing>& info) { return info.param.name; });

TEST_F(ConfigDialogOnWineTest, DeleteRemovesTheSelectedBindingAndOkSavesTheRest)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.binary("P1Normal05", joined(binding(WineKeyboard, RightKey), binding(WineKeyboard, DKey))));
    }
    std::vector<std::string> before;
    std::vector<std::string> after;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  dialog.choose(KeyList, "RIGHT");
                  before = dialog.lines(BindingList);
                  dialog.selectLine(BindingList, 0);
                  dialog.click(DeleteButton);
                  after = dialog.lines(BindingList);
                  dialog.click(OkButton);
              }),
              0);
    ASSERT_EQ(before.size(), 2u);
    for (const std::string& line : before)
        EXPECT_NE(line.find(" : "), std::string::npos) << line;
    EXPECT_EQ(after, std::vector<std::string>{before[1]});
    const std::map<std::string, StoredValue> values = storedValues();
    expectEveryValueSaved(values);
    EXPECT_EQ(values.at("P1Normal05"), binaryValue(binding(WineKeyboard, DKey)));
}

// Wine offers no game controller: the settings of the user's unplugged pad
// stay out of the dialog's lists, and OK writes them back as they were.
TEST_F(ConfigDialogOnWineTest, OkKeepsTheSettingsOfAnUnpluggedPad)
{
    const GUID pad = {0x8A3F1C52, 0x6B0D, 0x4E7A, {0x9C, 0x21, 0x5D, 0x4B, 0x3A, 0x2F, 0x1E, 0x08}};
    const std::vector<BYTE> padButton = binding(pad, 48 + 3);
    std::vector<BYTE> axis(24, 0);
    std::memcpy(axis.data(), &pad, sizeof pad);
    axis[16] = 0xE8;  // dead zone 1000
    axis[17] = 0x03;
    axis[20] = 0x40;  // saturation 8000
    axis[21] = 0x1F;
    std::vector<BYTE> effect(48, 0);
    std::memcpy(effect.data(), &pad, sizeof pad);
    effect[16] = 0x23;  // a sine on the small motor
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.binary("P1Normal05", joined(binding(WineKeyboard, RightKey), padButton)));
        ASSERT_TRUE(settings.binary("DIAxisDeadzone&Saturation", axis));
        ASSERT_TRUE(settings.binary("P1DIFFB", effect));
    }
    std::vector<std::string> lines;
    std::vector<std::string> axisDevices;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  dialog.choose(KeyList, "RIGHT");
                  lines = dialog.lines(BindingList);
                  axisDevices = dialog.items(AxisDeviceList);
                  dialog.click(OkButton);
              }),
              0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" : "), std::string::npos) << lines[0];
    EXPECT_TRUE(axisDevices.empty());
    const std::map<std::string, StoredValue> values = storedValues();
    expectEveryValueSaved(values);
    EXPECT_EQ(values.at("P1Normal05"), binaryValue(joined(binding(WineKeyboard, RightKey), padButton)));
    EXPECT_EQ(values.at("DIAxisDeadzone&Saturation"), binaryValue(axis));
    EXPECT_EQ(values.at("P1DIFFB"), binaryValue(effect));
}

// The capture blocks the dialog's thread for up to ten seconds, counting down
// in the caption; a key pressed on the X display meanwhile becomes the
// binding, and the next start of the plugin plays it.
TEST_F(ConfigDialogOnWineTest, AKeyPressedDuringTheCaptureIsBoundSavedAndPlayed)
{
    std::string countdown;
    bool pressed = false;
    std::string restored;
    std::vector<std::string> lines;
    ASSERT_EQ(configure([&](ConfigDialog& dialog) {
                  dialog.choose(KeyList, "UP");
                  dialog.clickLater(AddButton);
                  const bool counting = pollFor(
                      [&] {
                          countdown = dialog.title();
                          return countdown != "Config";
                      },
                      5000);
                  pressed = counting && xdotool("key Up");
                  pollFor([&] { return dialog.title() == "Config"; }, 11000);
                  restored = dialog.title();
                  lines = dialog.lines(BindingList);
                  dialog.click(OkButton);
              }),
              0);
    EXPECT_EQ(countdown, "Config 10.....");
    ASSERT_TRUE(pressed);
    EXPECT_EQ(restored, "Config");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" : "), std::string::npos) << lines[0];

    const std::map<std::string, StoredValue> values = storedValues();
    expectEveryValueSaved(values);
    EXPECT_EQ(values.at("P1Normal04"), binaryValue(binding(WineKeyboard, UpKey)));

    ASSERT_EQ(call<FlagsCall>("PADinit")(1), 0);
    ASSERT_EQ(call<WindowCall>("PADopen")(sharedWindow().handle()), 0);
    HostRecord record = read(1);
    EXPECT_EQ(record.controllerType, 4);
    EXPECT_EQ(record.buttons, 0xFFFF);
    HeldKey up("Up", VK_UP);
    ASSERT_TRUE(up.isPressed());
    EXPECT_TRUE(waitFor([&] {
        record = read(1);
        return record.buttons != 0xFFFF;
    }));
    EXPECT_EQ(record.buttons, 0xFFEF);
}

// What a host window timer did when it fired in the dialog's modal loop:
// it called the control exports and read the controller, on the dialog's
// thread.
std::atomic<int> timerRounds{0};
std::atomic<int> refusedCalls{0};
std::atomic<int> emptyReads{0};

void CALLBACK callFromTheModalLoop(HWND window, UINT, UINT_PTR, DWORD)
{
    const int32_t results[] = {call<PlainCall>("PADshutdown")(), call<FlagsCall>("PADinit")(1),
                               call<WindowCall>("PADopen")(window), call<PlainCall>("PADclose")(),
                               call<PlainCall>("PADconfigure")()};
    for (int32_t result : results)
        refusedCalls += result == -1 ? 1 : 0;
    const HostRecord record = read(1);
    emptyReads += record.controllerType == 4 && record.buttons == 0xFFFF && record.leftStickX == 0xFF ? 1 : 0;
    ++timerRounds;
}

TEST_F(ConfigDialogOnWineTest, CallsFromAHostTimerInItsModalLoopAreRefusedAndOkSavesWhatTheUserChose)
{
    constexpr UINT_PTR HostTimer = 77;
    ASSERT_NE(SetTimer(sharedWindow().handle(), HostTimer, 20, callFromTheModalLoop), 0u);
    bool fired = false;
    EXPECT_EQ(configure([&](ConfigDialog& dialog) {
                  dialog.choose(PadTypeList, "AnalogPad");
                  fired = pollFor([] { return timerRounds >= 3; }, 5000);
                  dialog.click(OkButton);
              }),
              0);
    KillTimer(sharedWindow().handle(), HostTimer);
    ASSERT_TRUE(fired) << "the host's timer did not fire in the dialog's modal loop";
    EXPECT_EQ(refusedCalls, 5 * timerRounds);
    EXPECT_EQ(emptyReads, timerRounds);
    EXPECT_EQ(storedValues().at("P1PadType"), dwordValue(4));
}

std::string padhost(const char* arguments) { return "\"" + std::string(padhostPath) + "\" " + arguments; }

TEST_F(ConfigDialogOnWineTest, PadhostsDialogSavesWhatItsNextSessionPlays)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.binary("P1Normal04", binding(WineKeyboard, UpKey)));
    }
    DialogUser user("Config", [](HWND window) {
        ConfigDialog dialog(window);
        dialog.choose(PadTypeList, "AnalogPad");
        dialog.click(OkButton);
    });
    std::string output;
    bool configured = false;
    ASSERT_TRUE(user.run([&] { configured = runProgram(padhost("--configure"), output, 20000); }));
    EXPECT_TRUE(user.found);
    EXPECT_TRUE(configured) << output;
    EXPECT_NE(output.find("\nPADconfigure: 0 ("), std::string::npos) << output;
    const std::map<std::string, StoredValue> values = storedValues();
    expectEveryValueSaved(values);
    EXPECT_EQ(values.at("P1PadType"), dwordValue(4));

    // The default script holds Up in its second frame.
    EXPECT_TRUE(runProgram(padhost("--stored-settings --port 1 --frames 2"), output, 30000)) << output;
    EXPECT_NE(output.find("\nframe 2, PADreadPort1: type 7 (analog pad), buttons FFEF pressed UP, right stick 80 80, "
                          "left stick 80 80\n"),
              std::string::npos)
        << output;
}

TEST_F(ConfigDialogOnWineTest, PadhostsAboutBoxStaysUntilItsOkButton)
{
    std::string name;
    DialogUser user("About", [&](HWND box) {
        char text[256] = "";
        GetDlgItemTextA(box, 1000, text, sizeof text);
        name = text;
        SendMessageA(GetDlgItem(box, 2), BM_CLICK, 0, 0);
    });
    std::string output;
    bool shown = false;
    ASSERT_TRUE(user.run([&] { shown = runProgram(padhost("--about"), output, 20000); }));
    EXPECT_TRUE(user.found);
    EXPECT_TRUE(shown) << output;
    EXPECT_EQ(name, "Ostrakin Pad Plugin");
    EXPECT_NE(output.find("\nPADabout: done (the About box has closed)\n"), std::string::npos) << output;
}

}  // namespace

int main(int argc, char** argv)
{
    wine::loadThePluginForEachCheck();
    return wine::runChecks(argc, argv, {&wine::pluginPath, &padhostPath}, "PLUGIN.DLL PADHOST.EXE");
}
