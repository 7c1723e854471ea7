// Every setting of the dialog made in the settings program as a person makes
// it, with xdotool's mouse and keys and a game controller in the program
// (the preloaded pad, moved through its input file, its rumble recorded),
// and what "OK" writes, value for value; and a save that cannot be written.
#include "ConfigProgramSupport.h"

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace configtest;
using linuxtest::bindingRecord;
using linuxtest::xdotool;

enum Kind { PSXLPT, DigitalPad, Mouse, AnalogJoystick, AnalogPad, Dualshock, NeGcon };

// The preloaded pad's instance GUID, and DirectInput's effect kinds, as stored.
const uint8_t Pad[16] = {0xFF, 0x00, 0x92, 0xDF, 0x09, 0x12, 0x00, 0x00,
                         0x50, 0x50, 0x00, 0x00, 0x00, 0x00, 0x76, 0x01};
const uint8_t NoEffect[16] = {};
const uint8_t ConstantForce[16] = {0x20, 0x1C, 0x54, 0x13, 0x33, 0x8E, 0xD0, 0x11,
                                   0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35};
const uint8_t Square[16] = {0x22, 0x1C, 0x54, 0x13, 0x33, 0x8E, 0xD0, 0x11,
                            0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35};
const uint8_t Sine[16] = {0x23, 0x1C, 0x54, 0x13, 0x33, 0x8E, 0xD0, 0x11,
                          0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35};

// Objects of the pad (DirectInput's joystick format) and the mouse.
constexpr uint32_t PadXAxis = 0;
constexpr uint32_t PadPov = 32;
constexpr uint32_t PadButton0 = 48;
constexpr uint32_t MouseX = 0;
constexpr uint32_t MouseY = 4;
constexpr uint32_t MouseLeft = 12;
constexpr uint32_t MouseRight = 13;
constexpr uint32_t KeyReturn = 0x1C;

// Both ports stored as digital pads that bind nothing: neither plays the
// automatic bindings a port with nothing stored gets.
const std::string NothingBound = std::string("REGEDIT4\n\n") + linuxtest::PluginKey +
                                 "\n\"P1PadType\"=dword:00000001\n\"P2PadType\"=dword:00000001\n";

std::string named(int port, const std::string& value) { return "P" + std::to_string(port + 1) + value; }

// A value of the controller in slot 0 to 3 (A to D) of a port.
std::string named(int port, int slot, const std::string& value)
{
    return named(port, (slot > 0 ? std::string(1, char('A' + slot)) : "") + value);
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> guidBytes(const uint8_t (&guid)[16]) { return std::vector<uint8_t>(guid, guid + 16); }

std::vector<uint8_t> words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : values)
        linuxtest::appendWord(bytes, value);
    return bytes;
}

std::string axisRecord(uint32_t deadzone, uint32_t saturation)
{
    return hexText(guidBytes(Pad) + words({deadzone, saturation}));
}

std::string effectRecord(const uint8_t (&small)[16], const uint8_t (&large)[16])
{
    return hexText(guidBytes(Pad) + guidBytes(small) + guidBytes(large));
}

// What a controller untuned stores of its tuning.
std::map<std::string, uint32_t> untunedValues()
{
    std::map<std::string, uint32_t> values = {{"StartMode", 0}, {"StickDPad", 0}, {"ModeHold", 0},
                                              {"TurboButtons", 0}, {"TurboRate", 10}, {"RumbleSmall", 100},
                                              {"RumbleLarge", 100}, {"RumbleSwap", 0}};
    for (const char* stick : {"StickL", "StickR"}) {
        for (const auto& [name, value] : std::map<std::string, uint32_t>{
                 {"DeadZone", 0}, {"AntiDeadZone", 0}, {"Scale", 100}, {"Square", 0}, {"InvertX", 0}, {"InvertY", 0}})
            values[stick + name] = value;
    }
    return values;
}

