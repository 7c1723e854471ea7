// What a port plays before anything is stored for it: the system keyboard
// on port 1, and each game controller present by its layout, the first on
// port 1 and the second on port 2; and what the dialog's "OK" makes of it.
#include "DIDeviceXInput.h"
#include "GoldenSettings.h"
#include "PluginTest.h"
#include "StoredRecords.h"
#include "StoredValueNames.h"
#include "resources/resource.h"
#include "model/dialogs.h"
#include "regedit/RegeditText.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum Button { Select, L3, R3, Start, Up, Right, Down, Left, L2, R2, L1, R1, Triangle, Circle, Cross, Square };

constexpr unsigned short pressing(int button) { return static_cast<unsigned short>(~(1u << button)); }

// One control of a device, held (true) or let go, and the button it presses.
struct Control {
    std::string name;
    std::function<void(bool)> hold;
    int button;
};

// One axis of a device moved to its end, and the stick byte that shows it there.
struct StickMove {
    std::string name;
    std::function<void(bool)> move;
    unsigned char PadData::*field;
};

Control key(model::Device& keyboard, const char* name, DWORD code, int button)
{
    return {name, [&keyboard, code](bool down) { down ? keyboard.press(code) : keyboard.release(code); }, button};
}

Control padButton(model::Device& pad, unsigned n, int button)
{
    const DWORD offset = DIJOFS_BUTTON(n);
    const auto hold = [&pad, offset](bool down) { down ? pad.press(offset) : pad.release(offset); };
    return {"button " + std::to_string(n), hold, button};
}

Control hat(model::Device& pad, DWORD angle, int button)
{
    return {"hat at " + std::to_string(angle),
            [&pad, angle](bool down) { pad.setPov(0, down ? angle : model::PovCentred); }, button};
}

Control axisEnd(model::Device& pad, DWORD offset, double end, int button)
{
    return {"axis " + std::to_string(offset) + (end > 0 ? " +" : " -"),
            [&pad, offset, end](bool down) { pad.moveAxis(offset, down ? end : 0.0); }, button};
}

StickMove stick(model::Device& pad, DWORD offset, unsigned char PadData::*field)
{
    return {"axis " + std::to_string(offset), [&pad, offset](bool end) { pad.moveAxis(offset, end ? 1.0 : 0.0); },
            field};
}

Control xinputButton(sim::XInputPad& pad, WORD mask, const char* name, int button)
{
    return {name, [&pad, mask](bool down) { down ? pad.press(mask) : pad.release(mask); }, button};
}

// The D-pad on the first hat, as every pad layout has it.
std::vector<Control> hatDirections(model::Device& pad)
{
    return {hat(pad, 0, Up), hat(pad, 9000, Right), hat(pad, 18000, Down), hat(pad, 27000, Left)};
}

// A game controller with the axes given (bit n: the axis at offset 4n), its buttons and a hat.
model::Device& attachController(unsigned n, unsigned axes, unsigned buttons)
{
    model::DeviceSpec setup =
        model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(n), "Pad " + std::to_string(n));
    setup.axes = axes;
    setup.buttons = buttons;
    setup.povs = 1;
    return sim::machine().input.attach(setup);
}
constexpr unsigned XboxAxes = 0x1F;       // X, Y, Z, Rx, Ry
constexpr unsigned PlayStationAxes = 0x3F;  // X, Y, Z, Rx, Ry, Rz
constexpr unsigned StandardAxes = 0x27;     // X, Y, Z, Rz

// The buttons of the standard layout, as a DualShock 4 shows them.
std::vector<Control> standardButtons(model::Device& pad)
{
    std::vector<Control> controls = {padButton(pad, 0, Square), padButton(pad, 1, Cross),  padButton(pad, 2, Circle),
                                      padButton(pad, 3, Triangle), padButton(pad, 4, L1),  padButton(pad, 5, R1),
                                      padButton(pad, 6, L2),     padButton(pad, 7, R2),    padButton(pad, 8, Select),
                                      padButton(pad, 9, Start),  padButton(pad, 10, L3),   padButton(pad, 11, R3)};
    for (const Control& direction : hatDirections(pad))
        controls.push_back(direction);
    return controls;
}

