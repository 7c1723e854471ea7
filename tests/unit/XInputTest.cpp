// XInput pads as game controllers of the DirectInput input source: the
// library found at run time, the slots listed beside DirectInput's devices,
// every object bound and read, dead zone and saturation, rumble, a pad
// pulled while the game runs, and the key capture.
#include "DIDeviceJoypad.h"
#include "DIDeviceXInput.h"
#include "DIPSXDevice.h"
#include "DInput.h"
#include "XInput.h"

#include "DirectInputTest.h"
#include "GoldenSettings.h"
#include "HeapCounter.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

constexpr int CrossId = 14;
constexpr int L2Id = 8;
constexpr int R2Id = 9;
constexpr unsigned char CrossBit = 1u << (CrossId - 8);
constexpr unsigned char L2Bit = 1u << (L2Id - 8);
constexpr unsigned char R2Bit = 1u << (R2Id - 8);
constexpr DWORD LeftTrigger = DIJOFS_Z;
constexpr DWORD RightTrigger = DIJOFS_RZ;

class XInputTest : public DirectInputTest {
protected:
    sim::XInputPads& pads() { return machine().xinput; }
    sim::Kernel& kernel() { return machine().kernel; }

    static DeviceKeyConfig entry(DWORD slot, std::vector<PSX::KeyData> keys)
    {
        return DeviceKeyConfig{KeyConfigTag, DIDeviceXInput::slotGuid(slot), std::move(keys)};
    }
    void bind(int id, DWORD slot, std::vector<PSX::KeyData> keys)
    {
        ASSERT_TRUE(source.addKeyConfig(id, entry(slot, std::move(keys))));
    }
    // The input source started on what is plugged in, with the bindings that `bindings` makes.
    void start(const std::function<void()>& bindings = [] {})
    {
        ASSERT_TRUE(source.init(instance));
        bindings();
        ASSERT_TRUE(source.open(window));
    }
    // Sets both motors' effects of the pad in `slot`.
    void chooseEffects(DWORD slot, const GUID& small, const GUID& large)
    {
        const VibrationConfig effects{DIDeviceXInput::slotGuid(slot), small, large, nullptr};
        source.addSmallVibrationConfig(effects);
        source.addLargeVibrationConfig(effects);
    }
    static unsigned char bits(unsigned char pressed) { return static_cast<unsigned char>(~pressed); }

    // Lists what DInput found, by instance name, in its order.
    static Names names(const std::vector<DIDevice*>& devices)
    {
        Names result;
        for (DIDevice* device : devices)
            result.push_back(device->getInstanceName());
        return result;
    }

    DIPSXDevice source;
};

// --- the library ------------------------------------------------------------------

struct LibraryCase {
    std::vector<std::string> installed;
    std::vector<std::string> asked;
    const char* loaded;
};

