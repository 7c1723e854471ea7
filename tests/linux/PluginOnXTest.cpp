// padOstrakin.so loaded as a Linux emulator loads it, on an X server: keys
// and the mouse moved with xdotool, a game controller as an SDL virtual
// joystick, and the settings in the settings file.
#include "LinuxTestSupport.h"
#include "PluginLibrary.h"
#include "VirtualPad.h"

#include <SDL.h>

#include <dirent.h>
#include <memory>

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

    // Reads until the record shows what xdotool did; the X server takes the
    // events of another client in its own time.
    template <class Condition> padhost::PadData readUntil(Condition condition, int port = 1)
    {
        padhost::PadData data{};
        for (int attempt = 0; attempt < 2000; ++attempt) {
            (port == 1 ? calls().PADreadPort1 : calls().PADreadPort2)(&data);
            if (condition(data))
                break;
        }
        return data;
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

// The keyboard settings that the README offers users: on either port, each
// key it names presses its button and nothing else.
TEST_F(PluginOnX, TheKeyboardExamplePlaysEveryKeyItNamesOnEitherPort)
{
    std::ifstream file(KEYBOARD_EXAMPLE, std::ios::binary);
    std::ostringstream example;
    example << file.rdbuf();
    const struct {
        const char* key;
        int button;
    } keys[] = {{"space", 0},  {"Return", Start}, {"Up", Up},     {"Right", 5},      {"Down", 6},
                {"Left", 7},   {"e", 8},          {"t", 9},       {"w", L1},         {"r", R1},
                {"s", Triangle}, {"d", Circle},   {"x", Cross},   {"z", Square}};
    for (int port : {1, 2}) {
        SCOPED_TRACE(port);
        start(port, example.str());
        for (const auto& key : keys) {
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

TEST_F(PluginOnX, KeysCountOnlyWhileTheEmulatorHasTheFocus)
{
    start(1, keyboardPad());
    XClient other;
    other.takeFocus();
    xdotool("keydown x");
    padhost::PadData data{};
    for (int read = 0; read < 50; ++read) {
        calls().PADreadPort1(&data);
        ASSERT_FALSE(pressed(data, Cross)) << "read " << read;
    }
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
        padhost::PadData data{};
        if (place.counts) {
            data = readUntil([](const padhost::PadData& d) { return pressed(d, Cross); });
            EXPECT_TRUE(pressed(data, Cross));
        } else {
            for (int read = 0; read < 50; ++read) {
                calls().PADreadPort1(&data);
                EXPECT_FALSE(pressed(data, Cross));
            }
        }
        xdotool("keyup x");
        readUntil([](const padhost::PadData& d) { return !pressed(d, Cross); });
    }
}

TEST_F(PluginOnX, TheMouseReportsItsMotionAndButtons)
{
    start(1, settingsText(1, 2,
                          {{"P1Mouse17", bindingRecord(SysMouse, 0)},
                           {"P1Mouse18", bindingRecord(SysMouse, 4)},
                           {"P1Mouse11", bindingRecord(SysMouse, 12)},
                           {"P1Mouse10", bindingRecord(SysMouse, 13)}}));
    xdotool("mousemove --window " + std::to_string(emulator.window) + " 100 100");
    readUntil([](const padhost::PadData&) { return false; });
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
        readUntil([](const padhost::PadData&) { return false; });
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
              "padOstrakin: port 1 does not start: the stored controller kind 9 is none of 0 to 5; settings: "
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
// the X connection, the controllers and everything else the plugin opened.
TEST(PluginUnloaded, GivesBackWhatItOpened)
{
    XClient emulator;
    ASSERT_NE(emulator.display, nullptr);
    const size_t before = openDescriptors();
    for (int game = 0; game < 3; ++game) {
        ConfigHome home;
        home.write(keyboardPad());
        std::string error;
        std::unique_ptr<padhost::PluginLibrary> plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error);
        ASSERT_NE(plugin, nullptr) << error;
        ASSERT_EQ(plugin->exports().PADinit(1), 0);
        ASSERT_EQ(plugin->exports().PADopen(static_cast<HWND>(emulator.hostWindow())), 0);
        padhost::PadData data{};
        plugin->exports().PADreadPort1(&data);
        plugin->exports().PADclose();
        plugin->exports().PADshutdown();
    }
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