// Every value as "OK" writes it for a user whose settings bind nothing
// (NothingBound), with the pad plugged in: every controller of both ports a
// digital pad binding nothing, no multitap, the parallel port's defaults,
// the pad's dead zone and
// saturation, and no effects.
SavedValues freshSettings()
{
    SavedValues values{{"Version", dwordText(0x102)}, {"DIAxisDeadzone&Saturation", axisRecord(500, 9500)}};
    for (int port = 0; port < 2; ++port) {
        values[named(port, "Multitap")] = dwordText(0);
        values[named(port, "PSXLPTPort")] = dwordText(0x378);
        values[named(port, "PSXLPTDAT")] = dwordText(10);
        values[named(port, "PSXLPTSEL")] = dwordText(port == 0 ? 3 : 5);
        values[named(port, "PSXLPTACK")] = dwordText(12);
        values[named(port, "PSXLPTWait")] = dwordText(4);
        for (int slot = 0; slot < 4; ++slot) {
            values[named(port, slot, "PadType")] = dwordText(DigitalPad);
            values[named(port, slot, "DIFFB")] = effectRecord(NoEffect, NoEffect);
            for (const char* set : {"Normal", "Mouse"}) {
                // The Normal set holds the sticks' keys too, 21 to 28.
                for (int id = 0; id < (set[0] == 'N' ? 29 : 21); ++id) {
                    char suffix[16];
                    std::snprintf(suffix, sizeof suffix, "%s%02d", set, id);
                    values[named(port, slot, suffix)] = "hex:";
                }
            }
            for (const auto& [name, value] : untunedValues())
                values[named(port, slot, name)] = dwordText(value);
        }
    }
    return values;
}

void expectValues(const SavedValues& saved, const SavedValues& expected)
{
    EXPECT_EQ(saved.size(), expected.size());
    for (const auto& value : expected) {
        const auto found = saved.find(value.first);
        if (found == saved.end())
            ADD_FAILURE() << value.first << " was not saved";
        else
            EXPECT_EQ(found->second, value.second) << value.first;
    }
}

// The settings program with the pad in it.
class EverySetting : public ::testing::Test {
protected:
    std::unique_ptr<Program> startProgram()
    {
        std::remove(rumbleFile.c_str());
        std::ofstream(inputFile, std::ios::trunc);
        return std::make_unique<Program>(
            std::vector<std::string>{PADOSTRAKIN_CONFIG_PROGRAM},
            std::vector<std::string>{"LD_PRELOAD=" PADOSTRAKIN_PRELOADED_PAD, "PADOSTRAKIN_RUMBLE=" + rumbleFile,
                                     "PADOSTRAKIN_PAD_INPUT=" + inputFile});
    }

    // A control of the pad to its end ("down") or back to rest ("up").
    void pad(const std::string& line) const { std::ofstream(inputFile, std::ios::app) << line << "\n" << std::flush; }

    void capturePad(const DialogOnScreen& dialog, const std::string& control) const
    {
        dialog.capture([&] { pad("down " + control); }, [&] { pad("up " + control); });
    }

    // The pad's rumble requests so far, and when SDL was asked for each.
    struct Request {
        std::string motors;  // "rumble LOW HIGH"
        unsigned ms;
    };
    std::vector<Request> rumble() const
    {
        std::vector<Request> requests;
        std::ifstream file(rumbleFile);
        for (std::string line; std::getline(file, line);) {
            const size_t at = line.find(" at ");
            if (at != std::string::npos)
                requests.push_back(Request{line.substr(0, at), unsigned(std::stoul(line.substr(at + 4)))});
        }
        return requests;
    }

    // "Test" rumbles the pad as the motor's effect says until the dialog's
    // timer stops it, a second later and long before the effect's own end.
    void expectTestRumbles(const DialogOnScreen& dialog, const Place& button, const std::string& playing) const
    {
        const size_t before = rumble().size();
        dialog.click(button);
        ASSERT_TRUE(waitFor([&] { return rumble().size() > before + 1; }, 5000))
            << "no rumble, or it did not stop: " << rumble().size() - before << " requests";
        const std::vector<Request> requests = rumble();
        EXPECT_EQ(requests[before].motors, playing);
        EXPECT_EQ(requests[before + 1].motors, "rumble 0 0");
        const unsigned lasted = requests[before + 1].ms - requests[before].ms;
        EXPECT_GE(lasted, 990u);
        EXPECT_LT(lasted, 3000u);
    }

    linuxtest::ConfigHome home;
    const model::BaseUnits units = linuxhost::measureBaseUnits("Terminal", 10);
    const std::string rumbleFile = home.path() + "/rumble.log";
    const std::string inputFile = home.path() + "/pad-input";
};

