// padOstrakin.so loaded as a Linux emulator loads it, on an X server: keys
// and the mouse moved with xdotool, a game controller as an SDL virtual
// joystick, and the settings in the settings file.
#include "LinuxTestSupport.h"
#include "PluginLibrary.h"
#include "VirtualPad.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <future>
#include <malloc.h>
#include <memory>
#include <set>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace linuxtest;

namespace {

constexpr DWORD DIKX = 0x2D, DIKReturn = 0x1C, DIKUp = 0xC8, DIKRightControl = 0x9D, DIKNumpadEnter = 0x9C,
                DIKDelete = 0xD3;
constexpr int Start = 3, Up = 4, L2 = 8, L1 = 10, R1 = 11, Triangle = 12, Circle = 13, Cross = 14, Square = 15;

bool pressed(const padhost::PadData& data, int id) { return (data.buttons >> id & 1u) == 0; }

class PluginOnX : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error).release();
        ASSERT_NE(plugin, nullptr) << error;
    }

    static void TearDownTestSuite()
    {
        delete plugin;
        plugin = nullptr;
    }

    void TearDown() override
    {
        calls().PADclose();
        calls().PADshutdown();
    }

    static const padhost::PluginExports& calls() { return plugin->exports(); }

    void start(int port, const std::string& settings)
    {
        home.write(settings);
        ASSERT_NE(emulator.display, nullptr) << "no X display";
        emulator.takeFocus();
        ASSERT_EQ(calls().PADinit(port), 0);
        ASSERT_EQ(calls().PADopen(static_cast<HWND>(emulator.hostWindow())), 0);
    }

    // Reads, a millisecond apart, until the record shows what xdotool did;
    // the X server passes another client's input on in its own time.
    template <class Condition> padhost::PadData readUntil(Condition condition, int port = 1, int reads = 2000)
    {
        padhost::PadData data{};
        for (int attempt = 0; attempt < reads; ++attempt) {
            (port == 1 ? calls().PADreadPort1 : calls().PADreadPort2)(&data);
            if (condition(data))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return data;
    }

    // Both ports started as pcsxr starts them, with no settings file.
    void startBothPorts()
    {
        ASSERT_NE(emulator.display, nullptr) << "no X display";
        emulator.takeFocus();
        ASSERT_EQ(calls().PADinit(1), 0);
        ASSERT_EQ(calls().PADinit(2), 0);
        ASSERT_EQ(calls().PADopen(static_cast<HWND>(emulator.hostWindow())), 0);
        ASSERT_EQ(calls().PADopen(static_cast<HWND>(emulator.hostWindow())), 0);
    }
    // The second port's close and shutdown; TearDown makes the first port's.
    static void stopSecondPort()
    {
        calls().PADclose();
        calls().PADshutdown();
    }

    // Reads for a while, taking in whatever came before.
    void settle()
    {
        readUntil([](const padhost::PadData&) { return false; }, 1, 50);
    }

    // Whether any of fifty reads, a millisecond apart, shows the condition.
    template <class Condition> bool anyReadShows(Condition condition, int port = 1)
    {
        return condition(readUntil(condition, port, 50));
    }

    static padhost::PluginLibrary* plugin;
    ConfigHome home;
    XClient emulator;
};

padhost::PluginLibrary* PluginOnX::plugin = nullptr;

struct KeyCase {
    const char* key;  // as xdotool names it
    DWORD scanCode;
    int button;
};

const KeyCase keyCases[] = {
    {"x", DIKX, Cross},
    {"Return", DIKReturn, Start},
    {"Up", DIKUp, Up},
    {"Control_R", DIKRightControl, L1},
    {"KP_Enter", DIKNumpadEnter, Square},
    {"Delete", DIKDelete, Triangle},
};