std::vector<StickMove> standardSticks(model::Device& pad)
{
    return {stick(pad, DIJOFS_X, &PadData::leftStickX), stick(pad, DIJOFS_Y, &PadData::leftStickY),
            stick(pad, DIJOFS_Z, &PadData::rightStickX), stick(pad, DIJOFS_RZ, &PadData::rightStickY)};
}

// A device kind plugged into a fresh PC: its controls and sticks.
struct Layout {
    const char* name;
    std::function<void(std::vector<Control>&, std::vector<StickMove>&)> plug;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

const Layout Layouts[] = {
    {"TheSystemKeyboardOnTheKeysOfTheExample",
     [](std::vector<Control>& controls, std::vector<StickMove>&) {
         model::Device& keyboard = sim::machine().input.attach(model::DeviceSpec::systemKeyboard());
         controls = {key(keyboard, "Space", DIK_SPACE, Select), key(keyboard, "Return", DIK_RETURN, Start),
                     key(keyboard, "Up", DIK_UP, Up),           key(keyboard, "Right", DIK_RIGHT, Right),
                     key(keyboard, "Down", DIK_DOWN, Down),     key(keyboard, "Left", DIK_LEFT, Left),
                     key(keyboard, "E", DIK_E, L2),             key(keyboard, "T", DIK_T, R2),
                     key(keyboard, "W", DIK_W, L1),             key(keyboard, "R", DIK_R, R1),
                     key(keyboard, "S", DIK_S, Triangle),       key(keyboard, "D", DIK_D, Circle),
                     key(keyboard, "X", DIK_X, Cross),          key(keyboard, "Z", DIK_Z, Square)};
     }},
    {"APadXInputServes",
     [](std::vector<Control>& controls, std::vector<StickMove>& sticks) {
         sim::XInputPad& pad = sim::machine().xinput.connect(0);
         controls = {xinputButton(pad, XINPUT_GAMEPAD_A, "A", Cross),
                     xinputButton(pad, XINPUT_GAMEPAD_B, "B", Circle),
                     xinputButton(pad, XINPUT_GAMEPAD_X, "X", Square),
                     xinputButton(pad, XINPUT_GAMEPAD_Y, "Y", Triangle),
                     xinputButton(pad, XINPUT_GAMEPAD_LEFT_SHOULDER, "LB", L1),
                     xinputButton(pad, XINPUT_GAMEPAD_RIGHT_SHOULDER, "RB", R1),
                     xinputButton(pad, XINPUT_GAMEPAD_BACK, "Back", Select),
                     xinputButton(pad, XINPUT_GAMEPAD_START, "Start", Start),
                     xinputButton(pad, XINPUT_GAMEPAD_LEFT_THUMB, "LS", L3),
                     xinputButton(pad, XINPUT_GAMEPAD_RIGHT_THUMB, "RS", R3),
                     xinputButton(pad, XINPUT_GAMEPAD_DPAD_UP, "D-pad up", Up),
                     xinputButton(pad, XINPUT_GAMEPAD_DPAD_RIGHT, "D-pad right", Right),
                     xinputButton(pad, XINPUT_GAMEPAD_DPAD_DOWN, "D-pad down", Down),
                     xinputButton(pad, XINPUT_GAMEPAD_DPAD_LEFT, "D-pad left", Left),
                     {"LT", [&pad](bool down) { pad.setTriggers(down ? 255 : 0, 0); }, L2},
                     {"RT", [&pad](bool down) { pad.setTriggers(0, down ? 255 : 0); }, R2}};
         sticks = {{"left X", [&pad](bool end) { pad.moveLeftStick(end ? 32767 : 0, 0); }, &PadData::leftStickX},
                   {"left Y", [&pad](bool end) { pad.moveLeftStick(0, end ? -32768 : 0); }, &PadData::leftStickY},
                   {"right X", [&pad](bool end) { pad.moveRightStick(end ? 32767 : 0, 0); }, &PadData::rightStickX},
                   {"right Y", [&pad](bool end) { pad.moveRightStick(0, end ? -32768 : 0); }, &PadData::rightStickY}};
     }},
    {"AnXboxClassPadThroughDirectInput",
     [](std::vector<Control>& controls, std::vector<StickMove>& sticks) {
         model::Device& pad = attachController(2, XboxAxes, 10);
         controls = {padButton(pad, 0, Cross),  padButton(pad, 1, Circle), padButton(pad, 2, Square),
                     padButton(pad, 3, Triangle), padButton(pad, 4, L1),   padButton(pad, 5, R1),
                     padButton(pad, 6, Select), padButton(pad, 7, Start),  padButton(pad, 8, L3),
                     padButton(pad, 9, R3),     axisEnd(pad, DIJOFS_Z, 1.0, L2), axisEnd(pad, DIJOFS_Z, -1.0, R2)};
         for (const Control& direction : hatDirections(pad))
             controls.push_back(direction);
         sticks = {stick(pad, DIJOFS_X, &PadData::leftStickX), stick(pad, DIJOFS_Y, &PadData::leftStickY),
                   stick(pad, DIJOFS_RX, &PadData::rightStickX), stick(pad, DIJOFS_RY, &PadData::rightStickY)};
     }},
    {"ADualShock4ThroughDirectInput",
     [](std::vector<Control>& controls, std::vector<StickMove>& sticks) {
         model::Device& pad = attachController(2, PlayStationAxes, 14);
         controls = standardButtons(pad);
         sticks = standardSticks(pad);
     }},
    {"AnyOtherPadByTheStandardLayout",
     [](std::vector<Control>& controls, std::vector<StickMove>& sticks) {
         model::Device& pad = attachController(2, StandardAxes, 12);
         controls = standardButtons(pad);
         sticks = standardSticks(pad);
     }},
};

class AutoMappingTest : public PluginTest {
protected:
    static unsigned short buttons(ReadFunction readPort) { return read(readPort).pad.buttons; }
};

class LayoutTest : public AutoMappingTest, public ::testing::WithParamInterface<Layout> {};

// With nothing stored, port 1 is a digital pad on which each control presses
// its button (but L3 and R3, which a digital pad does not have). "OK" in the
// dialog, with the analog pad chosen, stores these bindings, and then the
// sticks and the stick buttons play as well.
TEST_P(LayoutTest, EachControlPressesItsButtonAndTheSticksPlayOnceAnAnalogKindIsChosen)
{
    std::vector<Control> controls;
    std::vector<StickMove> sticks;
    GetParam().plug(controls, sticks);
    startBoth();
    EXPECT_EQ(read().pad.controllerType, 4);
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        control.hold(true);
        const bool onDigitalPad = control.button != L3 && control.button != R3;
        EXPECT_EQ(buttons(PADreadPort1), onDigitalPad ? pressing(control.button) : 0xFFFF);
        EXPECT_EQ(buttons(PADreadPort2), 0xFFFF) << "one device plays one port";
        control.hold(false);
        EXPECT_EQ(buttons(PADreadPort1), 0xFFFF);
    }
    stopBoth();

    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogPad"));
        dialog.click(IDC_BUTTON_OK);
    });
    ASSERT_EQ(PADconfigure(), 0);
    startBoth();
    EXPECT_EQ(read().pad.controllerType, 7);
    for (const StickMove& move : sticks) {
        SCOPED_TRACE(move.name);
        move.move(true);
        const HostRecord record = read();
        EXPECT_EQ(int(record.pad.*move.field), 0xFF);
        EXPECT_EQ(record.pad.buttons, 0xFFFF);
        move.move(false);
        EXPECT_EQ(int(read().pad.*move.field), 0x80);
    }
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        control.hold(true);
        EXPECT_EQ(buttons(PADreadPort1), pressing(control.button));
        control.hold(false);
    }
    stopBoth();
}