class XInputLibraryTest : public XInputTest, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(XInputLibraryTest, TheFirstLibraryInstalledIsLoadedAndFreedAgain)
{
    const std::vector<std::string>& installed = GetParam().installed;
    for (const char* name : sim::XInputPads::LibraryNames) {
        if (std::find(installed.begin(), installed.end(), name) == installed.end())
            kernel().removeLibrary(name);
    }
    {
        XInput xinput;
        EXPECT_EQ(xinput.load(), GetParam().loaded != nullptr);
        EXPECT_EQ(kernel().libraryRequests(), GetParam().asked);
        for (const char* name : sim::XInputPads::LibraryNames) {
            const bool chosen = GetParam().loaded != nullptr && name == std::string(GetParam().loaded);
            EXPECT_EQ(kernel().libraryReferences(name), chosen ? 1u : 0u) << name;
        }
    }
    // Each load is given back, and the library chosen stays loaded: Wine's
    // XInput lets its own thread run on through a library freed for good.
    for (const char* name : sim::XInputPads::LibraryNames) {
        EXPECT_EQ(kernel().libraryReferences(name), 0u) << name;
        EXPECT_EQ(kernel().libraryPinned(name), GetParam().loaded != nullptr && name == std::string(GetParam().loaded))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Installed, XInputLibraryTest,
    ::testing::Values(LibraryCase{{"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}, {"xinput1_4.dll"}, "xinput1_4.dll"},
                      LibraryCase{{"xinput1_3.dll", "xinput9_1_0.dll"}, {"xinput1_4.dll", "xinput1_3.dll"}, "xinput1_3.dll"},
                      LibraryCase{{"xinput9_1_0.dll"}, {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"},
                                  "xinput9_1_0.dll"},
                      LibraryCase{{}, {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}, nullptr}));

TEST_F(XInputTest, ALibraryWithoutBothCallsIsPassedOver)
{
    pads().installLibraryWithoutSetState(kernel(), "xinput1_4.dll");
    pads().connect(0);
    XInput xinput;
    ASSERT_TRUE(xinput.load());
    EXPECT_EQ(kernel().libraryReferences("xinput1_4.dll"), 0u);
    EXPECT_FALSE(kernel().libraryPinned("xinput1_4.dll"));
    EXPECT_EQ(kernel().libraryReferences("xinput1_3.dll"), 1u);
    XINPUT_STATE state;
    EXPECT_EQ(xinput.getState(0, state), DWORD(ERROR_SUCCESS));
}

TEST_F(XInputTest, TheInputSourceHoldsOneLoadOfTheLibraryWhileItLives)
{
    {
        DIPSXDevice live;
        ASSERT_TRUE(live.init(instance));
        ASSERT_TRUE(live.init(instance));
        EXPECT_EQ(kernel().libraryReferences("xinput1_4.dll"), 1u);
    }
    EXPECT_EQ(kernel().libraryReferences("xinput1_4.dll"), 0u);
}

// --- the devices ------------------------------------------------------------------

TEST_F(XInputTest, ConnectedSlotsFollowDirectInputsGameControllersAndTheirViewsAreLeftOut)
{
    attachKeyboard(1);
    attachPad(2);
    pads().connect(2);
    pads().connect(0);
    DInput dInput;
    ASSERT_TRUE(dInput.init(instance));
    const std::vector<DIDevice*> devices = dInput.availableDevices();
    EXPECT_EQ(names(devices), Names({"Keyboard 1", "Pad 2", "XInput Controller 1", "XInput Controller 3"}));
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_NE(dynamic_cast<DIDeviceJoypad*>(devices[1]), nullptr);
    EXPECT_EQ(dynamic_cast<DIDeviceXInput*>(devices[1]), nullptr);
    for (DWORD slot : {0u, 2u}) {
        DIDevice* pad = dInput.getDIDevicePointer(DIDeviceXInput::slotGuid(slot));
        ASSERT_NE(dynamic_cast<DIDeviceXInput*>(pad), nullptr) << slot;
        EXPECT_TRUE(pad->isJoypad());
        EXPECT_TRUE(pad->isFFB());
        const GUID view = pads().pad(slot)->twin().description().instance;
        EXPECT_TRUE(std::none_of(devices.begin(), devices.end(),
                                 [&](const DIDevice* device) { return device->getGUID() == view; }));
    }
    // Each slot is looked at once.
    for (DWORD slot = 0; slot < sim::XInputPads::SlotCount; ++slot)
        EXPECT_EQ(pads().getStateCalls(slot), 1u) << slot;
}

TEST_F(XInputTest, SlotGuidsStayTheSameAndDifferFromEachOther)
{
    const GUID first = DIDeviceXInput::slotGuid(0);
    EXPECT_TRUE(DIDeviceXInput::slotGuid(0) == first);
    for (DWORD slot = 1; slot < XInput::SlotCount; ++slot)
        EXPECT_TRUE(DIDeviceXInput::slotGuid(slot) != first) << slot;
    // A GUID of the random kind, which the system's time-based ones never meet.
    EXPECT_EQ(first.Data3 >> 12, 4);
    // Stored settings name the pads by these.
    EXPECT_TRUE(first == golden::XInputPad1);
    EXPECT_TRUE(DIDeviceXInput::slotGuid(1) == golden::XInputPad2);
}

TEST_F(XInputTest, WithoutXInputThePadPlaysThroughItsDirectInputViewAsBefore)
{
    for (const char* name : sim::XInputPads::LibraryNames)
        kernel().removeLibrary(name);
    sim::XInputPad& pad = pads().connect(0);
    const GUID view = pad.twin().description().instance;
    ASSERT_TRUE(source.init(instance));
    EXPECT_STREQ(source.getDeviceName(view), "Controller (XBOX 360 For Windows)");
    EXPECT_FALSE(source.isDevice(DIDeviceXInput::slotGuid(0)));
    ASSERT_TRUE(source.addKeyConfig(CrossId, DeviceKeyConfig{KeyConfigTag, view, {{DIJOFS_BUTTON(0), 0}}}));
    ASSERT_TRUE(source.open(window));
    pad.press(XINPUT_GAMEPAD_A);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), bits(CrossBit));
}

// --- reading ----------------------------------------------------------------------

struct ObjectCase {
    const char* name;
    std::function<void(sim::XInputPad&)> use;
    PSX::KeyData binding;
};

// Each object of the pad, bound to Cross, presses it, and nothing else does.
TEST_F(XInputTest, EveryObjectDrivesItsBinding)
{
    const auto press = [](WORD button) { return [button](sim::XInputPad& pad) { pad.press(button); }; };
    const std::vector<ObjectCase> cases = {
        {"A", press(XINPUT_GAMEPAD_A), {DIJOFS_BUTTON(0), 0}},
        {"B", press(XINPUT_GAMEPAD_B), {DIJOFS_BUTTON(1), 0}},
        {"X", press(XINPUT_GAMEPAD_X), {DIJOFS_BUTTON(2), 0}},
        {"Y", press(XINPUT_GAMEPAD_Y), {DIJOFS_BUTTON(3), 0}},
        {"left shoulder", press(XINPUT_GAMEPAD_LEFT_SHOULDER), {DIJOFS_BUTTON(4), 0}},
        {"right shoulder", press(XINPUT_GAMEPAD_RIGHT_SHOULDER), {DIJOFS_BUTTON(5), 0}},
        {"back", press(XINPUT_GAMEPAD_BACK), {DIJOFS_BUTTON(6), 0}},
        {"start", press(XINPUT_GAMEPAD_START), {DIJOFS_BUTTON(7), 0}},
        {"left stick button", press(XINPUT_GAMEPAD_LEFT_THUMB), {DIJOFS_BUTTON(8), 0}},
        {"right stick button", press(XINPUT_GAMEPAD_RIGHT_THUMB), {DIJOFS_BUTTON(9), 0}},
        {"D-pad up button", press(XINPUT_GAMEPAD_DPAD_UP), {DIJOFS_BUTTON(10), 0}},
        {"D-pad down button", press(XINPUT_GAMEPAD_DPAD_DOWN), {DIJOFS_BUTTON(11), 0}},
        {"D-pad left button", press(XINPUT_GAMEPAD_DPAD_LEFT), {DIJOFS_BUTTON(12), 0}},
        {"D-pad right button", press(XINPUT_GAMEPAD_DPAD_RIGHT), {DIJOFS_BUTTON(13), 0}},
        {"D-pad north", press(XINPUT_GAMEPAD_DPAD_UP), {DIJOFS_POV(0), 0}},
        {"D-pad east", press(XINPUT_GAMEPAD_DPAD_RIGHT), {DIJOFS_POV(0), 9000}},
        {"D-pad south", press(XINPUT_GAMEPAD_DPAD_DOWN), {DIJOFS_POV(0), 18000}},
        {"D-pad west", press(XINPUT_GAMEPAD_DPAD_LEFT), {DIJOFS_POV(0), 27000}},
        {"D-pad north-east as north", press(XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_RIGHT), {DIJOFS_POV(0), 0}},
        {"D-pad north-east as east", press(XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_RIGHT), {DIJOFS_POV(0), 9000}},
        {"left stick right", [](sim::XInputPad& pad) { pad.moveLeftStick(20000, 0); }, {DIJOFS_X, 1}},
        {"left stick left", [](sim::XInputPad& pad) { pad.moveLeftStick(-20000, 0); }, {DIJOFS_X, -1}},
        {"left stick up", [](sim::XInputPad& pad) { pad.moveLeftStick(0, 20000); }, {DIJOFS_Y, -1}},
        {"left stick down", [](sim::XInputPad& pad) { pad.moveLeftStick(0, -20000); }, {DIJOFS_Y, 1}},
        {"right stick right", [](sim::XInputPad& pad) { pad.moveRightStick(20000, 0); }, {DIJOFS_RX, 1}},
        {"right stick left", [](sim::XInputPad& pad) { pad.moveRightStick(-20000, 0); }, {DIJOFS_RX, -1}},
        {"right stick up", [](sim::XInputPad& pad) { pad.moveRightStick(0, 20000); }, {DIJOFS_RY, -1}},
        {"right stick down", [](sim::XInputPad& pad) { pad.moveRightStick(0, -20000); }, {DIJOFS_RY, 1}},
        {"left trigger", [](sim::XInputPad& pad) { pad.setTriggers(200, 0); }, {LeftTrigger, 1}},
        {"right trigger", [](sim::XInputPad& pad) { pad.setTriggers(0, 200); }, {RightTrigger, 1}},
    };
    for (const ObjectCase& c : cases) {
        sim::XInputPad& pad = pads().connect(0);
        DIPSXDevice read;
        ASSERT_TRUE(read.init(instance));
        ASSERT_TRUE(read.addKeyConfig(CrossId, entry(0, {c.binding})));
        ASSERT_TRUE(read.open(window));
        ASSERT_TRUE(read.Poll());
        EXPECT_EQ(read.getButtonData2(), 0xFF) << c.name << " at rest";
        c.use(pad);
        ASSERT_TRUE(read.Poll());
        EXPECT_EQ(read.getButtonData2(), bits(CrossBit)) << c.name;
        EXPECT_EQ(read.getButtonData1(), 0xFF) << c.name;
    }
}

TEST_F(XInputTest, TriggersAreSeparateAxesThatRestReleased)
{
    sim::XInputPad& pad = pads().connect(0);
    start([&] {
        bind(L2Id, 0, {{LeftTrigger, 1}});
        bind(R2Id, 0, {{RightTrigger, 1}});
        bind(RightStickXId, 0, {{LeftTrigger, 0}});
        bind(RightStickYId, 0, {{RightTrigger, 0}});
        bind(CrossId, 0, {{LeftTrigger, -1}, {RightTrigger, -1}});
    });
    struct Case {
        BYTE left, right;
        unsigned char pressed;
        unsigned char leftAxis, rightAxis;
    };
    for (const Case& c : {Case{0, 0, 0, 0x80, 0x80}, Case{255, 0, L2Bit, 0xFF, 0x80}, Case{0, 255, R2Bit, 0x80, 0xFF},
                          Case{255, 255, L2Bit | R2Bit, 0xFF, 0xFF}, Case{128, 64, L2Bit | R2Bit, 0xC0, 0x9C},
                          Case{12, 0, 0, 0x80, 0x80}}) {
        pad.setTriggers(c.left, c.right);
        ASSERT_TRUE(source.Poll());
        EXPECT_EQ(source.getButtonData2(), bits(c.pressed)) << int(c.left) << " " << int(c.right);
        EXPECT_EQ(source.getRightStickX(), c.leftAxis) << int(c.left);
        EXPECT_EQ(source.getRightStickY(), c.rightAxis) << int(c.right);
    }
}

struct StickCase {
    DWORD deadzone;
    DWORD saturation;
    SHORT x;
    SHORT y;
    unsigned char stickX;
    unsigned char stickY;
};

class XInputStickTest : public XInputTest, public ::testing::WithParamInterface<StickCase> {};

// X grows to the right and Y downwards, as a PlayStation stick's bytes do.
TEST_P(XInputStickTest, SticksReadThroughTheDeadZoneAndSaturation)
{
    const StickCase& c = GetParam();
    sim::XInputPad& pad = pads().connect(1);
    start([&] {
        bind(LeftStickXId, 1, {{DIJOFS_X, 0}});
        bind(LeftStickYId, 1, {{DIJOFS_Y, 0}});
        bind(RightStickXId, 1, {{DIJOFS_RX, 0}});
        bind(RightStickYId, 1, {{DIJOFS_RY, 0}});
        source.addDIAxisDataConfig({DIAxisData{DIDeviceXInput::slotGuid(1), c.deadzone, c.saturation, nullptr}});
    });
    pad.moveLeftStick(c.x, c.y);
    pad.moveRightStick(c.x, c.y);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getLeftStickX(), c.stickX);
    EXPECT_EQ(source.getLeftStickY(), c.stickY);
    EXPECT_EQ(source.getRightStickX(), c.stickX);
    EXPECT_EQ(source.getRightStickY(), c.stickY);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, XInputStickTest,
    ::testing::Values(StickCase{500, 9500, 0, 0, 0x80, 0x80}, StickCase{500, 9500, 0, -1, 0x80, 0x80},
                      StickCase{500, 9500, 32767, 32767, 0xFF, 0x00}, StickCase{500, 9500, -32768, -32768, 0x00, 0xFF},
                      StickCase{500, 9500, 1638, -1639, 0x80, 0x80}, StickCase{500, 9500, 16384, 16384, 0xC0, 0x40},
                      StickCase{500, 9500, 31130, -31130, 0xFF, 0xFF}, StickCase{0, 10000, 16384, -16384, 0xC0, 0xBF},
                      StickCase{0, 10000, 1, 0, 0x80, 0x80}, StickCase{2500, 5000, 8000, 8000, 0x80, 0x80},
                      StickCase{2500, 5000, 12288, -12288, 0xC0, 0xBF}, StickCase{2500, 5000, 16384, -16384, 0xFF, 0xFF}));

TEST_F(XInputTest, DeadZonesXInputCannotTakeAreRefusedAsDirectInputRefusesThem)
{
    pads().connect(0);
    ASSERT_TRUE(source.init(instance));
    bind(CrossId, 0, {{DIJOFS_BUTTON(0), 0}});
    for (DIAxisData refused : {DIAxisData{DIDeviceXInput::slotGuid(0), 500, 500, nullptr},
                               DIAxisData{DIDeviceXInput::slotGuid(0), 9500, 500, nullptr},
                               DIAxisData{DIDeviceXInput::slotGuid(0), 0, 10001, nullptr}}) {
        source.addDIAxisDataConfig({refused});
        EXPECT_FALSE(source.open(window)) << refused.deadzone << " " << refused.saturation;
    }
}

TEST_F(XInputTest, EachReadAsksXInputOnceAndNothingMore)
{
    sim::XInputPad& pad = pads().connect(0);
    start([&] { bind(CrossId, 0, {{DIJOFS_BUTTON(0), 0}}); });
    const unsigned before = pads().getStateCalls(0);
    for (int read = 0; read < 10; ++read) {
        pad.press(read % 2 == 0 ? XINPUT_GAMEPAD_A : 0);
        ASSERT_TRUE(source.Poll());
        source.getButtonData1();
        source.getButtonData2();
        source.getLeftStickX();
    }
    EXPECT_EQ(pads().getStateCalls(0), before + 10);
    EXPECT_EQ(pads().setStateCalls(0), 0u);
}

TEST_F(XInputTest, APulledPadReadsReleasedAndItsSlotIsAskedAgainOnceASecond)
{
    sim::XInputPad& pad = pads().connect(0);
    start([&] {
        bind(CrossId, 0, {{DIJOFS_BUTTON(0), 0}});
        bind(LeftStickXId, 0, {{DIJOFS_X, 0}});
    });
    pad.press(XINPUT_GAMEPAD_A);
    pad.moveLeftStick(32767, 0);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), bits(CrossBit));
    EXPECT_EQ(source.getLeftStickX(), 0xFF);

    pads().pull(0);
    EXPECT_FALSE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), 0xFF);
    EXPECT_EQ(source.getLeftStickX(), 0x80);
    const unsigned asked = pads().getStateCalls(0);
    for (int read = 0; read < 60; ++read) {
        EXPECT_FALSE(source.Poll());
        wait(16);
    }
    EXPECT_EQ(pads().getStateCalls(0), asked);  // 960 ms
    wait(40);
    EXPECT_FALSE(source.Poll());
    EXPECT_EQ(pads().getStateCalls(0), asked + 1);

    sim::XInputPad& back = pads().connect(0);
    back.press(XINPUT_GAMEPAD_A);
    EXPECT_FALSE(source.Poll());  // not looked at again yet
    wait(1000);
    EXPECT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), bits(CrossBit));
}

