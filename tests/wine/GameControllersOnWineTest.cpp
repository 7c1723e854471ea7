// The plugin's own classes on the game controllers of the Wine session with
// virtual pads: an Xbox 360 pad, which shows once, through XInput, with both
// triggers and rumble, also from the dialog's "Test"; and a pad that is not
// Xbox-class, read through DirectInput on the cases that the simulated PC
// runs too. The program carries the plugin's dialog templates.
#include "BindingChecks.h"
#include "Config/ConfigFPSE.h"
#include "ConfigDialog.h"
#include "DIDeviceJoypad.h"
#include "DIDeviceXInput.h"
#include "DIPSXDevice.h"
#include "DInput.h"
#include "DialogUser.h"
#include "FakeFPSEHost.h"
#include "JoystickChecks.h"
#include "VirtualPads.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using Rumbles = std::vector<std::pair<unsigned, unsigned>>;

constexpr const char* TestPadName = "Ostrakin Test Pad";
constexpr const char* XboxViewName = "Controller (XBOX 360 For Windows)";
constexpr int UpId = 4;
constexpr int L2Id = 8;
constexpr int R2Id = 9;
constexpr int CrossId = 14;
constexpr unsigned char L2Bit = 1u << (L2Id - 8);
constexpr unsigned char R2Bit = 1u << (R2Id - 8);
constexpr unsigned char CrossBit = 1u << (CrossId - 8);

HINSTANCE programInstance() { return GetModuleHandleA(nullptr); }

struct Listed {
    std::string name;
    std::wstring path;
};

BOOL CALLBACK collect(LPCDIDEVICEINSTANCEA instance, LPVOID devices)
{
    static_cast<std::vector<DIDEVICEINSTANCEA>*>(devices)->push_back(*instance);
    return DIENUM_CONTINUE;
}

// The game controllers as DirectInput itself lists them, with their paths.
std::vector<Listed> gameControllers()
{
    std::vector<Listed> result;
    LPDIRECTINPUT8A directInput = nullptr;
    if (FAILED(DirectInput8Create(programInstance(), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                  reinterpret_cast<LPVOID*>(&directInput), nullptr)))
        return result;
    std::vector<DIDEVICEINSTANCEA> instances;
    directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, collect, &instances, DIEDFL_ATTACHEDONLY);
    for (const DIDEVICEINSTANCEA& instance : instances) {
        LPDIRECTINPUTDEVICE8A device = nullptr;
        DIPROPGUIDANDPATH path = {};
        path.diph = {sizeof(path), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        if (SUCCEEDED(directInput->CreateDevice(instance.guidInstance, &device, nullptr))) {
            device->GetProperty(DIPROP_GUIDANDPATH, &path.diph);
            device->Release();
        }
        result.push_back(Listed{instance.tszInstanceName, path.wszPath});
    }
    directInput->Release();
    return result;
}

bool marksXInput(std::wstring path)
{
    for (wchar_t& c : path)
        c = static_cast<wchar_t>(std::towupper(c));
    return path.find(L"IG_") != std::wstring::npos;
}

class GameControllersOnWineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wine::VirtualPads::present()) << "not the session with virtual pads";
        ASSERT_NE(hWnd(), nullptr);
        ASSERT_TRUE(wine::sharedWindow().hasFocus() || wine::sharedWindow().takeFocus());
        ASSERT_TRUE(wine::VirtualPads::holdXbox(0));
        const LONG rest[4] = {0, 0, 0, 0};
        ASSERT_TRUE(wine::VirtualPads::holdJoystick(rest, 0, false, false, false, false));
    }

    static HWND hWnd() { return wine::sharedWindow().handle(); }

    // Reads until `done` holds for the source, within the time-out.
    template <class Condition> static bool readUntil(DIPSXDevice& source, Condition done)
    {
        return wine::waitFor([&] {
            source.Poll();
            return done();
        });
    }
};

