// Game controllers through the real backend's DirectInput: SDL virtual
// joysticks enumerated with stable instance GUIDs that no two controllers
// share, the common pads' controls on the objects DirectInput gives them on
// Windows, a joystick SDL does not know in SDL's order, axes scaled with dead
// zone and saturation, hats and buttons, SDL's event queue kept clear of what
// the plugin reads and nobody took, and a pad pulled out while acquired.
#include "LinuxTestSupport.h"
#include "VirtualPad.h"
#include "sdlinput.h"

#include "platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using namespace linuxtest;

namespace {

BOOL CALLBACK collect(LPCDIDEVICEINSTANCEA instance, LPVOID list)
{
    static_cast<std::vector<DIDEVICEINSTANCEA>*>(list)->push_back(*instance);
    return DIENUM_CONTINUE;
}

// A pad as SDL offers one without knowing its make: its controls in SDL's
// own game-controller order.
PadModel plainPad(Uint16 axes, Uint16 buttons, Uint16 hats, Uint16 type = SDL_JOYSTICK_TYPE_GAMECONTROLLER)
{
    PadModel model{"Virtual Controller"};
    model.type = type;
    model.axes = axes;
    model.buttons = buttons;
    model.hats = hats;
    return model;
}

GUID instanceOf(const VirtualPad& pad, unsigned ordinal) { return linuxhost::instanceGuid(pad.guid(), ordinal); }

constexpr LONG Full = 1000;  // the range the tests set: -1000 to 1000

class ControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }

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
    void open(const GUID& instance, LONG low = -Full, LONG high = Full, DWORD deadzone = 0, DWORD saturation = 10000)
    {
        if (device != nullptr)
            device->Release();
        device = nullptr;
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

    DIDEVCAPS capabilities()
    {
        DIDEVCAPS caps{};
        caps.dwSize = sizeof caps;
        EXPECT_EQ(device->GetCapabilities(&caps), DI_OK);
        return caps;
    }

    XClient emulator;
    LPDIRECTINPUT8A directInput = nullptr;
    LPDIRECTINPUTDEVICE8A device = nullptr;
};

TEST_F(ControllerTest, KeyboardMouseAndEachIdenticalPadAreListedUnderTheirOwnGuids)
{
    VirtualPad first(plainPad(6, 12, 1)), second(plainPad(6, 12, 1));
    ASSERT_NE(second.joystick, nullptr) << SDL_GetError();
    const std::vector<DIDEVICEINSTANCEA> pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0].guidInstance, instanceOf(first, 0));
    EXPECT_EQ(pads[1].guidInstance, instanceOf(first, 1));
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
    VirtualPad first(plainPad(6, 12, 1)), second(plainPad(6, 12, 1));
    ASSERT_NE(second.joystick, nullptr) << SDL_GetError();
    const GUID firstGuid = instanceOf(first, 0), secondGuid = instanceOf(first, 1);
    ASSERT_EQ(enumerate(DI8DEVCLASS_GAMECTRL).size(), 2u);
    first.detach();
    std::vector<DIDEVICEINSTANCEA> pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].guidInstance, secondGuid);
    VirtualPad back(plainPad(6, 12, 1));
    pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0].guidInstance, firstGuid);
    EXPECT_EQ(pads[1].guidInstance, secondGuid);
}