// --- rumble -----------------------------------------------------------------------

struct RumbleCase {
    const char* name;
    std::function<void(DIPSXDevice&)> command;
    WORD left;
    WORD right;
};

// The large motor on the low-frequency (left) motor at its strength, the
// small one on the high-frequency (right) motor at its fixed gain.
TEST_F(XInputTest, MotorsRumbleAtTheirEffectsGain)
{
    const std::vector<RumbleCase> cases = {
        {"large 255", [](DIPSXDevice& s) { s.LargeVibration(255); }, 65535, 0},
        {"large 128", [](DIPSXDevice& s) { s.LargeVibration(128); }, 32892, 0},
        {"large 1", [](DIPSXDevice& s) { s.LargeVibration(1); }, 255, 0},
        {"small on", [](DIPSXDevice& s) { s.SmallVibration(1); }, 0, 19660},
        {"small on at 200", [](DIPSXDevice& s) { s.SmallVibration(200); }, 0, 19660},
        {"both", [](DIPSXDevice& s) { s.SmallVibration(1), s.LargeVibration(255); }, 65535, 19660},
        {"both, then off",
         [](DIPSXDevice& s) { s.SmallVibration(1), s.LargeVibration(255), s.SmallVibration(0), s.LargeVibration(0); },
         0, 0},
    };
    for (const RumbleCase& c : cases) {
        sim::XInputPad& pad = pads().connect(0);
        DIPSXDevice rumbling;
        ASSERT_TRUE(rumbling.init(instance));
        ASSERT_TRUE(rumbling.addKeyConfig(CrossId, entry(0, {{DIJOFS_BUTTON(0), 0}})));
        const VibrationConfig effects{DIDeviceXInput::slotGuid(0), GUID_Square, GUID_ConstantForce, nullptr};
        ASSERT_TRUE(rumbling.addSmallVibrationConfig(effects));
        ASSERT_TRUE(rumbling.addLargeVibrationConfig(effects));
        ASSERT_TRUE(rumbling.open(window));
        c.command(rumbling);
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, c.left) << c.name;
        EXPECT_EQ(pad.vibration().wRightMotorSpeed, c.right) << c.name;
    }
}

