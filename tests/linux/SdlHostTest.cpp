// padOstrakin.so in an emulator that uses SDL itself: the host's event loop
// gets every event of a pad the plugin reads too, the hints the host set
// stay as it set them, and the plugin's use of SDL leaves the process's
// signals as the host had them, now and once the plugin is gone. Each test
// starts and ends with SDL shut down.
#include "LinuxTestSupport.h"
#include "PluginLibrary.h"
#include "VirtualPad.h"

#include <SDL.h>

#include <csignal>
#include <memory>

using namespace linuxtest;

namespace {

constexpr int Circle = 13;
constexpr uint32_t DIKX = 0x2D;
constexpr uint32_t Button0 = 48;  // in c_dfDIJoystick
// The instance GUID of a pad nobody plugged in.
constexpr uint8_t AbsentPad[16] = {0x03, 0x00, 0x00, 0x00, 0x5E, 0x04, 0x00, 0x00,
                                   0x8E, 0x02, 0x00, 0x00, 0x14, 0x01, 0x00, 0x00};

bool pressed(const padhost::PadData& data, int id) { return (data.buttons >> id & 1u) == 0; }

bool signalAtDefault(int number)
{
    struct sigaction action{};
    sigaction(number, nullptr, &action);
    return action.sa_handler == SIG_DFL;
}

class SdlHost : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    // The plugin stopped and unloaded, and SDL shut down.
    void stop()
    {
        if (plugin != nullptr) {
            plugin->exports().PADclose();
            plugin->exports().PADshutdown();
        }
        plugin.reset();
        SDL_Quit();
    }

    // The plugin loaded and started on port 1 with Circle on a pad's first
    // button.
    void start(const uint8_t (&pad)[16]) { start(settingsText(1, 1, {{"P1Normal13", bindingRecord(pad, Button0)}})); }

    void start(const std::string& settings)
    {
        home.write(settings);
        std::string error;
        plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error);
        ASSERT_NE(plugin, nullptr) << error;
        ASSERT_NE(emulator.display, nullptr);
        emulator.takeFocus();
        ASSERT_EQ(plugin->exports().PADinit(1), 0);
        ASSERT_EQ(plugin->exports().PADopen(static_cast<HWND>(emulator.hostWindow())), 0);
    }

    padhost::PadData read()
    {
        padhost::PadData data{};
        plugin->exports().PADreadPort1(&data);
        return data;
    }

    ConfigHome home;
    XClient emulator;
    std::unique_ptr<padhost::PluginLibrary> plugin;
};

struct ButtonEvents {
    unsigned joystick = 0;
    unsigned controller = 0;
};

// The host's event loop: the button events of its pad that SDL has for it.
ButtonEvents hostsLoop(SDL_JoystickID pad, Uint32 joystickType, Uint32 controllerType)
{
    ButtonEvents seen;
    for (SDL_Event event; SDL_PollEvent(&event) != 0;) {
        if (event.type == joystickType && event.jbutton.which == pad)
            ++seen.joystick;
        else if (event.type == controllerType && event.cbutton.which == pad)
            ++seen.controller;
    }
    return seen;
}

TEST_F(SdlHost, TheHostsEventLoopGetsEveryEventOfItsPad)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    VirtualPad pad(PadModel{"Virtual Controller"});
    ASSERT_NE(pad.gamepad, nullptr) << SDL_GetError();
    uint8_t guid[16];
    std::memcpy(guid, pad.guid().data, sizeof guid);
    start(guid);
    hostsLoop(pad.id, SDL_JOYBUTTONDOWN, SDL_CONTROLLERBUTTONDOWN);
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        pad.press(SDL_CONTROLLER_BUTTON_A);
        EXPECT_TRUE(pressed(read(), Circle));
        const ButtonEvents down = hostsLoop(pad.id, SDL_JOYBUTTONDOWN, SDL_CONTROLLERBUTTONDOWN);
        EXPECT_EQ(down.joystick, 1u);
        EXPECT_EQ(down.controller, 1u);
        pad.press(SDL_CONTROLLER_BUTTON_A, false);
        EXPECT_FALSE(pressed(read(), Circle));
        const ButtonEvents up = hostsLoop(pad.id, SDL_JOYBUTTONUP, SDL_CONTROLLERBUTTONUP);
        EXPECT_EQ(up.joystick, 1u);
        EXPECT_EQ(up.controller, 1u);
    }
}

TEST_F(SdlHost, HintsTheHostSetStayAsItSetThem)
{
    ASSERT_TRUE(SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0"));
    ASSERT_TRUE(SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"));
    start(AbsentPad);
    read();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS), "1");
}

// SDL starts only for settings that bind a game controller, or for a port
// with nothing stored, which plays the pads present.
TEST_F(SdlHost, ThePluginStartsSdlOnlyToLookForGameControllers)
{
    const std::string keyboardOnPort1 = settingsText(1, 1, {{"P1Normal14", bindingRecord(SysKeyboard, DIKX)}});
    const struct {
        const char* name;
        std::string settings;
        bool startsSdl;
    } cases[] = {
        {"keyboard settings on both ports", keyboardOnPort1 + "\"P2PadType\"=dword:00000001\n", false},
        {"keyboard settings, port 2 with nothing stored", keyboardOnPort1, true},
        {"a pad bound", settingsText(1, 1, {{"P1Normal13", bindingRecord(AbsentPad, Button0)}}), true},
    };
    for (const auto& settings : cases) {
        SCOPED_TRACE(settings.name);
        start(settings.settings);
        read();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK) != 0, settings.startsSdl);
        stop();
    }
}

// A host that has not started SDL keeps SIGINT and SIGTERM as they were,
// and starting SDL's events itself once the plugin is gone, gets SDL's own
// handlers for them, as without the plugin.
TEST_F(SdlHost, ThePluginsSdlLeavesTheSignalsToTheHost)
{
    ASSERT_TRUE(signalAtDefault(SIGINT) && signalAtDefault(SIGTERM));
    start(AbsentPad);
    read();
    ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "the plugin did not start SDL";
    EXPECT_TRUE(signalAtDefault(SIGINT));
    EXPECT_TRUE(signalAtDefault(SIGTERM));
    EXPECT_EQ(SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS), nullptr);
    plugin->exports().PADclose();
    plugin->exports().PADshutdown();
    plugin.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "the plugin left SDL running";
    EXPECT_EQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), nullptr);

    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    EXPECT_FALSE(signalAtDefault(SIGINT));
    EXPECT_FALSE(signalAtDefault(SIGTERM));
}

}  // namespace