// A device's capabilities say it plays force feedback exactly when
// DirectInput's enumeration of force-feedback devices lists it: the plugin
// reads them instead of enumerating every device once more.
TEST_F(GameControllersOnWineTest, CapabilitiesTellTheDevicesThatPlayForceFeedback)
{
    LPDIRECTINPUT8A directInput = nullptr;
    ASSERT_TRUE(SUCCEEDED(DirectInput8Create(programInstance(), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                             reinterpret_cast<LPVOID*>(&directInput), nullptr)));
    std::vector<DIDEVICEINSTANCEA> all;
    std::vector<DIDEVICEINSTANCEA> forceFeedback;
    ASSERT_EQ(directInput->EnumDevices(DI8DEVCLASS_ALL, collect, &all, DIEDFL_ATTACHEDONLY), DI_OK);
    ASSERT_EQ(directInput->EnumDevices(DI8DEVCLASS_ALL, collect, &forceFeedback,
                                       DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK),
              DI_OK);
    EXPECT_GE(all.size(), 4u);
    for (const DIDEVICEINSTANCEA& instance : all) {
        LPDIRECTINPUTDEVICE8A device = nullptr;
        ASSERT_TRUE(SUCCEEDED(directInput->CreateDevice(instance.guidInstance, &device, nullptr)));
        const BYTE type = GET_DIDEVICE_TYPE(instance.dwDevType);
        const DIDATAFORMAT* format = type == DI8DEVTYPE_KEYBOARD ? &c_dfDIKeyboard
                                     : type == DI8DEVTYPE_MOUSE  ? &c_dfDIMouse
                                                                 : &c_dfDIJoystick;
        DIDEVCAPS caps = {};
        caps.dwSize = sizeof caps;
        EXPECT_TRUE(SUCCEEDED(device->SetDataFormat(format)));
        EXPECT_TRUE(SUCCEEDED(device->GetCapabilities(&caps)));
        device->Release();
        bool listed = false;
        for (const DIDEVICEINSTANCEA& other : forceFeedback)
            listed = listed || other.guidInstance == instance.guidInstance;
        EXPECT_EQ((caps.dwFlags & DIDC_FORCEFEEDBACK) != 0, listed) << instance.tszInstanceName;
    }
    directInput->Release();
}

TEST_F(GameControllersOnWineTest, TheXboxPadShowsOnceAsAnXInputPad)
{
    // DirectInput itself lists both pads, the Xbox pad's view marked as XInput's.
    const std::vector<Listed> listed = gameControllers();
    ASSERT_EQ(listed.size(), 2u);
    for (const Listed& device : listed) {
        EXPECT_TRUE(device.name == TestPadName || device.name == XboxViewName) << device.name;
        EXPECT_EQ(marksXInput(device.path), device.name == XboxViewName) << device.name;
    }

    {
        DInput dInput;
        HINSTANCE instance = programInstance();
        ASSERT_TRUE(dInput.init(instance));
        Names names;
        for (DIDevice* device : dInput.availableDevices())
            names.push_back(device->getInstanceName());
        ASSERT_EQ(names.size(), 4u);
        EXPECT_EQ(names[2], TestPadName);
        EXPECT_EQ(names[3], "XInput Controller 1");
        EXPECT_NE(dynamic_cast<DIDeviceJoypad*>(dInput.availableDevices()[2]), nullptr);
        EXPECT_NE(dynamic_cast<DIDeviceXInput*>(dInput.availableDevices()[3]), nullptr);
        EXPECT_NE(GetModuleHandleA("xinput1_4.dll"), nullptr);
    }
    // Wine's XInput cannot be freed safely: it stays for the process.
    EXPECT_NE(GetModuleHandleA("xinput1_4.dll"), nullptr);
}

// --- the pad that is not Xbox-class, through DirectInput --------------------------------

class JoystickOnWineTest : public GameControllersOnWineTest {
protected:
    void SetUp() override
    {
        GameControllersOnWineTest::SetUp();
        HINSTANCE instance = programInstance();
        ASSERT_TRUE(dInput.init(instance));
        for (DIDevice* device : dInput.availableDevices()) {
            if (std::string(device->getInstanceName()) == TestPadName)
                joypad = dynamic_cast<DIDeviceJoypad*>(device);
        }
        ASSERT_NE(joypad, nullptr);
        for (int direction = 0; direction < 4; ++direction)
            joypad->setButtonAndAxis(0, UpId + direction, DIJOFS_POV(0), direction * 9000);
        dInput.selectAllDIDevice();
        ASSERT_TRUE(dInput.open(hWnd()));
        // Wine's DirectInput knows a pad's state from its next report only.
        const LONG rest[4] = {0, 0, 0, 0};
        const joystick::HatCase centred = joystick::hatCases().front();
        ASSERT_TRUE(holdAndRead(rest, 1, centred, false, [&] { return state().rgbButtons[0] != 0; }));
        ASSERT_TRUE(holdAndRead(rest, 0, centred, false, [&] { return state().rgbButtons[0] == 0; }));
    }