TEST_F(XInputTest, EveryEffectKindRumblesAndNoneStopsItsMotor)
{
    sim::XInputPad& pad = pads().connect(0);
    start([&] { bind(CrossId, 0, {{DIJOFS_BUTTON(0), 0}}); });
    for (const GUID* kind : {&GUID_ConstantForce, &GUID_Square, &GUID_Sine, &GUID_Triangle, &GUID_SawtoothUp,
                             &GUID_SawtoothDown}) {
        chooseEffects(0, *kind, *kind);
        source.SmallVibration(1);
        source.LargeVibration(255);
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 65535);
        EXPECT_EQ(pad.vibration().wRightMotorSpeed, 19660);
    }
    const VibrationConfig none{DIDeviceXInput::slotGuid(0), GUID(), GUID_Sine, nullptr};
    EXPECT_FALSE(source.addSmallVibrationConfig(none));
    EXPECT_EQ(pad.vibration().wRightMotorSpeed, 0);
    EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 65535);
    source.SmallVibration(1);
    EXPECT_EQ(pad.vibration().wRightMotorSpeed, 0);

    VibrationConfig shown{};
    std::vector<VibrationConfig> listed;
    ASSERT_TRUE(source.getVibrationConfigVector(listed));
    ASSERT_EQ(listed.size(), 1u);
    shown = listed[0];
    EXPECT_TRUE(shown.guid == DIDeviceXInput::slotGuid(0));
    EXPECT_STREQ(shown.name, "XInput Controller 1");
    EXPECT_TRUE(shown.smallGuid == GUID());
    EXPECT_TRUE(shown.largeGuid == GUID_SawtoothDown);
}