std::string keyboardPad()
{
    std::vector<StoredBinding> bindings;
    for (const KeyCase& key : keyCases) {
        char name[16];
        std::snprintf(name, sizeof name, "P1Normal%02d", key.button);
        bindings.push_back({name, bindingRecord(SysKeyboard, key.scanCode)});
    }
    return settingsText(1, 1, bindings);
}

TEST_F(PluginOnX, EachKeyPressesItsButtonByScanCodeExtendedKeysIncluded)
{
    start(1, keyboardPad());
    for (const KeyCase& key : keyCases) {
        SCOPED_TRACE(key.key);
        xdotool(std::string("keydown ") + key.key);
        padhost::PadData data = readUntil([&](const padhost::PadData& d) { return pressed(d, key.button); });
        EXPECT_EQ(data.controllerType, 4);
        EXPECT_TRUE(pressed(data, key.button));
        EXPECT_EQ(data.buttons, static_cast<uint16_t>(~(1u << key.button)));
        xdotool(std::string("keyup ") + key.key);
        data = readUntil([&](const padhost::PadData& d) { return !pressed(d, key.button); });
        EXPECT_EQ(data.buttons, 0xFFFF);
    }
}

// The keys of the keyboard example, as xdotool names them, and their buttons.
const struct {
    const char* key;
    int button;
} exampleKeys[] = {{"space", 0},    {"Return", Start}, {"Up", Up},     {"Right", 5},  {"Down", 6},
                   {"Left", 7},     {"e", 8},          {"t", 9},       {"w", L1},     {"r", R1},
                   {"s", Triangle}, {"d", Circle},     {"x", Cross},   {"z", Square}};

// The keyboard settings that the README offers users: on either port, each
// key it names presses its button and nothing else.
TEST_F(PluginOnX, TheKeyboardExamplePlaysEveryKeyItNamesOnEitherPort)
{
    std::ifstream file(KEYBOARD_EXAMPLE, std::ios::binary);
    std::ostringstream example;
    example << file.rdbuf();
    for (int port : {1, 2}) {
        SCOPED_TRACE(port);
        start(port, example.str());
        for (const auto& key : exampleKeys) {
            SCOPED_TRACE(key.key);
            xdotool(std::string("keydown ") + key.key);
            const padhost::PadData data =
                readUntil([&](const padhost::PadData& d) { return pressed(d, key.button); }, port);
            EXPECT_EQ(data.controllerType, 4);
            EXPECT_EQ(data.buttons, static_cast<uint16_t>(~(1u << key.button)));
            xdotool(std::string("keyup ") + key.key);
            EXPECT_EQ(readUntil([](const padhost::PadData& d) { return d.buttons == 0xFFFF; }, port).buttons, 0xFFFF);
        }
        calls().PADclose();
        calls().PADshutdown();
    }
}

// With no settings file, port 1 plays the keys of the keyboard example, and
// port 2 none of them.
TEST_F(PluginOnX, WithNothingStoredPort1PlaysTheExampleKeys)
{
    startBothPorts();
    for (const auto& key : exampleKeys) {
        SCOPED_TRACE(key.key);
        xdotool(std::string("keydown ") + key.key);
        const padhost::PadData data = readUntil([&](const padhost::PadData& d) { return pressed(d, key.button); });
        EXPECT_EQ(data.controllerType, 4);
        EXPECT_EQ(data.buttons, static_cast<uint16_t>(~(1u << key.button)));
        EXPECT_FALSE(anyReadShows([](const padhost::PadData& d) { return d.buttons != 0xFFFF; }, 2));
        xdotool(std::string("keyup ") + key.key);
        EXPECT_EQ(readUntil([](const padhost::PadData& d) { return d.buttons == 0xFFFF; }).buttons, 0xFFFF);
    }
    stopSecondPort();
}

TEST_F(PluginOnX, KeysCountOnlyWhileTheEmulatorHasTheFocus)
{
    start(1, keyboardPad());
    XClient other;
    other.takeFocus();
    xdotool("keydown x");
    EXPECT_FALSE(anyReadShows([](const padhost::PadData& d) { return pressed(d, Cross); }));
    emulator.takeFocus();
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    xdotool("keyup x");
}