    const DIJOYSTATE& state() { return *static_cast<const DIJOYSTATE*>(joypad->getDeviceState()); }

    // Holds a state and reads until the pad reports it; `flip` toggles the
    // last button, so that the pad reports even when the rest stays.
    bool holdAndRead(const LONG (&axes)[4], unsigned buttons, const joystick::HatCase& hat, bool flip,
                     const std::function<bool()>& arrived)
    {
        const unsigned flipped = flip ? buttons ^ (1u << (joystick::ButtonCount - 1)) : buttons;
        if (!wine::VirtualPads::holdJoystick(axes, flipped, hat.north, hat.east, hat.south, hat.west))
            return false;
        return wine::waitFor([&] { return joypad->Poll() && arrived(); });
    }

    DInput dInput;
    DIDeviceJoypad* joypad = nullptr;
};

TEST_F(JoystickOnWineTest, AxesReportThroughTheDeadZoneAndSaturation)
{
    const joystick::HatCase centred = joystick::hatCases().front();
    bool flip = false;
    for (const joystick::AxisCase& c : joystick::axisCases()) {
        ASSERT_TRUE(joypad->setAxesRange(c.deadzone, c.saturation));
        const LONG axes[4] = {c.position, c.position, c.position, c.position};
        flip = !flip;
        const unsigned flippedButton = 1u << (joystick::ButtonCount - 1);
        const bool arrived = holdAndRead(axes, 0, centred, flip, [&] {
            return (state().rgbButtons[joystick::ButtonCount - 1] != 0) == ((flip ? flippedButton : 0) != 0);
        });
        ASSERT_TRUE(arrived) << "the pad's report did not arrive";
        const LONG reported[] = {state().lX, state().lY, state().lZ, state().lRx};
        for (LONG value : reported)
            EXPECT_EQ(value, c.reported) << c.deadzone << "/" << c.saturation << " at " << c.position;
    }
}

TEST_F(JoystickOnWineTest, TheHatReportsItsAngleAndPressesItsDirections)
{
    const LONG rest[4] = {0, 0, 0, 0};
    for (const joystick::HatCase& c : joystick::hatCases()) {
        const bool arrived = holdAndRead(rest, 0, c, false, [&] { return state().rgdwPOV[0] == c.angle; });
        EXPECT_TRUE(arrived) << "hat " << c.angle << " reads " << state().rgdwPOV[0];
        const bool pressed[] = {c.north, c.east, c.south, c.west};
        for (int direction = 0; direction < 4; ++direction)
            EXPECT_EQ(checkButtonAndAxis(*joypad, 0, UpId + direction), pressed[direction] ? 1 : 0)
                << c.angle << " direction " << direction;
    }
}

TEST_F(JoystickOnWineTest, EachButtonReportsItself)
{
    const LONG rest[4] = {0, 0, 0, 0};
    const joystick::HatCase centred = joystick::hatCases().front();
    for (unsigned button = 0; button < joystick::ButtonCount; ++button) {
        ASSERT_TRUE(holdAndRead(rest, 1u << button, centred, false, [&] { return state().rgbButtons[button] != 0; }))
            << button;
        for (unsigned other = 0; other < joystick::ButtonCount; ++other)
            EXPECT_EQ(state().rgbButtons[other], other == button ? 0x80 : 0) << button << " " << other;
    }
}

TEST_F(JoystickOnWineTest, ObjectsHaveDirectInputsNames)
{
    for (const joystick::NameCase& c : joystick::nameCases())
        EXPECT_EQ(joypad->getObjectName(c.dwOfs), c.name) << c.dwOfs;
}

// --- the Xbox pad, through XInput ---------------------------------------------------

GUID xboxPad() { return DIDeviceXInput::slotGuid(0); }