INSTANTIATE_TEST_SUITE_P(Devices, LayoutTest, ::testing::ValuesIn(Layouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The keyboard, and the first of the pads, XInput's before DirectInput's
// own, go to port 1; the second pad to port 2.
TEST_F(AutoMappingTest, EachPadPlaysOnePortAndTheKeyboardTheFirst)
{
    model::Device& keyboard = machine().input.attach(model::DeviceSpec::systemKeyboard());
    model::Device& pad = attachController(2, StandardAxes, 12);
    sim::XInputPad& xbox = machine().xinput.connect(1);
    startBoth();
    struct Case {
        Control control;
        unsigned short port1, port2;
    };
    const Case cases[] = {
        {key(keyboard, "X", DIK_X, Cross), pressing(Cross), 0xFFFF},
        {xinputButton(xbox, XINPUT_GAMEPAD_A, "the XInput pad's A", Cross), pressing(Cross), 0xFFFF},
        {padButton(pad, 1, Cross), 0xFFFF, pressing(Cross)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.name);
        c.control.hold(true);
        EXPECT_EQ(buttons(PADreadPort1), c.port1);
        EXPECT_EQ(buttons(PADreadPort2), c.port2);
        c.control.hold(false);
    }
    stopBoth();
}

// A port counts as having nothing stored only while none of its values is
// in the store; a device the stored settings of a port play is mapped to no
// other port, and the next free pad takes its place.
TEST_F(AutoMappingTest, StoredSettingsKeepTheirPortsAndTheirDevices)
{
    model::Device& keyboard = machine().input.attach(model::DeviceSpec::systemKeyboard());
    model::Device& first = attachController(2, StandardAxes, 12);
    model::Device& second = attachController(3, StandardAxes, 12);
    struct Case {
        const char* name;
        std::function<void()> store;
        unsigned short keyboardX[2], firstCross[2], secondCross[2];
    };
    const unsigned short none = 0xFFFF, cross = pressing(Cross), circle = pressing(Circle);
    const Case cases[] = {
        {"nothing stored", [] {}, {cross, none}, {cross, none}, {none, cross}},
        {"port 1's wait alone", [this] { storeDword("P1PSXLPTWait", 4); }, {none, none}, {none, cross}, {none, none}},
        {"port 1 binds the first pad",
         [this] { storeBinding(0, PadConfigType::Normal, Circle, 2, DIJOFS_BUTTON(1)); },
         {none, none},
         {circle, none},
         {none, cross}},
        {"port 2 binds the keyboard",
         [this] { storeBinding(1, PadConfigType::Normal, Circle, GUID_SysKeyboard, DIK_X); },
         {none, circle},
         {cross, none},
         {none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine().registry.reset();
        c.store();
        startBoth();
        const Control controls[] = {key(keyboard, "X", DIK_X, Cross), padButton(first, 1, Cross),
                                    padButton(second, 1, Cross)};
        const unsigned short* expected[] = {c.keyboardX, c.firstCross, c.secondCross};
        for (size_t i = 0; i < std::size(controls); ++i) {
            SCOPED_TRACE(controls[i].name);
            controls[i].hold(true);
            EXPECT_EQ(buttons(PADreadPort1), expected[i][0]);
            EXPECT_EQ(buttons(PADreadPort2), expected[i][1]);
            controls[i].hold(false);
        }
        stopBoth();
    }
}

// The binding values of a port in regedit text that bind something, by name.
std::map<std::string, std::vector<BYTE>> bindingValues(const std::string& text, const std::string& port)
{
    std::vector<regedit::Key> keys;
    regedit::ParseError error;
    EXPECT_TRUE(regedit::parse(text, keys, error)) << error.message;
    std::map<std::string, std::vector<BYTE>> values;
    for (const regedit::Key& key : keys) {
        for (const regedit::Value& value : key.values) {
            const bool binding = value.name.rfind(port + "Normal", 0) == 0 || value.name.rfind(port + "Mouse", 0) == 0;
            if (binding && !value.data.empty())
                values[value.name] = value.data;
        }
    }
    return values;
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Nothing is stored until "OK": the dialog shows the bindings a port with
// nothing stored plays, "Cancel" leaves the store empty, and "OK" stores
// them, for the keyboard those of examples/keyboard.reg.
TEST_F(AutoMappingTest, TheDialogShowsTheAutomaticBindingsAndOnlyOKStoresThem)
{
    machine().input.attach(model::DeviceSpec::systemKeyboard());
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "SELECT"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), std::vector<std::string>{"Space : Wine keyboard"});
        dialog.click(IDC_RADIO_2P);
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), std::vector<std::string>());
        dialog.click(IDCANCEL);
    });
    ASSERT_EQ(PADconfigure(), 0);
    EXPECT_EQ(machine().registry.valueCount(Key), 0u);

    machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.click(IDC_BUTTON_OK); });
    ASSERT_EQ(PADconfigure(), 0);
    const std::string example = fileText(PADOSTRAKIN_EXAMPLES_DIR "/keyboard.reg");
    const std::string saved = machine().registry.exportText();
    EXPECT_EQ(machine().registry.valueCount(Key), StoredValueCount);
    EXPECT_EQ(bindingValues(saved, "P1"), bindingValues(example, "P1"));
    EXPECT_TRUE(bindingValues(saved, "P2").empty());
    EXPECT_EQ(machine().registry.value(Key, "P1PadType")->data, std::vector<BYTE>({1, 0, 0, 0}));
}