// SDL's GUIDs of a virtual game controller and a virtual wheel of the same
// name and make differ only in their last byte (the joystick type), where
// the second game controller's place used to go.
TEST_F(ControllerTest, ProductsDifferingOnlyInTheLastGuidByteAreEachListedAndRead)
{
    PadModel controller{"Pad", 0x1234, 0x5678, SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4};
    PadModel wheel = controller;
    wheel.type = SDL_JOYSTICK_TYPE_WHEEL;
    VirtualPad firstPad(controller), secondPad(controller), theWheel(wheel);
    ASSERT_NE(theWheel.joystick, nullptr) << SDL_GetError();
    const std::vector<DIDEVICEINSTANCEA> pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 3u);
    EXPECT_NE(pads[0].guidInstance, pads[1].guidInstance);
    EXPECT_NE(pads[1].guidInstance, pads[2].guidInstance);
    EXPECT_NE(pads[0].guidInstance, pads[2].guidInstance);

    SDL_JoystickSetVirtualButton(secondPad.joystick, 1, 1);
    SDL_JoystickSetVirtualButton(theWheel.joystick, 2, 1);
    const std::pair<GUID, unsigned> held[] = {
        {instanceOf(secondPad, 1), 1}, {instanceOf(theWheel, 0), 2}, {instanceOf(firstPad, 0), 4}};
    for (const auto& pad : held) {
        open(pad.first);
        const DIJOYSTATE joy = state();
        for (unsigned n = 0; n < 4; ++n)
            EXPECT_EQ(joy.rgbButtons[n], n == pad.second ? 0x80 : 0) << "button " << n << " of pad " << pad.second;
    }
}

SDL_JoystickGUID sdlGuid(std::initializer_list<Uint8> bytes)
{
    SDL_JoystickGUID guid{};
    std::copy(bytes.begin(), bytes.end(), guid.data);
    return guid;
}

// Linux's own driver of a USB pad (no driver signature) keeps the GUIDs the
// plugin has always given; a pad of SDL's HIDAPI drivers carries a
// signature in byte 14 and data in byte 15, which the place leaves alone.
TEST(InstanceGuid, TheFirstOfAProductIsSdlsGuidAndTheOthersAreMarkedWhereSdlLeavesZero)
{
    const SDL_JoystickGUID evdev = sdlGuid({0x03, 0, 0x12, 0x34, 0x5E, 0x04, 0, 0, 0x8E, 0x02, 0, 0, 0x14, 0x01, 0, 0});
    const SDL_JoystickGUID hidapi =
        sdlGuid({0x03, 0, 0x12, 0x34, 0x4C, 0x05, 0, 0, 0xCC, 0x09, 0, 0, 0x00, 0x01, 'h', 0x02});
    struct Case {
        const SDL_JoystickGUID* product;
        unsigned ordinal;
        size_t byte;
        Uint8 value;
    } cases[] = {{&evdev, 1, 15, 1}, {&evdev, 2, 15, 2}, {&hidapi, 1, 1, 1}, {&hidapi, 3, 1, 3}};
    for (const SDL_JoystickGUID* product : {&evdev, &hidapi}) {
        const GUID first = linuxhost::instanceGuid(*product, 0);
        EXPECT_EQ(std::memcmp(&first, product->data, 16), 0);
    }
    for (const Case& c : cases) {
        const GUID marked = linuxhost::instanceGuid(*c.product, c.ordinal);
        SDL_JoystickGUID expected = *c.product;
        expected.data[c.byte] = c.value;
        EXPECT_EQ(std::memcmp(&marked, expected.data, 16), 0) << "ordinal " << c.ordinal << " byte " << c.byte;
    }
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
    VirtualPad pad(plainPad(6, 12, 1, SDL_JOYSTICK_TYPE_FLIGHT_STICK));
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    enumerate(DI8DEVCLASS_GAMECTRL);
    open(instanceOf(pad, 0), -1000, 1000, 2000, 8000);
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

// A joystick SDL has no mapping for: an axis that rested at its lower end
// when first read is a trigger or a pedal, released at the axis's centre.
TEST_F(ControllerTest, AnUnknownJoysticksAxisRestingAtAnEndReadsReleasedAtTheCentre)
{
    VirtualPad pad(plainPad(3, 4, 0, SDL_JOYSTICK_TYPE_FLIGHT_STICK));
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    pad.restRawAxis(2, -32768);
    enumerate(DI8DEVCLASS_GAMECTRL);
    open(instanceOf(pad, 0));
    // SDL takes a first move near the centre as a wrong first reading.
    const std::pair<Sint16, LONG> travel[] = {{-32768, 0}, {32767, Full}, {0, 500}};
    for (const auto& position : travel) {
        SDL_JoystickSetVirtualAxis(pad.joystick, 2, position.first);
        const DIJOYSTATE joy = state();
        EXPECT_NEAR(joy.lZ, position.second, 1) << position.first;
        EXPECT_EQ(joy.lX, 0);
        EXPECT_EQ(joy.lY, 0);
    }
}

// --- the common pads' layouts ---------------------------------------------------

// The value of the DirectInput object at a data-format offset.
LONG objectValue(const DIJOYSTATE& joy, DWORD offset)
{
    if (offset >= DIJOFS_BUTTON(0))
        return reinterpret_cast<const BYTE*>(&joy)[offset];
    LONG value;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&joy) + offset, sizeof value);
    return value;
}