class XboxPadOnWineTest : public GameControllersOnWineTest {
protected:
    void SetUp() override
    {
        GameControllersOnWineTest::SetUp();
        HINSTANCE instance = programInstance();
        ASSERT_TRUE(source.init(instance));
        ASSERT_TRUE(source.isDevice(xboxPad())) << "no XInput pad in slot 0";
    }
    void bind(int id, DWORD dwOfs, LONG dwInfo = 0)
    {
        ASSERT_TRUE(source.addKeyConfig(id, DeviceKeyConfig{KeyConfigTag, xboxPad(), {{dwOfs, dwInfo}}}));
    }

    DIPSXDevice source;
};

TEST_F(XboxPadOnWineTest, CrossL2AndR2ReadEachOnItsOwnAndTogether)
{
    bind(CrossId, DIJOFS_BUTTON(0));
    bind(L2Id, DIJOFS_Z, 1);
    bind(R2Id, DIJOFS_RZ, 1);
    ASSERT_TRUE(source.open(hWnd()));
    struct Case {
        const char* name;
        WORD buttons;
        BYTE left, right;
        unsigned char pressed;
    };
    for (const Case& c : {Case{"Cross", XINPUT_GAMEPAD_A, 0, 0, CrossBit}, Case{"L2", 0, 255, 0, L2Bit},
                          Case{"R2", 0, 0, 255, R2Bit}, Case{"L2 and R2", 0, 255, 255, L2Bit | R2Bit},
                          Case{"nothing", 0, 0, 0, 0}}) {
        ASSERT_TRUE(wine::VirtualPads::holdXbox(c.buttons, c.left, c.right));
        const unsigned char expected = static_cast<unsigned char>(~c.pressed);
        EXPECT_TRUE(readUntil(source, [&] { return source.getButtonData2() == expected; }))
            << c.name << ": " << int(source.getButtonData2());
        EXPECT_EQ(source.getButtonData1(), 0xFF) << c.name;
    }
}

TEST_F(XboxPadOnWineTest, EveryButtonAndTheDPadReachTheirBindings)
{
    const WORD buttons[] = {XINPUT_GAMEPAD_A,         XINPUT_GAMEPAD_B,           XINPUT_GAMEPAD_X,
                            XINPUT_GAMEPAD_Y,         XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER,
                            XINPUT_GAMEPAD_BACK,      XINPUT_GAMEPAD_START,       XINPUT_GAMEPAD_LEFT_THUMB,
                            XINPUT_GAMEPAD_RIGHT_THUMB, XINPUT_GAMEPAD_DPAD_UP,   XINPUT_GAMEPAD_DPAD_DOWN,
                            XINPUT_GAMEPAD_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_RIGHT};
    for (int id = 0; id < 14; ++id)
        bind(id, DIJOFS_BUTTON(id));
    bind(15, DIJOFS_POV(0), 27000);
    ASSERT_TRUE(source.open(hWnd()));
    for (int id = 0; id < 14; ++id) {
        ASSERT_TRUE(wine::VirtualPads::holdXbox(buttons[id]));
        const unsigned pressed = 1u << id | (buttons[id] == XINPUT_GAMEPAD_DPAD_LEFT ? 1u << 15 : 0u);
        const auto word = [&] { return unsigned(source.getButtonData1()) | unsigned(source.getButtonData2()) << 8; };
        EXPECT_TRUE(readUntil(source, [&] { return word() == (~pressed & 0xFFFF); }))
            << "button " << id << " reads " << std::hex << word();
    }
}

// The sticks' Y grows downwards, as the PlayStation's does.
TEST_F(XboxPadOnWineTest, SticksReadThroughTheDeadZoneAndSaturation)
{
    bind(LeftStickXId, DIJOFS_X);
    bind(LeftStickYId, DIJOFS_Y);
    bind(RightStickXId, DIJOFS_RX);
    bind(RightStickYId, DIJOFS_RY);
    source.addDIAxisDataConfig({DIAxisData{xboxPad(), 500, 9500, nullptr}});
    ASSERT_TRUE(source.open(hWnd()));
    struct Case {
        SHORT x, y;
        unsigned char stickX, stickY;
    };
    for (const Case& c : {Case{32767, 32767, 0xFF, 0x00}, Case{-32768, -32768, 0x00, 0xFF},
                          Case{16384, 16384, 0xC0, 0x40}, Case{1638, -1639, 0x80, 0x80},
                          Case{31130, -31130, 0xFF, 0xFF}}) {
        ASSERT_TRUE(wine::VirtualPads::holdXbox(0, 0, 0, c.x, c.y, c.x, c.y));
        EXPECT_TRUE(readUntil(source, [&] {
            return source.getLeftStickX() == c.stickX && source.getLeftStickY() == c.stickY &&
                   source.getRightStickX() == c.stickX && source.getRightStickY() == c.stickY;
        })) << c.x << " " << c.y << " read " << int(source.getLeftStickX()) << " " << int(source.getLeftStickY())
            << " " << int(source.getRightStickX()) << " " << int(source.getRightStickY());
    }
}