TEST_F(PluginOnX, AKeyHeldWhenTheEmulatorLosesTheFocusIsLetGo)
{
    start(1, keyboardPad());
    xdotool("keydown x");
    ASSERT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    XClient other;
    other.takeFocus();
    EXPECT_EQ(readUntil([](const padhost::PadData& d) { return !pressed(d, Cross); }).buttons, 0xFFFF);
    emulator.takeFocus();
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    xdotool("keyup x");
}

// A host keeps its display in one variable and opens a new display there for
// the next game (here before closing the old one, so that the two differ):
// the keys of the new display's window count.
TEST_F(PluginOnX, ANewDisplayInTheHostsVariableIsTheOneRead)
{
    unsigned long hostDisplay = 0;
    auto video = std::make_unique<XClient>();
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        if (game > 0)
            video = std::make_unique<XClient>();
        ASSERT_NE(video->display, nullptr);
        home.write(keyboardPad());
        video->takeFocus();
        hostDisplay = reinterpret_cast<unsigned long>(video->display);
        ASSERT_EQ(calls().PADinit(1), 0);
        ASSERT_EQ(calls().PADopen(static_cast<HWND>(static_cast<void*>(&hostDisplay))), 0);
        xdotool("keydown x");
        EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
        xdotool("keyup x");
        calls().PADclose();
        calls().PADshutdown();
    }
}