TEST_F(XInputTest, APadWithoutAnEffectDoesNotRumble)
{
    sim::XInputPad& pad = pads().connect(0);
    start([&] { bind(CrossId, 0, {{DIJOFS_BUTTON(0), 0}}); });
    source.SmallVibration(1);
    source.LargeVibration(255);
    EXPECT_EQ(pads().setStateCalls(0), 0u);
    EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 0);
}

TEST_F(XInputTest, RepeatedCommandsReachThePadOnce)
{
    sim::XInputPad& pad = pads().connect(0);
    start([&] {
        bind(CrossId, 0, {{DIJOFS_BUTTON(0), 0}});
        chooseEffects(0, GUID_Sine, GUID_Sine);
    });
    for (int read = 0; read < 20; ++read) {
        source.SmallVibration(1);
        source.LargeVibration(200);
        ASSERT_TRUE(source.Poll());
    }
    EXPECT_EQ(pads().setStateCalls(0), 2u);
    EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 51399);
}

TEST_F(XInputTest, MotorsStopWhenTheSourceClosesAndWhenItGoes)
{
    sim::XInputPad& pad = pads().connect(0);
    {
        DIPSXDevice rumbling;
        ASSERT_TRUE(rumbling.init(instance));
        ASSERT_TRUE(rumbling.addKeyConfig(CrossId, entry(0, {{DIJOFS_BUTTON(0), 0}})));
        const VibrationConfig effects{DIDeviceXInput::slotGuid(0), GUID_Sine, GUID_Sine, nullptr};
        rumbling.addSmallVibrationConfig(effects);
        rumbling.addLargeVibrationConfig(effects);
        ASSERT_TRUE(rumbling.open(window));
        rumbling.LargeVibration(255);
        rumbling.SmallVibration(1);
        ASSERT_TRUE(rumbling.close());
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 0);
        EXPECT_EQ(pad.vibration().wRightMotorSpeed, 0);
        // Closed, the source drives no motor until it opens again.
        rumbling.LargeVibration(255);
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 0);

        ASSERT_TRUE(rumbling.open(window));
        rumbling.LargeVibration(255);
        EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 65535);
    }
    EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 0);
}