constexpr DWORD Pov = DIJOFS_POV(0);
constexpr LONG Down = 0x80;
constexpr int NoAxis = SDL_CONTROLLER_AXIS_INVALID;

// One control moved (an axis of SDL's game controller to `value`) or pressed
// (a button), and the objects that must change with it.
struct ControlCase {
    int axis;  // NoAxis for a button
    int button;
    Sint16 value;
    std::vector<std::pair<DWORD, LONG>> objects;
};

ControlCase axis(SDL_GameControllerAxis axis, Sint16 value, std::vector<std::pair<DWORD, LONG>> objects)
{
    return {axis, SDL_CONTROLLER_BUTTON_INVALID, value, objects};
}

ControlCase button(SDL_GameControllerButton button, std::vector<std::pair<DWORD, LONG>> objects)
{
    return {NoAxis, button, 0, objects};
}

ControlCase button(SDL_GameControllerButton sdlButton, unsigned n) { return button(sdlButton, {{DIJOFS_BUTTON(n), Down}}); }

struct LayoutCase {
    const PadModel* model;
    unsigned axes;  // bits of the axis slots it has
    unsigned buttons;
    std::vector<ControlCase> controls;
};

const std::vector<ControlCase> dpad = {
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, {{Pov, 0}}),
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {{Pov, 9000}}),
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, {{Pov, 18000}}),
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, {{Pov, 27000}}),
};

std::vector<ControlCase> withDpad(std::vector<ControlCase> controls)
{
    controls.insert(controls.end(), dpad.begin(), dpad.end());
    return controls;
}

const std::vector<ControlCase> xboxControls = withDpad({
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, {{DIJOFS_X, Full}}),
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32768, {{DIJOFS_Y, -Full}}),
    axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768, {{DIJOFS_RX, -Full}}),
    axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767, {{DIJOFS_RY, Full}}),
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {{DIJOFS_Z, Full}}),
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {{DIJOFS_Z, -Full}}),
    button(SDL_CONTROLLER_BUTTON_A, 0),
    button(SDL_CONTROLLER_BUTTON_B, 1),
    button(SDL_CONTROLLER_BUTTON_X, 2),
    button(SDL_CONTROLLER_BUTTON_Y, 3),
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4),
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5),
    button(SDL_CONTROLLER_BUTTON_BACK, 6),
    button(SDL_CONTROLLER_BUTTON_START, 7),
    button(SDL_CONTROLLER_BUTTON_LEFTSTICK, 8),
    button(SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9),
    button(SDL_CONTROLLER_BUTTON_GUIDE, 10),
});

