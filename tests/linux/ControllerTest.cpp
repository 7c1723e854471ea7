// Game controllers through the real backend's DirectInput: SDL virtual
// joysticks enumerated with stable instance GUIDs, their axes scaled with
// dead zone and saturation, their hats and buttons, a pad pulled out while
// acquired, and pads plugged in while the plugin reads.
#include "HeapCounter.h"
#include "LinuxTestSupport.h"
#include "PSEmuPro.h"
#include "sdlinput.h"

#include "platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

using namespace linuxtest;

namespace {

BOOL CALLBACK collect(LPCDIDEVICEINSTANCEA instance, LPVOID list)
{
    static_cast<std::vector<DIDEVICEINSTANCEA>*>(list)->push_back(*instance);
    return DIENUM_CONTINUE;
}

class VirtualJoystick {
public:
    // A product id other than 0 makes a pad of another product (SDL takes
    // the ids into the GUID only with a vendor id).
    VirtualJoystick(int axes, int buttons, int hats, Uint16 product = 0)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = Uint16(axes);
        desc.nbuttons = Uint16(buttons);
        desc.nhats = Uint16(hats);
        desc.vendor_id = product != 0 ? 0x1209 : 0;
        desc.product_id = product;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        id = joystick != nullptr ? SDL_JoystickInstanceID(joystick) : -1;
    }
    ~VirtualJoystick() { detach(); }

    void detach()
    {
        if (joystick == nullptr)
            return;
        SDL_JoystickClose(joystick);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
        }
        joystick = nullptr;
    }

    GUID instance(unsigned ordinal) const { return linuxhost::instanceGuid(SDL_JoystickGetGUID(joystick), ordinal); }

    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
};

class ControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_InitSubSystem(SDL_INIT_JOYSTICK); }

    void SetUp() override
    {
        ASSERT_NE(emulator.display, nullptr);
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<LPVOID*>(&directInput), nullptr),
                  DI_OK);
    }

    void TearDown() override
    {
        if (device != nullptr)
            device->Release();
        directInput->Release();
    }

    std::vector<DIDEVICEINSTANCEA> enumerate(DWORD devClass)
    {
        std::vector<DIDEVICEINSTANCEA> found;
        EXPECT_EQ(directInput->EnumDevices(devClass, collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
        return found;
    }

    // The controller opened as the plugin opens it, with the range and
    // axis properties given.
    void open(const GUID& instance, LONG low, LONG high, DWORD deadzone, DWORD saturation)
    {
        ASSERT_EQ(directInput->CreateDevice(instance, &device, nullptr), DI_OK);
        ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
        ASSERT_EQ(device->SetCooperativeLevel(static_cast<HWND>(emulator.hostWindow()),
                                              DISCL_EXCLUSIVE | DISCL_BACKGROUND),
                  DI_OK);
        DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, low, high};
        ASSERT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
        DIPROPDWORD word{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, deadzone};
        ASSERT_EQ(device->SetProperty(DIPROP_DEADZONE, &word.diph), DI_OK);
        word.dwData = saturation;
        ASSERT_EQ(device->SetProperty(DIPROP_SATURATION, &word.diph), DI_OK);
        ASSERT_EQ(device->Acquire(), DI_OK);
    }

    DIJOYSTATE state()
    {
        DIJOYSTATE joy{};
        EXPECT_TRUE(SUCCEEDED(device->Poll()));
        EXPECT_EQ(device->GetDeviceState(sizeof joy, &joy), DI_OK);
        return joy;
    }

    XClient emulator;
    LPDIRECTINPUT8A directInput = nullptr;
    LPDIRECTINPUTDEVICE8A device = nullptr;
};

TEST_F(ControllerTest, KeyboardMouseAndEachIdenticalPadAreListedUnderTheirOwnGuids)
{
    VirtualJoystick first(6, 12, 1), second(6, 12, 1);
    ASSERT_NE(second.joystick, nullptr) << SDL_GetError();
    const std::vector<DIDEVICEINSTANCEA> pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0].guidInstance, first.instance(0));
    EXPECT_EQ(pads[1].guidInstance, first.instance(1));
    EXPECT_NE(pads[0].guidInstance, pads[1].guidInstance);
    EXPECT_EQ(GET_DIDEVICE_TYPE(pads[0].dwDevType), DI8DEVTYPE_GAMEPAD);

    const std::vector<DIDEVICEINSTANCEA> keyboards = enumerate(DI8DEVCLASS_KEYBOARD);
    ASSERT_EQ(keyboards.size(), 1u);
    EXPECT_EQ(keyboards[0].guidInstance, GUID_SysKeyboard);
    const std::vector<DIDEVICEINSTANCEA> mice = enumerate(DI8DEVCLASS_POINTER);
    ASSERT_EQ(mice.size(), 1u);
    EXPECT_EQ(mice[0].guidInstance, GUID_SysMouse);
}

// The second of two identical pads keeps its GUID while the first is out,
// and the first takes its own back on its return.
TEST_F(ControllerTest, IdenticalPadsKeepTheirGuidsWhenOneIsReplugged)
{
    VirtualJoystick first(6, 12, 1), second(6, 12, 1);
    ASSERT_NE(second.joystick, nullptr) << SDL_GetError();
    const GUID firstGuid = first.instance(0), secondGuid = first.instance(1);
    ASSERT_EQ(enumerate(DI8DEVCLASS_GAMECTRL).size(), 2u);
    first.detach();
    std::vector<DIDEVICEINSTANCEA> pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].guidInstance, secondGuid);
    VirtualJoystick back(6, 12, 1);
    pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0].guidInstance, firstGuid);
    EXPECT_EQ(pads[1].guidInstance, secondGuid);
}