// A person sets up each port as a different kind, on each port in turn,
// and reaches for the force-feedback and parallel-port groups each time:
// only the kinds that have them take what was picked there.
TEST_F(EverySetting, EachKindIsSavedOnEitherPortWithTheGroupsItEnables)
{
    for (int kind = PSXLPT; kind <= NeGcon; ++kind) {
        home.write(NothingBound);
        const int kinds[2] = {kind, (kind + 3) % 7};
        std::unique_ptr<Program> program = startProgram();
        const Window window = windowNamed("Config");
        ASSERT_NE(window, 0u) << program->errors();
        DialogOnScreen dialog(window, units);
        SavedValues expected = freshSettings();
        for (int port = 0; port < 2; ++port) {
            dialog.click(port == 0 ? FirstPort : SecondPort);
            dialog.turnWheel(PadTypeList, kinds[port] - DigitalPad);
            dialog.turnWheel(SmallMotorList, 1);
            dialog.turnWheel(DATList, 1);
            expected[named(port, "PadType")] = dwordText(uint32_t(kinds[port]));
            if (kinds[port] == AnalogPad || kinds[port] == Dualshock)
                expected[named(port, "DIFFB")] = effectRecord(ConstantForce, NoEffect);
            if (kinds[port] == PSXLPT)
                expected[named(port, "PSXLPTDAT")] = dwordText(13);
        }
        dialog.click(OKButton);
        ASSERT_EQ(program->finish(), 0) << program->errors();
        SCOPED_TRACE("1P kind " + std::to_string(kinds[0]) + ", 2P kind " + std::to_string(kinds[1]));
        expectValues(valuesIn(home.read()), expected);
    }
}

// A user whose settings bind nothing makes port 1 a Dualshock on the pad, a
// key and the mouse, with the pad's axis range and both motors' effects
// tried out, plugs a multitap into port 1 with an analog pad on Return in
// slot C, and makes port 2 first a real controller on the parallel port and
// then the mouse. The file is kept for a session in the emulator.
TEST_F(EverySetting, APersonSetsEveryGroupAndOKSavesExactlyThat)
{
    home.write(NothingBound);
    std::unique_ptr<Program> program = startProgram();
    const Window window = windowNamed("Config");
    ASSERT_NE(window, 0u) << program->errors();
    DialogOnScreen dialog(window, units);

    dialog.turnWheel(PadTypeList, Dualshock - DigitalPad);
    // UP (the key list's first entry) on the D-pad, a hat of the pad.
    capturePad(dialog, "dpup");
    // Circle on the mouse's right button, pressed where no control is.
    dialog.turnWheel(KeyList, 5);
    dialog.pointAt(Nowhere);
    dialog.capture([] { xdotool("mousedown 3"); }, [] { xdotool("mouseup 3"); });
    // Cross on the pad's first button, START on Return.
    dialog.turnWheel(KeyList, 1);
    capturePad(dialog, "a");
    dialog.turnWheel(KeyList, 9);
    dialog.capture("Return");
    // The left stick's X on the pad's, the right stick's on the mouse's motion.
    dialog.turnWheel(KeyList, 1);
    capturePad(dialog, "leftx");
    dialog.turnWheel(KeyList, 2);
    dialog.pointAt(Nowhere);
    dialog.capture([] { xdotool("mousemove_relative 40 0"); }, [] {});

    dialog.typeInto(DeadZoneField, "1500");
    dialog.typeInto(SaturationField, "8000");
    dialog.turnWheel(SmallMotorList, 3);
    dialog.turnWheel(LargeMotorList, 2);
    // The small motor rumbles the pad's high-frequency motor at its fixed
    // 30 %, the large one its low-frequency motor at full strength.
    expectTestRumbles(dialog, SmallTestButton, "rumble 0 19660");
    expectTestRumbles(dialog, LargeTestButton, "rumble 65535 0");

    dialog.click(FirstPortMultitap);
    dialog.click(FirstPortSlotC);
    dialog.turnWheel(PadTypeList, AnalogPad - DigitalPad);
    dialog.capture("Return");

    dialog.click(SecondPort);
    dialog.turnWheel(PadTypeList, PSXLPT - DigitalPad);
    dialog.turnWheel(LPTPortList, 3);
    dialog.turnWheel(DATList, 1);
    dialog.turnWheel(SELList, 3);
    dialog.turnWheel(ACKList, 1);
    dialog.typeInto(WaitField, "42");
    // On second thoughts the mouse: its left button, then its Y axis.
    dialog.turnWheel(PadTypeList, Mouse - PSXLPT);
    dialog.pointAt(Nowhere);
    dialog.capture([] { xdotool("mousedown 1"); }, [] { xdotool("mouseup 1"); });
    dialog.turnWheel(KeyList, 3);
    dialog.pointAt(Nowhere);
    dialog.capture([] { xdotool("mousemove_relative 0 40"); }, [] {});
    dialog.click(OKButton);
    ASSERT_EQ(program->finish(), 0) << program->errors();

    SavedValues expected = freshSettings();
    expected["P1PadType"] = dwordText(Dualshock);
    expected["P1Normal04"] = hexText(bindingRecord(Pad, PadPov, 0));
    expected["P1Normal13"] = hexText(bindingRecord(linuxtest::SysMouse, MouseRight));
    expected["P1Normal14"] = hexText(bindingRecord(Pad, PadButton0));
    expected["P1Normal03"] = hexText(bindingRecord(linuxtest::SysKeyboard, KeyReturn));
    expected["P1Normal19"] = hexText(bindingRecord(Pad, PadXAxis));
    expected["P1Normal17"] = hexText(bindingRecord(linuxtest::SysMouse, MouseX));
    expected["DIAxisDeadzone&Saturation"] = axisRecord(1500, 8000);
    expected["P1DIFFB"] = effectRecord(Sine, Square);
    expected["P1Multitap"] = dwordText(1);
    expected["P1CPadType"] = dwordText(AnalogPad);
    expected["P1CNormal04"] = hexText(bindingRecord(linuxtest::SysKeyboard, KeyReturn));
    expected["P2PadType"] = dwordText(Mouse);
    expected["P2PSXLPTPort"] = dwordText(0x2BC);
    expected["P2PSXLPTDAT"] = dwordText(13);
    expected["P2PSXLPTSEL"] = dwordText(8);
    expected["P2PSXLPTACK"] = dwordText(15);
    expected["P2PSXLPTWait"] = dwordText(42);
    expected["P2Mouse11"] = hexText(bindingRecord(linuxtest::SysMouse, MouseLeft));
    expected["P2Mouse18"] = hexText(bindingRecord(linuxtest::SysMouse, MouseY));
    const std::string saved = home.read();
    expectValues(valuesIn(saved), expected);
    std::ofstream(PADOSTRAKIN_SAVED_PAD_SETTINGS, std::ios::binary) << saved;
}