// Without a window manager the keys go to the window under the pointer.
TEST_F(PluginOnX, WithTheFocusFollowingThePointerKeysCountOverTheEmulatorOrOverNoWindow)
{
    start(1, keyboardPad());
    XClient other;
    XMoveWindow(other.display, other.window, 400, 0);
    XSetInputFocus(other.display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(other.display, False);
    const struct {
        int x, y;
        bool counts;
        const char* where;
    } places[] = {{100, 100, true, "the emulator's window"},
                  {500, 100, false, "another client's window"},
                  {900, 700, true, "no window"}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        xdotool("mousemove " + std::to_string(place.x) + " " + std::to_string(place.y));
        xdotool("keydown x");
        if (place.counts)
            EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
        else
            EXPECT_FALSE(anyReadShows([](const padhost::PadData& d) { return pressed(d, Cross); }));
        xdotool("keyup x");
        readUntil([](const padhost::PadData& d) { return !pressed(d, Cross); });
    }
}

// A window the emulator opens while a game runs (a new video window, say)
// is one of its own as soon as it has the focus.
TEST_F(PluginOnX, AWindowTheEmulatorOpensLaterCountsOnceItHasTheFocus)
{
    start(1, keyboardPad());
    settle();
    XClient other;
    other.takeFocus();
    const Window later = XCreateSimpleWindow(emulator.display, DefaultRootWindow(emulator.display), 0, 300, 100,
                                             100, 0, 0, 0);
    XMapWindow(emulator.display, later);
    XSync(emulator.display, False);
    XSetInputFocus(emulator.display, later, RevertToParent, CurrentTime);
    XSync(emulator.display, False);
    xdotool("keydown x");
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    xdotool("keyup x");
}

// Under a window manager the emulator's window sits inside a frame of the
// manager's.
TEST_F(PluginOnX, TheEmulatorsWindowCountsInsideAWindowManagersFrame)
{
    XClient manager;
    XReparentWindow(manager.display, emulator.window, manager.window, 0, 0);
    XSync(manager.display, False);
    start(1, keyboardPad());
    xdotool("keydown x");
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    manager.takeFocus();
    EXPECT_FALSE(pressed(readUntil([](const padhost::PadData& d) { return !pressed(d, Cross); }), Cross));
    emulator.takeFocus();
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    xdotool("keyup x");
}

int errorsSeen = 0;
int countError(Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

// A window gone before the plugin could look at it costs the host nothing:
// the host's error handler, which may well end the process, hears of no
// error of the plugin's.
TEST_F(PluginOnX, AWindowGoneBeforeThePluginLooksRaisesNoErrorInTheHost)
{
    start(1, keyboardPad());
    settle();
    const XErrorHandler hostHandler = XSetErrorHandler(countError);
    errorsSeen = 0;
    const Window brief = XCreateSimpleWindow(emulator.display, DefaultRootWindow(emulator.display), 0, 0, 10, 10,
                                             0, 0, 0);
    XDestroyWindow(emulator.display, brief);
    XSync(emulator.display, False);
    settle();
    XSetErrorHandler(hostHandler);
    EXPECT_EQ(errorsSeen, 0);
    xdotool("keydown x");
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    xdotool("keyup x");
}

TEST_F(PluginOnX, TheMouseReportsItsMotionAndButtons)
{
    start(1, settingsText(1, 2,
                          {{"P1Mouse17", bindingRecord(SysMouse, 0)},
                           {"P1Mouse18", bindingRecord(SysMouse, 4)},
                           {"P1Mouse11", bindingRecord(SysMouse, 12)},
                           {"P1Mouse10", bindingRecord(SysMouse, 13)}}));
    xdotool("mousemove --window " + std::to_string(emulator.window) + " 100 100");
    settle();
    xdotool("mousemove_relative -- 12 -7");
    const padhost::PadData moved =
        readUntil([](const padhost::PadData& d) { return d.mouseMoveX != 0 || d.mouseMoveY != 0; });
    EXPECT_EQ(moved.controllerType, 1);
    EXPECT_GT(moved.mouseMoveX, 0);
    EXPECT_LT(moved.mouseMoveY, 0);

    // The same move in the middle of the screen and past its edge.
    int8_t reported[2] = {};
    const int starts[2] = {500, 1020};
    for (int i = 0; i < 2; ++i) {
        xdotool("mousemove " + std::to_string(starts[i]) + " 100");
        settle();
        xdotool("mousemove_relative -- 50 0");
        reported[i] = readUntil([](const padhost::PadData& d) { return d.mouseMoveX != 0; }).mouseMoveX;
    }
    EXPECT_GT(reported[0], 0);
    EXPECT_EQ(reported[1], reported[0]) << "the mouse moves on where the pointer stops at the screen's edge";

    xdotool("mousedown 1");
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, R1); }), R1));
    xdotool("mouseup 1");
    xdotool("mousedown 3");
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, L1); }), L1));
    xdotool("mouseup 3");
}

// Keys beyond those of a 104-key keyboard, by X key code (xdotool sends a
// key code as it is given, whatever the keyboard map holds for it).
struct ExtraKey {
    unsigned keycode;
    DWORD scanCode;
    const char* key;
};

const ExtraKey extraKeys[] = {
    {94, 0x56, "the ISO key left of Z"},
    {191, 0x64, "F13"},
    {192, 0x65, "F14"},
    {193, 0x66, "F15"},
    {97, 0x73, "Ro"},
    {100, 0x79, "Henkan"},
    {101, 0x70, "Katakana/Hiragana"},
    {102, 0x7B, "Muhenkan"},
    {132, 0x7D, "Yen"},
    {125, 0x8D, "keypad ="},
    {129, 0xB3, "keypad ,"},
    {121, 0xA0, "Mute"},
    {122, 0xAE, "Volume Down"},
    {123, 0xB0, "Volume Up"},
    {171, 0x99, "Next Track"},
    {172, 0xA2, "Play/Pause"},
    {173, 0x90, "Previous Track"},
    {174, 0xA4, "Stop"},
    {148, 0xA1, "Calculator"},
    {163, 0xEC, "Mail"},
    {180, 0xB2, "Home Page"},
    {225, 0xE5, "Search"},
};