TEST_F(XInputTest, APulledPadForgetsItsRumbleAndTakesItAgainWhenBack)
{
    pads().connect(0);
    start([&] {
        bind(CrossId, 0, {{DIJOFS_BUTTON(0), 0}});
        chooseEffects(0, GUID_Sine, GUID_Sine);
    });
    source.LargeVibration(255);
    pads().pull(0);
    EXPECT_FALSE(source.Poll());
    const unsigned sent = pads().setStateCalls(0);
    source.LargeVibration(255);
    source.LargeVibration(255);
    EXPECT_EQ(pads().setStateCalls(0), sent);  // no call to an empty slot

    sim::XInputPad& back = pads().connect(0);
    EXPECT_EQ(back.vibration().wLeftMotorSpeed, 0);
    wait(1000);
    EXPECT_TRUE(source.Poll());
    EXPECT_EQ(back.vibration().wLeftMotorSpeed, 65535);
}

TEST_F(XInputTest, ReadsAndRumbleAllocateNothing)
{
    sim::XInputPad& pad = pads().connect(0);
    start([&] {
        for (int id = 0; id < 16; ++id)
            bind(id, 0, {{DWORD(DIJOFS_BUTTON(id % 14)), 0}});
        bind(LeftStickXId, 0, {{DIJOFS_X, 0}});
        bind(LeftStickYId, 0, {{DIJOFS_Y, 0}});
        bind(4, 0, {{DIJOFS_POV(0), 0}});
        chooseEffects(0, GUID_Sine, GUID_Sine);
    });
    ASSERT_TRUE(source.Poll());
    const size_t before = heap::allocations();
    for (int read = 0; read < 100; ++read) {
        pad.moveLeftStick(SHORT(read * 300), SHORT(-read * 300));
        source.Poll();
        source.getButtonData1();
        source.getButtonData2();
        source.getLeftStickX();
        source.getLeftStickY();
        source.SmallVibration(static_cast<unsigned char>(read % 2));
        source.LargeVibration(static_cast<unsigned char>(read));
    }
    EXPECT_EQ(heap::allocations(), before);
}