// "Auto" puts the automatic bindings of the device chosen on the port shown,
// in place of those the device had there, beside those of other devices;
// it fills the pads' set, so it is off for the mouse and the parallel port.
TEST_F(AutoMappingTest, AutoFillsThePortShownWithTheChosenDevicesBindings)
{
    machine().input.attach(model::DeviceSpec::systemKeyboard());
    attachController(2, StandardAxes, 12);
    machine().xinput.connect(0);
    storeBinding(0, PadConfigType::Normal, Cross, GUID_SysKeyboard, DIK_X);
    storeBinding(0, PadConfigType::Normal, Circle, 2, DIJOFS_BUTTON(7));
    storePadType(1, PSX::DigitalPad);
    using Texts = std::vector<std::string>;
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.entries(IDC_COMBO_AUTO_DEVICE), (Texts{"Wine keyboard", "XInput Controller 1", "Pad 2"}));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_AUTO_DEVICE, "Pad 2"));
        dialog.click(IDC_BUTTON_AUTO);
        dialog.click(IDC_BUTTON_AUTO);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Cross"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), (Texts{"X : Wine keyboard", "Button 1 : Pad 2"}));
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Circle"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts{"Button 2 : Pad 2"});

        dialog.click(IDC_RADIO_2P);
        for (const char* kind : {"Mouse", "PSXLPT", "DigitalPad"}) {
            ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, kind));
            const bool fills = std::string(kind) == "DigitalPad";
            EXPECT_EQ(dialog.enabled(IDC_COMBO_AUTO_DEVICE), fills) << kind;
            EXPECT_EQ(dialog.enabled(IDC_BUTTON_AUTO), fills) << kind;
        }
        ASSERT_TRUE(dialog.choose(IDC_COMBO_AUTO_DEVICE, "XInput Controller 1"));
        dialog.click(IDC_BUTTON_AUTO);
        ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, "Cross"));
        EXPECT_EQ(dialog.entries(IDC_LIST_KEY), Texts{"A : XInput Controller 1"});
        dialog.click(IDC_BUTTON_OK);
    });
    ASSERT_EQ(PADconfigure(), 0);
    EXPECT_EQ(machine().registry.value(Key, "P1Normal14")->data,
              keyRecord(GUID_SysKeyboard, DIK_X) + keyRecord(model::testGuid(2), DIJOFS_BUTTON(1)));
    EXPECT_EQ(machine().registry.value(Key, "P1Normal13")->data, keyRecord(model::testGuid(2), DIJOFS_BUTTON(2)));
    EXPECT_EQ(machine().registry.value(Key, "P2Normal14")->data,
              keyRecord(DIDeviceXInput::slotGuid(0), DIJOFS_BUTTON(0)));
}

// A pad binds only the objects it has.
TEST_F(AutoMappingTest, APadWithFewerControlsBindsThoseItHas)
{
    model::DeviceSpec setup = model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(2), "Pad 2");
    setup.axes = 0x3;  // X and Y
    setup.buttons = 4;
    setup.povs = 0;
    machine().input.attach(setup);
    std::vector<std::string> lines;
    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        for (const std::string& entry : dialog.entries(IDC_COMBO_KEY)) {
            ASSERT_TRUE(dialog.choose(IDC_COMBO_KEY, entry));
            for (const std::string& line : dialog.entries(IDC_LIST_KEY))
                lines.push_back(entry + ": " + line);
        }
        dialog.click(IDCANCEL);
    });
    ASSERT_EQ(PADconfigure(), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"Triangle: Button 3 : Pad 2", "Circle: Button 2 : Pad 2",
                                               "Cross: Button 1 : Pad 2", "Square: Button 0 : Pad 2",
                                               "LeftStick X: X Axis : Pad 2", "LeftStick Y: Y Axis : Pad 2"}));
}

}  // namespace