TEST_F(PluginOnX, KeysBeyondA104KeyKeyboardReachTheirBindings)
{
    std::vector<uint8_t> records;
    for (const ExtraKey& key : extraKeys) {
        const std::vector<uint8_t> record = bindingRecord(SysKeyboard, key.scanCode);
        records.insert(records.end(), record.begin(), record.end());
    }
    start(1, settingsText(1, 1, {{"P1Normal14", records}}));
    for (const ExtraKey& key : extraKeys) {
        SCOPED_TRACE(key.key);
        xdotool("keydown " + std::to_string(key.keycode));
        ASSERT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
        xdotool("keyup " + std::to_string(key.keycode));
        EXPECT_FALSE(pressed(readUntil([](const padhost::PadData& d) { return !pressed(d, Cross); }), Cross));
    }
}

// An SDL virtual pad is as real to the plugin as a plugged-in one; SDL does
// not know its make and lays it out as its own game controller, with the
// triggers resting at the low end of their raw axes.
PadModel virtualPad() { return PadModel{"Virtual Controller"}; }

// The first of its kind keeps SDL's GUID as its instance GUID.
void instanceOf(const VirtualPad& pad, uint8_t (&guid)[16])
{
    const SDL_JoystickGUID product = pad.guid();
    std::memcpy(guid, product.data, sizeof guid);
}

// Data-format offsets of c_dfDIJoystick.
constexpr uint32_t XAxis = 0, ZAxis = 8, RyAxis = 16, Pov0 = 32, Button0 = 48;