// The pad's automatic bindings, by identifier: SDL lays it out as an Xbox
// 360 pad, both triggers on the Z axis.
struct PadBinding {
    int id;
    uint32_t offset;
    int32_t info;
};
const PadBinding PadLayout[] = {
    {0, PadButton0 + 6, 0}, {1, PadButton0 + 8, 0},  {2, PadButton0 + 9, 0},   {3, PadButton0 + 7, 0},
    {4, PadPov, 0},         {5, PadPov, 9000},       {6, PadPov, 18000},       {7, PadPov, 27000},
    {8, 8, 1},              {9, 8, -1},              {10, PadButton0 + 4, 0},  {11, PadButton0 + 5, 0},
    {12, PadButton0 + 3, 0}, {13, PadButton0 + 1, 0}, {14, PadButton0 + 0, 0}, {15, PadButton0 + 2, 0},
    {17, 12, 0},            {18, 16, 0},             {19, PadXAxis, 0},        {20, 4, 0},
};

// A fresh user, with nothing stored: "Cancel" writes no file; "OK" stores
// what the dialog shows, port 1 on the keys of examples/keyboard.reg and
// the pad, here after "Auto" has put the pad on port 2 as well.
TEST_F(EverySetting, AFreshUserStoresTheAutomaticBindingsOnlyWithOK)
{
    const auto session = [&](const std::function<void(const DialogOnScreen&)>& act) {
        std::unique_ptr<Program> program = startProgram();
        const Window window = windowNamed("Config");
        ASSERT_NE(window, 0u) << program->errors();
        act(DialogOnScreen(window, units));
        ASSERT_EQ(program->finish(), 0) << program->errors();
    };
    session([](const DialogOnScreen& dialog) { dialog.click(CancelButton); });
    EXPECT_FALSE(std::ifstream(home.settingsFile()).good()) << "Cancel wrote the settings";
    session([](const DialogOnScreen& dialog) {
        dialog.click(SecondPort);
        dialog.turnWheel(AutoDeviceList, 1);  // the pad, after the keyboard
        dialog.click(AutoButton);
        dialog.click(OKButton);
    });
    std::ifstream file(KEYBOARD_EXAMPLE, std::ios::binary);
    std::ostringstream example;
    example << file.rdbuf();
    const SavedValues keys = valuesIn(example.str());
    SavedValues expected = freshSettings();
    for (const PadBinding& binding : PadLayout) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "Normal%02d", binding.id);
        const std::string pad = linuxtest::hexBytes(bindingRecord(Pad, binding.offset, binding.info));
        const auto key = keys.find(named(0, suffix));
        expected[named(0, suffix)] = key != keys.end() ? key->second + "," + pad : "hex:" + pad;
        expected[named(1, suffix)] = "hex:" + pad;
    }
    expectValues(valuesIn(home.read()), expected);
}