// The large motor on the low-frequency motor, the small one on the
// high-frequency motor; Wine passes XInput's speeds on unchanged.
TEST_F(XboxPadOnWineTest, MotorsReachThePadsRumbleUntilTheSourceCloses)
{
    bind(CrossId, DIJOFS_BUTTON(0));
    const VibrationConfig effects{xboxPad(), GUID_Sine, GUID_ConstantForce, nullptr};
    ASSERT_TRUE(source.addSmallVibrationConfig(effects));
    ASSERT_TRUE(source.addLargeVibrationConfig(effects));
    ASSERT_TRUE(source.open(hWnd()));
    wine::VirtualPads::forgetRumbles();
    const auto rumbled = [](unsigned low, unsigned high) {
        return wine::waitFor([&] {
            const Rumbles seen = wine::VirtualPads::rumbles();
            return !seen.empty() && seen.back() == std::make_pair(low, high);
        });
    };
    source.LargeVibration(255);
    EXPECT_TRUE(rumbled(65535, 0));
    source.SmallVibration(1);
    EXPECT_TRUE(rumbled(65535, 19660));
    source.LargeVibration(128);
    EXPECT_TRUE(rumbled(32892, 19660));
    ASSERT_TRUE(source.close());
    EXPECT_TRUE(rumbled(0, 0));
}

// "Test" on each motor in the dialog (the FPSE store's, which offers the
// Dualshock and its force-feedback group) rumbles the pad; closing the
// dialog stops a running motor at once, well before the second that Wine
// gives a rumble.
TEST_F(GameControllersOnWineTest, TestInTheDialogRumblesEachMotorAndClosingStopsIt)
{
    FakeFPSEHost host;
    host.texts["P1PadType"] = "5";
    host.hostInterface.hWnd = hWnd();
    ConfigFPSE config(&host.hostInterface);
    DIPSXDevice dialogSource;
    config.setDevice(&dialogSource);
    wine::VirtualPads::forgetRumbles();
    const auto rumbled = [](unsigned low, unsigned high, DWORD timeoutMs) {
        return wine::pollFor(
            [&] {
                const Rumbles seen = wine::VirtualPads::rumbles();
                return !seen.empty() && seen.back() == std::make_pair(low, high);
            },
            timeoutMs);
    };
    std::vector<std::string> devices;
    bool small = false;
    bool large = false;
    bool stoppedAtOnce = false;
    wine::DialogUser user("Config", [&](HWND window) {
        wine::ConfigDialog dialog(window);
        devices = dialog.items(wine::FfbDeviceList);
        dialog.choose(wine::SmallMotorList, "Sine");
        dialog.choose(wine::LargeMotorList, "Square");
        dialog.click(wine::SmallTestButton);
        small = rumbled(0, 19660, 2000);
        rumbled(0, 0, 3000);
        dialog.click(wine::LargeTestButton);
        large = rumbled(65535, 0, 2000);
        PostMessageA(window, WM_CLOSE, 0, 0);
        stoppedAtOnce = rumbled(0, 0, 500);
    });
    HINSTANCE instance = programInstance();
    ASSERT_TRUE(user.run([&] { config.openDialog(instance); }));
    EXPECT_TRUE(user.found);
    EXPECT_EQ(devices, std::vector<std::string>{"XInput Controller 1"});
    EXPECT_TRUE(small) << "the small motor's test did not rumble the pad's high-frequency motor";
    EXPECT_TRUE(large) << "the large motor's test did not rumble the pad's low-frequency motor";
    EXPECT_TRUE(stoppedAtOnce) << "closing the dialog left the motor running";
}

}  // namespace