struct AxisCase {
    Sint16 position;
    LONG expected;  // range -1000..1000, dead zone 20 %, saturation 80 %
};

const AxisCase axisCases[] = {
    {0, 0}, {6553, 0}, {-6553, 0}, {16384, 500}, {-16384, -500}, {26214, 1000}, {32767, 1000}, {-32768, -1000},
};

TEST_F(ControllerTest, AxesAreScaledWithDeadZoneAndSaturationHatsAndButtonsRead)
{
    VirtualJoystick pad(6, 12, 1);
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    enumerate(DI8DEVCLASS_GAMECTRL);
    open(pad.instance(0), -1000, 1000, 2000, 8000);
    for (const AxisCase& axis : axisCases) {
        SDL_JoystickSetVirtualAxis(pad.joystick, 0, axis.position);
        SDL_JoystickSetVirtualAxis(pad.joystick, 4, Sint16(std::min(32767, -int(axis.position))));
        const DIJOYSTATE joy = state();
        EXPECT_NEAR(joy.lX, axis.expected, 1) << axis.position;
        EXPECT_NEAR(joy.lRy, -axis.expected, 1) << axis.position;
    }
    const std::pair<Uint8, DWORD> hats[] = {
        {SDL_HAT_UP, 0}, {SDL_HAT_RIGHT, 9000}, {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_CENTERED, 0xFFFFFFFFu}};
    for (const auto& hat : hats) {
        SDL_JoystickSetVirtualHat(pad.joystick, 0, hat.first);
        EXPECT_EQ(state().rgdwPOV[0], hat.second) << int(hat.first);
    }
    SDL_JoystickSetVirtualButton(pad.joystick, 11, 1);
    DIJOYSTATE joy = state();
    EXPECT_EQ(joy.rgbButtons[11], 0x80);
    EXPECT_EQ(joy.rgbButtons[0], 0);
    EXPECT_EQ(joy.rgbButtons[12], 0);  // the pad has twelve
}

TEST_F(ControllerTest, APadPulledOutFailsItsReadsAndComesBackUnderItsGuid)
{
    VirtualJoystick pad(2, 4, 0);
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    const GUID instance = pad.instance(0);
    enumerate(DI8DEVCLASS_GAMECTRL);
    open(instance, 0, 255, 0, 10000);
    pad.detach();
    EXPECT_TRUE(FAILED(device->Poll()));
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
    EXPECT_TRUE(enumerate(DI8DEVCLASS_GAMECTRL).empty());

    VirtualJoystick back(2, 4, 0);
    const std::vector<DIDEVICEINSTANCEA> pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].guidInstance, instance);
    EXPECT_EQ(device->Acquire(), DI_OK);
    SDL_JoystickSetVirtualButton(back.joystick, 2, 1);
    EXPECT_EQ(state().rgbButtons[2], 0x80);
}

// The plugin through its exports, with Cross on the first button of a pad.
class PlugInWhileReadingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_InitSubSystem(SDL_INIT_JOYSTICK); }

    void SetUp() override
    {
        ASSERT_NE(emulator.display, nullptr);
        ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
        uint8_t device[16];
        const GUID instance = pad.instance(0);
        std::memcpy(device, &instance, sizeof device);
        home.write(settingsText(1, 1, {{"P1Normal14", bindingRecord(device, DIJOFS_BUTTON(0))}}));
        DllMain(module, DLL_PROCESS_ATTACH, nullptr);
        emulator.takeFocus();
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(static_cast<HWND>(emulator.hostWindow())), 0);
    }
    void TearDown() override
    {
        PADclose();
        PADshutdown();
        DllMain(module, DLL_PROCESS_DETACH, nullptr);
    }

    static bool crossHeld(const PadData& record) { return (record.buttons & 1u << 14) == 0; }

    char moduleTag = 0;
    HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleTag);
    XClient emulator;
    ConfigHome home;
    VirtualJoystick pad{2, 4, 0};
};

// Attaching a pad that comes back, or a new one, allocates inside the read.
// When memory runs out there, the read answers an empty port and throws
// nothing, and a later read plays the pad.
TEST_F(PlugInWhileReadingTest, AReadThatRunsOutOfMemoryAnswersAnEmptyPort)
{
    PadData record{};
    SDL_JoystickSetVirtualButton(pad.joystick, 0, 1);
    PADreadPort1(&record);
    ASSERT_TRUE(crossHeld(record));
    pad.detach();
    PADreadPort1(&record);
    ASSERT_FALSE(crossHeld(record));

    // Never seen before in this process.
    static Uint16 product = 0x7000;
    VirtualJoystick back(2, 4, 0), another(2, 4, 0, ++product);
    ASSERT_NE(another.joystick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(back.joystick, 0, 1);
    std::memset(&record, 0xA5, sizeof record);
    heap::failAllocation(1);
    EXPECT_NO_THROW(EXPECT_EQ(PADreadPort1(&record), 0));
    ASSERT_TRUE(heap::stopFailing()) << "the read allocated nothing";
    EXPECT_EQ(record.controllerType, 4);
    EXPECT_EQ(record.buttons, 0xFFFF);

    for (int attempt = 0; attempt < 100 && !crossHeld(record); ++attempt)
        PADreadPort1(&record);
    EXPECT_TRUE(crossHeld(record));
}

}  // namespace