// Where the tuning dialog's controls lie, in its template's dialog units,
// and the button beside the kind that opens it.
constexpr Place TuningButton = {80, 80, 13, 13};
constexpr Place StartDigitalBox = {10, 16, 96, 10};
constexpr Place StickDpadBox = {108, 16, 84, 10};
constexpr Place ModeHoldField = {288, 15, 30, 11};
constexpr Place LeftView = {11, 50, 64, 64};
constexpr Place LeftDeadZoneField = {131, 51, 26, 11};
constexpr Place LeftScaleField = {131, 79, 26, 11};
constexpr Place LeftSquareBox = {79, 96, 78, 10};
constexpr Place RightInvertYBox = {223, 120, 46, 10};
constexpr Place TurboCrossBox = {10, 166, 50, 10};
constexpr Place TurboRateField = {294, 177, 26, 11};
constexpr Place SmallStrengthField = {68, 212, 26, 11};
constexpr Place SmallStrengthTest = {98, 211, 28, 13};
constexpr Place LargeStrengthField = {68, 228, 26, 11};
constexpr Place LargeStrengthTest = {98, 227, 28, 13};
constexpr Place SwapMotorsBox = {140, 213, 60, 10};
constexpr Place TuningOKButton = {248, 228, 36, 16};

// Where in the stick's view the game's reading is drawn (the highlight's
// pixels, their middle across), or -1 where none is.
int answeredAt(const DialogOnScreen& dialog, const Place& view, model::BaseUnits units)
{
    const int left = mulDiv(view.x, units.x, 4);
    const int top = mulDiv(view.y, units.y, 8);
    const int side = std::min(mulDiv(view.cx, units.x, 4), mulDiv(view.cy, units.y, 8));
    XImage* image = XGetImage(dialog.display, dialog.window, left, top, side, side, AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    int sum = 0, count = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == 0x000080) {
                sum += x;
                ++count;
            }
        }
    }
    XDestroyImage(image);
    return count > 0 ? sum / count : -1;
}