TEST_F(PluginOnX, AGameControllerDrivesSticksAndButtonsAndMayBePulledOutAndBack)
{
    VirtualPad pad(virtualPad());
    ASSERT_NE(pad.gamepad, nullptr) << SDL_GetError();
    uint8_t guid[16];
    instanceOf(pad, guid);
    start(1, settingsText(1, 4,
                          {{"P1Normal19", bindingRecord(guid, XAxis)},
                           {"P1Normal18", bindingRecord(guid, RyAxis)},
                           {"P1Normal13", bindingRecord(guid, Button0)},
                           {"P1Normal12", bindingRecord(guid, Pov0, 0)},
                           {"P1Normal08", bindingRecord(guid, ZAxis, 1)}}));
    padhost::PadData data{};
    calls().PADreadPort1(&data);
    EXPECT_EQ(data.rightStickY, 0x80) << "a pad at rest moves no stick";
    EXPECT_EQ(data.buttons, 0xFFFF) << "a pad at rest presses nothing";

    pad.move(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.move(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    pad.move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    calls().PADreadPort1(&data);
    EXPECT_EQ(data.controllerType, 7);
    EXPECT_EQ(data.leftStickX, 0xFF);
    EXPECT_EQ(data.rightStickY, 0x00);
    EXPECT_TRUE(pressed(data, Circle));
    EXPECT_TRUE(pressed(data, Triangle));
    EXPECT_TRUE(pressed(data, L2));

    pad.move(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.press(SDL_CONTROLLER_BUTTON_A, false);
    calls().PADreadPort1(&data);
    EXPECT_EQ(data.leftStickX, 0x00);
    EXPECT_FALSE(pressed(data, Circle));

    pad.detach();
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(calls().PADreadPort1(&data), 0);
        EXPECT_EQ(data.controllerType, 7);
        EXPECT_EQ(data.buttons, 0xFFFF) << "read " << read;
        EXPECT_EQ(data.leftStickX, 0x80) << "read " << read;
    }

    pad.attach();
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    calls().PADreadPort1(&data);
    EXPECT_TRUE(pressed(data, Circle));
    EXPECT_FALSE(pressed(data, Triangle));
    EXPECT_EQ(data.leftStickX, 0x80);
    EXPECT_EQ(data.rightStickY, 0x80);
}

// With nothing stored, a pad SDL knows plays port 1 by its layout, whatever
// its make: each control presses the PlayStation button in its place.
TEST_F(PluginOnX, WithNothingStoredAPadPlaysPort1ByItsLayout)
{
    struct Control {
        const char* name;
        SDL_GameControllerButton button;  // or the trigger
        SDL_GameControllerAxis trigger;
        int pressed;
    };
    constexpr SDL_GameControllerAxis NoTrigger = SDL_CONTROLLER_AXIS_INVALID;
    const Control controls[] = {
        {"a", SDL_CONTROLLER_BUTTON_A, NoTrigger, Cross},
        {"b", SDL_CONTROLLER_BUTTON_B, NoTrigger, Circle},
        {"x", SDL_CONTROLLER_BUTTON_X, NoTrigger, Square},
        {"y", SDL_CONTROLLER_BUTTON_Y, NoTrigger, Triangle},
        {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, NoTrigger, L1},
        {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, NoTrigger, R1},
        {"back", SDL_CONTROLLER_BUTTON_BACK, NoTrigger, 0},
        {"start", SDL_CONTROLLER_BUTTON_START, NoTrigger, Start},
        {"dpup", SDL_CONTROLLER_BUTTON_DPAD_UP, NoTrigger, Up},
        {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, NoTrigger, 7},
        {"lefttrigger", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT, L2},
        {"righttrigger", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 9},
    };
    for (const PadModel& model : {Xbox360Pad, DualShock4Pad}) {
        SCOPED_TRACE(model.name);
        VirtualPad pad(model);
        ASSERT_NE(pad.gamepad, nullptr) << SDL_GetError();
        startBothPorts();
        for (const Control& control : controls) {
            SCOPED_TRACE(control.name);
            const auto hold = [&](bool down) {
                if (control.trigger != NoTrigger)
                    pad.move(control.trigger, down ? 32767 : 0);
                else
                    pad.press(control.button, down);
            };
            hold(true);
            const padhost::PadData data =
                readUntil([&](const padhost::PadData& d) { return pressed(d, control.pressed); });
            EXPECT_EQ(data.buttons, static_cast<uint16_t>(~(1u << control.pressed)));
            EXPECT_FALSE(anyReadShows([](const padhost::PadData& d) { return d.buttons != 0xFFFF; }, 2));
            hold(false);
            EXPECT_EQ(readUntil([](const padhost::PadData& d) { return d.buttons == 0xFFFF; }).buttons, 0xFFFF);
        }
        stopSecondPort();
        calls().PADclose();
        calls().PADshutdown();
    }
}

// What pcsxr's "Error opening Controller 1 plugin!" leaves out: one line on
// standard error with the port, the reason and the settings file.
TEST_F(PluginOnX, AStartThatFailsSaysWhyOnStandardErrorOnce)
{
    home.write(settingsText(1, 9, {}));
    ASSERT_NE(emulator.display, nullptr) << "no X display";
    testing::internal::CaptureStderr();
    EXPECT_EQ(calls().PADinit(1), -1);
    EXPECT_EQ(calls().PADopen(static_cast<HWND>(emulator.hostWindow())), -1);
    EXPECT_EQ(calls().PADopen(static_cast<HWND>(emulator.hostWindow())), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "padOstrakin: port 1 does not start: the stored controller kind 9 is none of 0 to 6; settings: "
              "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin in " +
                  home.settingsFile() + "\n");
}

TEST_F(PluginOnX, TheLibraryIdentifiesAsAControllerPlugin)
{
    EXPECT_STREQ(calls().PSEgetLibName(), "Ostrakin Pad Plugin");
    EXPECT_EQ(calls().PSEgetLibType(), 8u);
    EXPECT_EQ(calls().PSEgetLibVersion(), 0x00010102u);
    EXPECT_EQ(calls().PADquery(), 3);
}

// A number from a process's status file ("VmRSS", "PPid", ...), or -1.
long processStatus(pid_t process, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// What a process holds in memory, in kB.
long residentKb(pid_t process) { return processStatus(process, "VmRSS"); }

// The Xvfb that serves this test's display: the one that the test
// program's own xvfb-run started beside it, never another program's.
pid_t xServer()
{
    const char* display = std::getenv("DISPLAY");
    DIR* processes = opendir("/proc");
    pid_t found = 0;
    while (dirent* entry = processes != nullptr && display != nullptr ? readdir(processes) : nullptr) {
        std::ifstream file(std::string("/proc/") + entry->d_name + "/cmdline");
        std::vector<std::string> arguments;
        for (std::string argument; std::getline(file, argument, '\0');)
            arguments.push_back(argument);
        const bool xvfb = !arguments.empty() && arguments[0].size() >= 4 &&
                          arguments[0].compare(arguments[0].size() - 4, 4, "Xvfb") == 0;
        if (!xvfb || std::find(arguments.begin(), arguments.end(), display) == arguments.end())
            continue;
        const pid_t server = static_cast<pid_t>(std::stol(entry->d_name));
        if (processStatus(server, "PPid") == getppid())
            found = server;
    }
    if (processes != nullptr)
        closedir(processes);
    return found;
}

class PluginAndServerOnX : public PluginOnX {
protected:
    // A key pressed and let go through XTEST, as fast as the server takes it.
    static void pressAndLetGo(KeySym keysym, int times)
    {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const unsigned key = XKeysymToKeycode(display, keysym);
        for (int press = 0; press < times; ++press) {
            XTestFakeKeyEvent(display, key, True, CurrentTime);
            XTestFakeKeyEvent(display, key, False, CurrentTime);
            if (press % 1000 == 0)
                XSync(display, False);
        }
        XSync(display, False);
        XCloseDisplay(display);
    }

    // Moves the mouse to and fro, one count at a time, with one xdotool.
    void moveTheMouse(int moves)
    {
        const std::string script = home.path() + "/moves.xdo";
        {
            std::ofstream file(script);
            for (int move = 0; move < moves; move += 2)
                file << "mousemove_relative -- 1 0\nmousemove_relative -- -1 0\n";
        }
        xdotool(script);
    }
};

// 100,000 mouse events while only keys are bound.
TEST_F(PluginAndServerOnX, MotionOfAnUnboundMouseDoesNotPileUpInTheHost)
{
    start(1, keyboardPad());
    settle();
    const long before = residentKb(getpid());
    moveTheMouse(100000);
    settle();
    settle();
    EXPECT_LT(residentKb(getpid()) - before, 4096) << "kB more";
}

// The same while only a game controller is bound: the plugin never reads
// the X connection then, and whatever it asked for piles up in the server.
TEST_F(PluginAndServerOnX, MotionOfAnUnboundMouseDoesNotPileUpInTheServer)
{
    VirtualPad pad(virtualPad());
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    uint8_t guid[16];
    instanceOf(pad, guid);
    start(1, settingsText(1, 1, {{"P1Normal14", bindingRecord(guid, Button0)}}));
    settle();
    const pid_t server = xServer();
    ASSERT_NE(server, 0) << "no Xvfb serves " << std::getenv("DISPLAY");
    const long before = residentKb(server);
    moveTheMouse(100000);
    settle();
    settle();
    EXPECT_LT(residentKb(server) - before, 4096) << "kB more";
}

// The process's connections to an X server: its sockets whose peer is one
// ("/tmp/.X11-unix/X0", in the abstract namespace or not).
std::set<int> xConnections()
{
    std::set<int> connections;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(fds)) {
            sockaddr_un peer{};
            socklen_t size = sizeof peer;
            const int fd = std::atoi(entry->d_name);
            if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sun_family != AF_UNIX)
                continue;
            const std::string path(peer.sun_path + 1, size - offsetof(sockaddr_un, sun_path) - 1);
            if (path.find(".X11-unix/X") != std::string::npos)
                connections.insert(fd);
        }
        closedir(fds);
    }
    return connections;
}

