// The plugin DLL on the game controllers of the Wine session with virtual
// pads, as an emulator runs it: settings in the registry bind the Xbox pad
// (by its XInput slot's GUID) and the pad that is not Xbox-class (by its
// DirectInput instance GUID), PADinit and PADopen start the plugin, and the
// host's records show what the pads' user holds. The settings dialog
// captures the Xbox pad's button, each trigger and a stick, and what OK
// saves plays.
//
//   PadsPluginOnWineTest PLUGIN.DLL [gtest options]
#include "CheckMain.h"
#include "ConfigDialog.h"
#include "DialogUser.h"
#include "JoystickChecks.h"
#include "PluginHost.h"
#include "VirtualPads.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace wine;

// The XInput pad of the first slot, as stored settings name it.
constexpr GUID XInputPad1 = {0x9CA60DEA, 0x7CB0, 0x4D61, {0x8A, 0xDF, 0xFA, 0xED, 0x57, 0xBE, 0x19, 0x00}};
constexpr DWORD Dualshock = 5;
constexpr DWORD AnalogJoystick = 3;

constexpr uint16_t UpBit = 1u << 4;
constexpr uint16_t L2Bit = 1u << 8;
constexpr uint16_t R2Bit = 1u << 9;
constexpr uint16_t CrossBit = 1u << 14;

BOOL CALLBACK findTestPad(LPCDIDEVICEINSTANCEA instance, LPVOID found)
{
    if (std::string(instance->tszInstanceName) == "Ostrakin Test Pad")
        *static_cast<GUID*>(found) = instance->guidInstance;
    return DIENUM_CONTINUE;
}

// The instance GUID DirectInput gives the pad that is not Xbox-class.
GUID testPadGuid()
{
    GUID found = {};
    LPDIRECTINPUT8A directInput = nullptr;
    if (SUCCEEDED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<LPVOID*>(&directInput), nullptr))) {
        directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, findTestPad, &found, DIEDFL_ATTACHEDONLY);
        directInput->Release();
    }
    return found;
}

std::string normal(int id)
{
    char name[16];
    std::snprintf(name, sizeof name, "P1Normal%02d", id);
    return name;
}

std::vector<BYTE> axisRecord(const GUID& device, DWORD deadzone, DWORD saturation)
{
    std::vector<BYTE> bytes(24);
    std::memcpy(&bytes[0], &device, 16);
    std::memcpy(&bytes[16], &deadzone, 4);
    std::memcpy(&bytes[20], &saturation, 4);
    return bytes;
}

uint16_t pressed(const HostRecord& record) { return static_cast<uint16_t>(~record.buttons); }

class PadsPluginOnWineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtualPads::present()) << "not the session with virtual pads";
        ASSERT_NE(plugin, nullptr) << "LoadLibraryA(" << pluginPath << ") failed";
        ASSERT_TRUE(sharedWindow().hasFocus() || sharedWindow().takeFocus());
        ASSERT_TRUE(VirtualPads::holdXbox(0));
        const LONG rest[4] = {0, 0, 0, 0};
        ASSERT_TRUE(VirtualPads::holdJoystick(rest, 0, false, false, false, false));
        StoredSettings::erase();
    }
    void TearDown() override
    {
        call<PlainCall>("PADclose")();
        call<PlainCall>("PADshutdown")();
        StoredSettings::erase();
    }

    static void start()
    {
        ASSERT_EQ(call<FlagsCall>("PADinit")(1), 0);
        ASSERT_EQ(call<WindowCall>("PADopen")(sharedWindow().handle()), 0);
    }

    // Reads port 1 until `done` holds for the record; the last record read.
    static HostRecord readUntil(const std::function<bool(const HostRecord&)>& done)
    {
        HostRecord record = read(1);
        waitFor([&] {
            record = read(1);
            return done(record);
        });
        return record;
    }
};

TEST_F(PadsPluginOnWineTest, TheXboxPadsCrossL2AndR2ReachTheRecordOnTheirOwnAndTogether)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", Dualshock));
        ASSERT_TRUE(settings.binary(normal(14), binding(XInputPad1, DIJOFS_BUTTON(0))));
        ASSERT_TRUE(settings.binary(normal(8), binding(XInputPad1, DIJOFS_Z, 1)));
        ASSERT_TRUE(settings.binary(normal(9), binding(XInputPad1, DIJOFS_RZ, 1)));
    }
    start();
    struct Case {
        const char* name;
        WORD buttons;
        BYTE left, right;
        uint16_t bits;
    };
    for (const Case& c : {Case{"Cross", XINPUT_GAMEPAD_A, 0, 0, CrossBit}, Case{"L2", 0, 255, 0, L2Bit},
                          Case{"R2", 0, 0, 255, R2Bit}, Case{"L2 and R2", 0, 255, 255, L2Bit | R2Bit},
                          Case{"nothing", 0, 0, 0, 0}}) {
        ASSERT_TRUE(VirtualPads::holdXbox(c.buttons, c.left, c.right));
        const HostRecord record = readUntil([&](const HostRecord& r) { return pressed(r) == c.bits; });
        EXPECT_EQ(pressed(record), c.bits) << c.name;
    }
}