// --- the dialog's view: capture and names -------------------------------------------

class XInputCaptureTest : public XInputTest {
protected:
    void SetUp() override
    {
        pad = &pads().connect(0);
        ASSERT_TRUE(source.initConfig(instance, window));
        ASSERT_TRUE(source.PollKeyConfigInit());
    }
    void TearDown() override { source.PollKeyConfigTerm(); }

    int capture(int kind, PSX::KeyData& captured)
    {
        KeyConfig result{};
        const int answer = source.PollKeyConfig(kind, result);
        if (answer > 0) {
            EXPECT_TRUE(result.guid == DIDeviceXInput::slotGuid(0));
            captured = result.keyData;
        }
        return answer;
    }

    sim::XInputPad* pad = nullptr;
};

TEST_F(XInputCaptureTest, AButtonPressIsCapturedAndItsReleaseIsNot)
{
    PSX::KeyData captured{};
    EXPECT_EQ(capture(PSXDevice::CaptureButton, captured), 0);
    pad->press(XINPUT_GAMEPAD_B);
    ASSERT_EQ(capture(PSXDevice::CaptureButton, captured), 1);
    EXPECT_EQ(captured, (PSX::KeyData{DIJOFS_BUTTON(1), 0}));
    pad->release(XINPUT_GAMEPAD_B);
    EXPECT_EQ(capture(PSXDevice::CaptureButton, captured), 0);
}