// SDL names the face buttons by place: A is Cross, B Circle, X Square, Y Triangle.
std::vector<ControlCase> playStationControls()
{
    return withDpad({
        axis(SDL_CONTROLLER_AXIS_LEFTX, -32768, {{DIJOFS_X, -Full}}),
        axis(SDL_CONTROLLER_AXIS_LEFTY, 32767, {{DIJOFS_Y, Full}}),
        axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767, {{DIJOFS_Z, Full}}),
        axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768, {{DIJOFS_RZ, -Full}}),
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {{DIJOFS_RX, Full}, {DIJOFS_BUTTON(6), Down}}),
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {{DIJOFS_RY, Full}, {DIJOFS_BUTTON(7), Down}}),
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 2048, {{DIJOFS_RX, 63}}),  // touched: no button yet
        button(SDL_CONTROLLER_BUTTON_X, 0),
        button(SDL_CONTROLLER_BUTTON_A, 1),
        button(SDL_CONTROLLER_BUTTON_B, 2),
        button(SDL_CONTROLLER_BUTTON_Y, 3),
        button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4),
        button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5),
        button(SDL_CONTROLLER_BUTTON_BACK, 8),
        button(SDL_CONTROLLER_BUTTON_START, 9),
        button(SDL_CONTROLLER_BUTTON_LEFTSTICK, 10),
        button(SDL_CONTROLLER_BUTTON_RIGHTSTICK, 11),
        button(SDL_CONTROLLER_BUTTON_GUIDE, 12),
        button(SDL_CONTROLLER_BUTTON_TOUCHPAD, 13),
    });
}

std::vector<ControlCase> dualSenseControls()
{
    std::vector<ControlCase> controls = playStationControls();
    controls.push_back(button(SDL_CONTROLLER_BUTTON_MISC1, 14));  // Mute
    return controls;
}

constexpr unsigned slot(DWORD offset) { return 1u << (offset / 4); }

const LayoutCase layouts[] = {
    {&Xbox360Pad, slot(DIJOFS_X) | slot(DIJOFS_Y) | slot(DIJOFS_Z) | slot(DIJOFS_RX) | slot(DIJOFS_RY), 11,
     xboxControls},
    {&DualShock4Pad, 0x3F, 14, playStationControls()},
    {&DualSensePad, 0x3F, 15, dualSenseControls()},
};

void expectRest(const DIJOYSTATE& joy, unsigned axes)
{
    for (unsigned n = 0; n < 8; ++n)
        EXPECT_EQ(objectValue(joy, n * 4), 0) << "axis " << n << (axes >> n & 1 ? "" : " (absent)");
    EXPECT_EQ(joy.rgdwPOV[0], 0xFFFFFFFFu);
    for (unsigned n = 0; n < 32; ++n)
        EXPECT_EQ(joy.rgbButtons[n], 0) << "button " << n;
}

// At rest nothing is pressed and no axis is off its centre (a trigger rests
// at an end of SDL's raw axis); each control moves only its own objects.
TEST_F(ControllerTest, TheCommonPadsControlsLieWhereDirectInputPutsThemOnWindows)
{
    for (const LayoutCase& layout : layouts) {
        SCOPED_TRACE(layout.model->name);
        VirtualPad pad(*layout.model);
        ASSERT_NE(pad.gamepad, nullptr) << SDL_GetError();
        enumerate(DI8DEVCLASS_GAMECTRL);
        open(instanceOf(pad, 0));
        const DIDEVCAPS caps = capabilities();
        EXPECT_EQ(caps.dwAxes, unsigned(__builtin_popcount(layout.axes)));
        EXPECT_EQ(caps.dwButtons, layout.buttons);
        EXPECT_EQ(caps.dwPOVs, 1u);
        EXPECT_EQ(GET_DIDEVICE_TYPE(caps.dwDevType), DI8DEVTYPE_GAMEPAD);
        const DIJOYSTATE rest = state();
        expectRest(rest, layout.axes);

        for (const ControlCase& control : layout.controls) {
            if (control.axis != NoAxis)
                pad.move(SDL_GameControllerAxis(control.axis), control.value);
            else
                pad.press(SDL_GameControllerButton(control.button));
            const DIJOYSTATE moved = state();
            for (DWORD offset = 0; offset < DIJOFS_BUTTON(32); offset += offset < DIJOFS_BUTTON(0) ? 4 : 1) {
                LONG expected = objectValue(rest, offset);
                for (const auto& object : control.objects)
                    expected = object.first == offset ? object.second : expected;
                EXPECT_NEAR(objectValue(moved, offset), expected, 1)
                    << "object at " << offset << " for SDL " << (control.axis != NoAxis ? "axis " : "button ")
                    << (control.axis != NoAxis ? control.axis : control.button);
            }
            pad.rest();
        }
        device->Release();
        device = nullptr;
    }
}