// 200,000 changes of a key while the emulator does not read (a paused
// game): the plugin takes what the server sends all the same, so that
// nothing waits on its connection, or in the server behind it.
TEST_F(PluginAndServerOnX, KeysThatComeWhileNothingIsReadAreTakenOffThePluginsConnection)
{
    start(1, keyboardPad());
    std::vector<int> opened;
    for (int socket : xConnections()) {
        if (socket != ConnectionNumber(emulator.display))
            opened.push_back(socket);
    }
    ASSERT_EQ(opened.size(), 1u) << "the plugin's X connection";
    pressAndLetGo(XK_q, 100000);
    int waiting = -1;
    for (int attempt = 0; attempt < 1000 && waiting != 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(ioctl(opened[0], FIONREAD, &waiting), 0);
    }
    EXPECT_EQ(waiting, 0) << "bytes that the server sent and nobody took";
    xdotool("keydown x");
    EXPECT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    xdotool("keyup x");
}

// A read asks the X server nothing: it answers at once even while the
// server does not run, from what the server sent before.
TEST_F(PluginAndServerOnX, AReadWaitsForNothingFromTheXServer)
{
    start(1, settingsText(1, 5,
                          {{"P1Normal14", bindingRecord(SysKeyboard, DIKX)},
                           {"P1Normal11", bindingRecord(SysMouse, 12)},
                           {"P1Normal17", bindingRecord(SysMouse, 0)}}));
    xdotool("keydown x");
    ASSERT_TRUE(pressed(readUntil([](const padhost::PadData& d) { return pressed(d, Cross); }), Cross));
    const pid_t server = xServer();
    ASSERT_NE(server, 0) << "no Xvfb serves " << std::getenv("DISPLAY");
    ASSERT_EQ(kill(server, SIGSTOP), 0);
    std::future<padhost::PadData> read = std::async(std::launch::async, [] {
        padhost::PadData data{};
        calls().PADreadPort1(&data);
        return data;
    });
    const bool answered = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    kill(server, SIGCONT);
    EXPECT_TRUE(answered) << "the read waited for the stopped server";
    EXPECT_TRUE(pressed(read.get(), Cross));
    xdotool("keyup x");
}