TEST_F(XInputCaptureTest, ATriggerIsCapturedAsTheUpperHalfOfItsAxis)
{
    PSX::KeyData captured{};
    pad->setTriggers(20, 0);  // within the capture's margin
    EXPECT_EQ(capture(PSXDevice::CaptureButton, captured), 0);
    pad->setTriggers(20, 200);
    ASSERT_EQ(capture(PSXDevice::CaptureButton, captured), 1);
    EXPECT_EQ(captured, (PSX::KeyData{RightTrigger, 1}));
}

TEST_F(XInputCaptureTest, TheDPadIsCapturedAsAHatDirection)
{
    PSX::KeyData captured{};
    pad->press(XINPUT_GAMEPAD_DPAD_LEFT);
    ASSERT_EQ(capture(PSXDevice::CaptureButton, captured), 1);
    EXPECT_EQ(captured, (PSX::KeyData{DIJOFS_POV(0), 27000}));
}

TEST_F(XInputCaptureTest, AStickIsCapturedAsAWholeAxisAndNeverAButton)
{
    PSX::KeyData captured{};
    pad->press(XINPUT_GAMEPAD_A);
    EXPECT_EQ(capture(PSXDevice::CaptureAxis, captured), 0);
    pad->moveRightStick(0, 30000);
    ASSERT_EQ(capture(PSXDevice::CaptureAxis, captured), 1);
    EXPECT_EQ(captured, (PSX::KeyData{DIJOFS_RY, 0}));
}

TEST_F(XInputCaptureTest, APulledPadEndsTheCapture)
{
    pads().pull(0);
    PSX::KeyData captured{};
    EXPECT_EQ(capture(PSXDevice::CaptureButton, captured), -1);
}

TEST_F(XInputTest, ObjectsHaveTheirPadsNames)
{
    pads().connect(3);
    ASSERT_TRUE(source.initConfig(instance, window));
    const GUID pad = DIDeviceXInput::slotGuid(3);
    EXPECT_STREQ(source.getDeviceName(pad), "XInput Controller 4");
    struct Name {
        DWORD dwOfs;
        LONG dwInfo;
        const char* text;
    };
    for (const Name& n : {Name{DIJOFS_X, 0, "Left Stick X"}, Name{DIJOFS_Y, -1, "Left Stick Y -"},
                          Name{DIJOFS_Z, 1, "Left Trigger +"}, Name{DIJOFS_RX, 0, "Right Stick X"},
                          Name{DIJOFS_RY, 1, "Right Stick Y +"}, Name{DIJOFS_RZ, 1, "Right Trigger +"},
                          Name{DIJOFS_POV(0), 9000, "D-Pad East"}, Name{DIJOFS_BUTTON(0), 0, "A"},
                          Name{DIJOFS_BUTTON(3), 0, "Y"}, Name{DIJOFS_BUTTON(4), 0, "Left Shoulder"},
                          Name{DIJOFS_BUTTON(5), 0, "Right Shoulder"}, Name{DIJOFS_BUTTON(6), 0, "Back"},
                          Name{DIJOFS_BUTTON(7), 0, "Start"}, Name{DIJOFS_BUTTON(8), 0, "Left Stick Button"},
                          Name{DIJOFS_BUTTON(9), 0, "Right Stick Button"}, Name{DIJOFS_BUTTON(10), 0, "D-Pad Up"},
                          Name{DIJOFS_BUTTON(13), 0, "D-Pad Right"}, Name{DIJOFS_SLIDER(0), 0, ""},
                          Name{DIJOFS_BUTTON(14), 0, ""}})
        EXPECT_EQ(source.getObjectName(pad, n.dwOfs, n.dwInfo), n.text) << n.dwOfs;
}

}  // namespace