// Its buttons, hat and axes through DirectInput, with the dead zone and
// saturation stored for it.
TEST_F(PadsPluginOnWineTest, ThePadThatIsNotXboxClassPlaysItsButtonHatAndAxis)
{
    const GUID pad = testPadGuid();
    ASSERT_NE(pad.Data1, 0u) << "no pad that is not Xbox-class";
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", AnalogJoystick));
        ASSERT_TRUE(settings.binary(normal(14), binding(pad, DIJOFS_BUTTON(2))));
        ASSERT_TRUE(settings.binary(normal(4), binding(pad, DIJOFS_POV(0), 0)));
        ASSERT_TRUE(settings.binary(normal(19), binding(pad, DIJOFS_X)));
        ASSERT_TRUE(settings.binary("DIAxisDeadzone&Saturation", axisRecord(pad, 1000, 9000)));
    }
    start();
    const LONG rest[4] = {0, 0, 0, 0};
    ASSERT_TRUE(VirtualPads::holdJoystick(rest, 1u << 2, false, false, false, false));
    EXPECT_EQ(pressed(readUntil([](const HostRecord& r) { return pressed(r) == CrossBit; })), CrossBit);
    ASSERT_TRUE(VirtualPads::holdJoystick(rest, 0, true, true, false, false));
    EXPECT_EQ(pressed(readUntil([](const HostRecord& r) { return pressed(r) == UpBit; })), UpBit);
    for (const joystick::AxisCase& c : joystick::axisCases()) {
        if (c.deadzone != 1000 || c.reported == 127)
            continue;
        const LONG axes[4] = {c.position, 0, 0, 0};
        ASSERT_TRUE(VirtualPads::holdJoystick(axes, 0, false, false, false, false));
        const HostRecord record = readUntil([&](const HostRecord& r) { return r.leftStickX == c.reported; });
        EXPECT_EQ(record.leftStickX, c.reported) << c.position;
    }
}

// The capture blocks the dialog's thread for up to ten seconds; what the
// pad's user does meanwhile becomes the binding.
TEST_F(PadsPluginOnWineTest, TheDialogCapturesTheButtonTriggersAndStickAndTheSessionPlaysThem)
{
    struct Capture {
        const char* identifier;
        std::function<bool()> use;
        std::string line;
    };
    const std::vector<Capture> captures = {
        {"Cross", [] { return VirtualPads::holdXbox(XINPUT_GAMEPAD_A); }, "A : XInput Controller 1"},
        {"L2", [] { return VirtualPads::holdXbox(0, 255, 0); }, "Left Trigger + : XInput Controller 1"},
        {"R2", [] { return VirtualPads::holdXbox(0, 0, 255); }, "Right Trigger + : XInput Controller 1"},
        {"LeftStick Y", [] { return VirtualPads::holdXbox(0, 0, 0, 0, 32767); }, "Left Stick Y : XInput Controller 1"},
    };
    std::map<std::string, std::vector<std::string>> bound;
    DialogUser user("Config", [&](HWND window) {
        ConfigDialog dialog(window);
        for (const Capture& capture : captures) {
            dialog.choose(KeyList, capture.identifier);
            dialog.clickLater(AddButton);
            const bool counting = pollFor([&] { return dialog.title() != "Config"; }, 5000);
            if (!counting || !capture.use())
                break;
            pollFor([&] { return dialog.title() == "Config"; }, 11000);
            bound[capture.identifier] = dialog.lines(BindingList);
            VirtualPads::holdXbox(0);
            Sleep(100);
        }
        dialog.click(OkButton);
    });
    int32_t result = -2;
    ASSERT_TRUE(user.run([&] { result = call<PlainCall>("PADconfigure")(); }, 60000));
    EXPECT_EQ(result, 0);
    for (const Capture& capture : captures)
        EXPECT_EQ(bound[capture.identifier], std::vector<std::string>{capture.line}) << capture.identifier;

    const std::map<std::string, StoredValue> values = storedValues();
    EXPECT_EQ(values.at(normal(14)).data, binding(XInputPad1, DIJOFS_BUTTON(0)));
    EXPECT_EQ(values.at(normal(8)).data, binding(XInputPad1, DIJOFS_Z, 1));
    EXPECT_EQ(values.at(normal(9)).data, binding(XInputPad1, DIJOFS_RZ, 1));
    EXPECT_EQ(values.at(normal(20)).data, binding(XInputPad1, DIJOFS_Y));

    start();
    ASSERT_TRUE(VirtualPads::holdXbox(XINPUT_GAMEPAD_A));
    EXPECT_EQ(pressed(readUntil([](const HostRecord& r) { return pressed(r) == CrossBit; })), CrossBit);
    ASSERT_TRUE(VirtualPads::holdXbox(0, 255, 255));
    EXPECT_EQ(pressed(readUntil([](const HostRecord& r) { return pressed(r) == (L2Bit | R2Bit); })), L2Bit | R2Bit);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new wine::PluginLibrary);
    return wine::runChecks(argc, argv, {&wine::pluginPath}, "PLUGIN.DLL");
}