// The input events in SDL's queue that come from one controller.
size_t queuedEventsOf(SDL_JoystickID id)
{
    std::vector<SDL_Event> queued(70000);
    const int count = SDL_PeepEvents(queued.data(), int(queued.size()), SDL_PEEKEVENT, SDL_JOYAXISMOTION,
                                     SDL_CONTROLLERSENSORUPDATE);
    return size_t(std::count_if(queued.begin(), queued.begin() + std::max(0, count), [&](const SDL_Event& event) {
        const bool device = event.type == SDL_JOYDEVICEADDED || event.type == SDL_JOYDEVICEREMOVED ||
                            (event.type >= SDL_CONTROLLERDEVICEADDED && event.type <= SDL_CONTROLLERDEVICEREMAPPED);
        return !device && event.jaxis.which == id;
    }));
}

// The plugin reads a pad's state and leaves nothing of it in SDL's queue
// that nobody took for a while (nothing else may empty it); what others
// queue stays.
TEST_F(ControllerTest, SdlsEventQueueKeepsNothingOfTheControllersThePluginReads)
{
    VirtualPad pad(plainPad(6, 15, 0));
    ASSERT_NE(pad.gamepad, nullptr) << SDL_GetError();
    enumerate(DI8DEVCLASS_GAMECTRL);
    open(instanceOf(pad, 0));
    SDL_Event hostEvent{};
    hostEvent.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&hostEvent), 1);
    for (int read = 0; read < 2000; ++read) {
        SDL_JoystickSetVirtualAxis(pad.joystick, 0, Sint16(read % 2 == 0 ? 20000 : -20000));
        SDL_JoystickSetVirtualButton(pad.joystick, 0, Uint8(read % 2));
        state();
    }
    EXPECT_GT(queuedEventsOf(pad.id), 0u) << "a host that runs SDL's event loop takes them";
    std::this_thread::sleep_for(std::chrono::milliseconds(
        linuxhost::SdlControllers::LeftoverAgeMs + 2 * linuxhost::SdlControllers::SweepPeriodMs));
    state();
    EXPECT_EQ(queuedEventsOf(pad.id), 0u);
    SDL_Event taken;
    EXPECT_EQ(SDL_PeepEvents(&taken, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
}

TEST_F(ControllerTest, APadPulledOutFailsItsReadsAndComesBackUnderItsGuid)
{
    VirtualPad pad(plainPad(2, 4, 0));
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    const GUID instance = instanceOf(pad, 0);
    enumerate(DI8DEVCLASS_GAMECTRL);
    open(instance, 0, 255, 0, 10000);
    pad.detach();
    EXPECT_TRUE(FAILED(device->Poll()));
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
    EXPECT_TRUE(enumerate(DI8DEVCLASS_GAMECTRL).empty());

    VirtualPad back(plainPad(2, 4, 0));
    const std::vector<DIDEVICEINSTANCEA> pads = enumerate(DI8DEVCLASS_GAMECTRL);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].guidInstance, instance);
    EXPECT_EQ(device->Acquire(), DI_OK);
    SDL_JoystickSetVirtualButton(back.joystick, 2, 1);
    EXPECT_EQ(state().rgbButtons[2], 0x80);
}

}  // namespace
