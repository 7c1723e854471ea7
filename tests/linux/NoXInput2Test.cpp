// padOstrakin.so on an X server without XInput 2 (noxinput2/, preloaded by
// CTest, makes XIQueryVersion fail): keys and mouse buttons cannot be read
// there, so a port that binds the keyboard or the mouse refuses to start,
// and the plugin says why on standard error, once per display; a port of a
// game controller alone starts.
#include "LinuxTestSupport.h"
#include "PluginLibrary.h"
#include "VirtualPad.h"

#include <X11/extensions/XInput2.h>

#include <memory>

using namespace linuxtest;

namespace {

constexpr DWORD DIKX = 0x2D;
constexpr uint32_t MouseLeft = 12, Button0 = 48;
const char NoXInput2[] = "has no XInput 2, through which keys and mouse buttons are read: a port that binds the "
                         "keyboard or the mouse does not start, and the emulator hears of no key\n";
const char Refused[] = "padOstrakin: port 1 does not start: its devices cannot be opened with the emulator's window";

size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

class WithoutXInput2 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(emulator.display, nullptr);
        int major = 2, minor = 2;
        ASSERT_NE(XIQueryVersion(emulator.display, &major, &minor), Success) << "noxinput2 is not preloaded";
        emulator.takeFocus();
    }

    void TearDown() override { unload(); }

    void unload()
    {
        if (plugin != nullptr) {
            plugin->exports().PADclose();
            plugin->exports().PADshutdown();
        }
        plugin.reset();
    }

    // The plugin loaded afresh and opened twice with the settings: what
    // PADopen answered, and what the plugin said meanwhile.
    std::string openTwice(const std::string& settings, int& answer)
    {
        unload();
        std::string error;
        plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error);
        if (plugin == nullptr) {
            ADD_FAILURE() << error;
            return error;
        }
        home.write(settings);
        testing::internal::CaptureStderr();
        if (plugin->exports().PADinit(1) == 0) {
            answer = plugin->exports().PADopen(static_cast<HWND>(emulator.hostWindow()));
            plugin->exports().PADclose();
            answer = std::max(answer, plugin->exports().PADopen(static_cast<HWND>(emulator.hostWindow())));
        }
        return testing::internal::GetCapturedStderr();
    }

    ConfigHome home;
    XClient emulator;
    std::unique_ptr<padhost::PluginLibrary> plugin;
};

TEST_F(WithoutXInput2, APortOfTheKeyboardOrTheMouseRefusesToStartAndSaysWhy)
{
    const struct {
        const char* name;
        std::string settings;
    } ports[] = {
        {"keyboard", settingsText(1, 1, {{"P1Normal14", bindingRecord(SysKeyboard, DIKX)}})},
        {"mouse", settingsText(1, 2, {{"P1Mouse11", bindingRecord(SysMouse, MouseLeft)}})},
    };
    for (const auto& port : ports) {
        SCOPED_TRACE(port.name);
        int answer = 1;
        const std::string said = openTwice(port.settings, answer);
        EXPECT_EQ(answer, -1);
        EXPECT_EQ(count(said, NoXInput2), 1u) << said;
        EXPECT_EQ(count(said, Refused), 1u) << said;
    }
}

TEST_F(WithoutXInput2, APortOfAGameControllerAloneStartsAndPlays)
{
    VirtualPad pad(PadModel{"Virtual Controller"});
    ASSERT_NE(pad.gamepad, nullptr) << SDL_GetError();
    uint8_t guid[16];
    std::memcpy(guid, pad.guid().data, sizeof guid);
    int answer = 1;
    const std::string said = openTwice(settingsText(1, 1, {{"P1Normal13", bindingRecord(guid, Button0)}}), answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(count(said, NoXInput2), 1u) << said;
    EXPECT_EQ(count(said, "port 1 does not start"), 0u) << said;
    pad.press(SDL_CONTROLLER_BUTTON_A);
    padhost::PadData data{};
    plugin->exports().PADreadPort1(&data);
    EXPECT_EQ(data.buttons, static_cast<uint16_t>(~(1u << 13)));
}

}  // namespace