size_t openDescriptors()
{
    size_t count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds) != nullptr)
            ++count;
        closedir(fds);
    }
    return count;
}

// A host that unloads its plugins after each game (pcsxr does) gets back
// the X connection, the controllers and everything else the plugin opened,
// and the memory of each game but for what SDL keeps of each load of its
// library (about 4 kB here; linux_unload_bench tells the figures).
TEST(PluginUnloaded, GivesBackWhatItOpened)
{
    XClient emulator;
    ASSERT_NE(emulator.display, nullptr);
    ConfigHome home;
    home.write(keyboardPad());
    const auto playAGame = [&] {
        std::string error;
        std::unique_ptr<padhost::PluginLibrary> plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error);
        ASSERT_NE(plugin, nullptr) << error;
        ASSERT_EQ(plugin->exports().PADinit(1), 0);
        ASSERT_EQ(plugin->exports().PADopen(static_cast<HWND>(emulator.hostWindow())), 0);
        padhost::PadData data{};
        plugin->exports().PADreadPort1(&data);
        plugin->exports().PADclose();
        plugin->exports().PADshutdown();
    };
    const size_t before = openDescriptors();
    for (int game = 0; game < 3; ++game)
        playAGame();
    EXPECT_EQ(openDescriptors(), before);
    constexpr int Games = 10;
    const size_t heapBefore = mallinfo2().uordblks;
    for (int game = 0; game < Games; ++game)
        playAGame();
    EXPECT_LT((double(mallinfo2().uordblks) - double(heapBefore)) / Games, 12 * 1024) << "bytes kept per game";
}

}  // namespace