// The tuning dialog, from the button beside the kind: the left stick drawn
// live as the pad moves it, each motor's test rumbling the pad at the
// strength set and on the motor swapped to, and what "OK" there and in the
// settings dialog saves. The file is kept for a session in the emulator.
TEST_F(EverySetting, TheTuningDialogShowsTheStickLiveTestsTheMotorsAndOKSavesIt)
{
    const std::string stickX = hexText(bindingRecord(Pad, PadXAxis));
    const std::string cross = hexText(bindingRecord(Pad, PadButton0));
    const std::string effects = effectRecord(Sine, ConstantForce);
    home.write(NothingBound + "\"P1PadType\"=dword:00000005\n\"P1Normal19\"=" + stickX + "\n\"P1Normal14\"=" + cross +
               "\n\"P1DIFFB\"=" + effects + "\n");
    std::unique_ptr<Program> program = startProgram();
    const Window window = windowNamed("Config");
    ASSERT_NE(window, 0u) << program->errors();
    DialogOnScreen settings(window, units);
    settings.click(TuningButton);
    const Window tuningWindow = windowNamed("Tuning 1P");
    ASSERT_NE(tuningWindow, 0u) << program->errors();
    DialogOnScreen tuning(tuningWindow, units);

    // At rest the game reads the middle; the stick at its right end, the end.
    const int side = std::min(mulDiv(LeftView.cx, units.x, 4), mulDiv(LeftView.cy, units.y, 8));
    const int middle = 4 + (side - 9) * 0x80 / 255;
    const int end = 4 + (side - 9);
    EXPECT_TRUE(waitFor([&] { return std::abs(answeredAt(tuning, LeftView, units) - middle) <= 1; }, 5000));
    pad("down leftx");
    EXPECT_TRUE(waitFor([&] { return std::abs(answeredAt(tuning, LeftView, units) - end) <= 1; }, 5000))
        << answeredAt(tuning, LeftView, units);
    pad("up leftx");

    tuning.click(StartDigitalBox);
    tuning.click(StickDpadBox);
    tuning.typeInto(ModeHoldField, "250");
    tuning.typeInto(LeftDeadZoneField, "20");
    tuning.typeInto(LeftScaleField, "133");
    tuning.click(LeftSquareBox);
    tuning.click(RightInvertYBox);
    tuning.click(TurboCrossBox);
    tuning.typeInto(TurboRateField, "10");
    tuning.typeInto(SmallStrengthField, "200");
    tuning.typeInto(LargeStrengthField, "50");
    tuning.click(SwapMotorsBox);
    // Swapped, the small motor rumbles the large motor at twice its 30 %,
    // the large one the small motor at half its full strength.
    expectTestRumbles(tuning, SmallStrengthTest, "rumble 39321 0");
    expectTestRumbles(tuning, LargeStrengthTest, "rumble 0 32767");
    tuning.click(TuningOKButton);
    ASSERT_TRUE(waitFor([&] { return windowNamed("Tuning 1P") == 0; }, 5000));
    settings.click(OKButton);
    ASSERT_EQ(program->finish(), 0) << program->errors();

    SavedValues expected = freshSettings();
    expected["P1PadType"] = dwordText(Dualshock);
    expected["P1Normal19"] = stickX;
    expected["P1Normal14"] = cross;
    expected["P1DIFFB"] = effects;
    for (const auto& [name, value] : std::map<std::string, uint32_t>{
             {"P1StartMode", 1}, {"P1StickDPad", 1}, {"P1ModeHold", 250}, {"P1StickLDeadZone", 20},
             {"P1StickLScale", 133}, {"P1StickLSquare", 1}, {"P1StickRInvertY", 1}, {"P1TurboButtons", 0x4000},
             {"P1RumbleSmall", 200}, {"P1RumbleLarge", 50}, {"P1RumbleSwap", 1}})
        expected[name] = dwordText(value);
    const std::string saved = home.read();
    expectValues(valuesIn(saved), expected);
    std::ofstream(PADOSTRAKIN_SAVED_TUNING_SETTINGS, std::ios::binary) << saved;
}

// "OK" on a settings file that cannot be written (another save holds its
// folder): the message box names the file and the reason, the file keeps
// what it held, and the emulator hears -1.
TEST_F(EverySetting, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheFile)
{
    const std::string before = std::string("REGEDIT4\n\n") + linuxtest::PluginKey + "\n\"P1PadType\"=dword:00000005\n";
    home.write(before);
    const linuxtest::SettingsFolderHeld otherSave(home);
    ASSERT_TRUE(otherSave.held);
    PluginLibrary plugin(PADOSTRAKIN_PLUGIN_FILE);
    ASSERT_NE(plugin.configure, nullptr) << dlerror();
    int32_t answer = 0;
    Window box = 0;
    const std::string errors = errorsOf([&] {
        std::thread host([&] { answer = plugin.configure(); });
        const Window window = windowNamed("Config");
        if (window != 0) {
            DialogOnScreen dialog(window, units);
            dialog.turnWheel(PadTypeList, -1);
            dialog.click(OKButton);
            box = windowNamed("padOstrakin");
            if (box != 0)
                xdotool("windowfocus --sync " + std::to_string(box) + " key Return");
        }
        host.join();
    });
    EXPECT_NE(box, 0u) << "no message box";
    EXPECT_EQ(answer, -1);
    EXPECT_NE(errors.find("The settings were not saved: another save was writing " + home.settingsFile() +
                          ": this one is refused. The settings stored before are kept."),
              std::string::npos)
        << errors;
    EXPECT_EQ(home.read(), before);
}

}  // namespace
