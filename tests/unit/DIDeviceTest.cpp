// The device base and the three device classes on the simulated DirectInput.
#include "DIDeviceJoypad.h"
#include "DIDeviceKeyboard.h"
#include "DIDeviceMouse.h"
#include "DInput.h"

#include "BindingChecks.h"
#include "DirectInputTest.h"

namespace {

class DIDeviceTest : public DirectInputTest {
protected:
    // Every attached device, wrapped and set up as for play.
    void openAll()
    {
        ASSERT_TRUE(dInput.init(instance));
        dInput.selectAllDIDevice();
        ASSERT_TRUE(dInput.open(window));
    }

    // As the configuration dialog prepares them.
    void openForDialog()
    {
        openAll();
        ASSERT_TRUE(dInput.initConfig());
    }

    DIDevice& device(unsigned n) { return *dInput.getDIDevicePointer(model::testGuid(n)); }

    DInput dInput;
};

// --- base ----------------------------------------------------------------------

struct AutoCenterCase {
    model::AutoCenter reported;
    model::AutoCenter after;
    unsigned writes;
};

class AutoCenterTest : public DIDeviceTest, public ::testing::WithParamInterface<AutoCenterCase> {};

TEST_P(AutoCenterTest, InitSwitchesAutoCentreOffOnlyWhereItIsOn)
{
    model::DeviceSpec setup = model::DeviceSpec::gameController(DI8DEVTYPE_JOYSTICK, model::testGuid(1), "Stick");
    setup.forceFeedback = true;
    setup.autoCenter = GetParam().reported;
    model::Device& stick = machine().input.attach(setup);
    ASSERT_TRUE(dInput.init(instance));
    EXPECT_EQ(stick.autoCenter(), GetParam().after);
    // The enumeration reads its path (is it a pad that XInput serves?), init the auto-centre.
    EXPECT_EQ(stick.calls(model::Call::GetProperty), 2u);
    // The joypad writes range, dead zone and saturation after the auto-centre.
    EXPECT_EQ(stick.calls(model::Call::SetProperty), GetParam().writes + 4 + 2);
}

INSTANTIATE_TEST_SUITE_P(Reports, AutoCenterTest,
                         ::testing::Values(AutoCenterCase{model::AutoCenter::On, model::AutoCenter::Off, 1},
                                           AutoCenterCase{model::AutoCenter::Off, model::AutoCenter::Off, 0},
                                           AutoCenterCase{model::AutoCenter::Unsupported, model::AutoCenter::Unsupported,
                                                          0}));

TEST_F(DIDeviceTest, FailingAutoCentreWriteFailsInit)
{
    model::DeviceSpec setup = model::DeviceSpec::gameController(DI8DEVTYPE_DRIVING, model::testGuid(1), "Wheel");
    setup.forceFeedback = true;
    setup.autoCenter = model::AutoCenter::On;
    machine().input.attach(setup).fail(model::Call::SetProperty, E_FAIL);
    EXPECT_FALSE(dInput.init(instance));
}

struct AcquireCase {
    const char* name;
    unsigned failingPolls;
    unsigned lostAcquires;
    bool acquired;
    unsigned polls;
    unsigned acquires;
};

class AcquireTest : public DIDeviceTest, public ::testing::WithParamInterface<AcquireCase> {};

TEST_P(AcquireTest, AcquirePollsAndReacquiresAtMostFiveRounds)
{
    const AcquireCase& c = GetParam();
    model::Device& pad = attachPad(1);
    openAll();
    pad.clearCalls();
    pad.fail(model::Call::Poll, DIERR_NOTACQUIRED, c.failingPolls);
    pad.fail(model::Call::Acquire, DIERR_INPUTLOST, c.lostAcquires);
    EXPECT_EQ(device(1).Acquire(), c.acquired);
    EXPECT_EQ(pad.calls(model::Call::Poll), c.polls);
    EXPECT_EQ(pad.calls(model::Call::Acquire), c.acquires);
}

INSTANTIATE_TEST_SUITE_P(Rounds, AcquireTest,
                         ::testing::Values(AcquireCase{"PollKeepsFailing", 100, 0, false, 5, 5},
                                           AcquireCase{"InputStaysLost", 100, 1000, false, 5, 15},
                                           AcquireCase{"ReacquiringHelps", 1, 3, true, 3, 4},
                                           AcquireCase{"FirstReadAcquires", 0, 0, true, 2, 1}),
                         [](const ::testing::TestParamInfo<AcquireCase>& info) {
                             return std::string(info.param.name);
                         });

// The devices a read can meet: only a polled one's capabilities ask for Poll.
enum class ReadDevice { Keyboard, Mouse, Pad, PolledPad };

class ReadCallsTest : public DIDeviceTest {
protected:
    model::Device& attach(ReadDevice kind)
    {
        switch (kind) {
        case ReadDevice::Keyboard: return attachKeyboard(1);
        case ReadDevice::Mouse: return attachMouse(1);
        case ReadDevice::Pad: return attachPad(1);
        default: {
            model::DeviceSpec setup =
                model::DeviceSpec::gameController(DI8DEVTYPE_JOYSTICK, model::testGuid(1), "Gameport stick");
            setup.polled = true;
            return machine().input.attach(setup);
        }
        }
    }

    // The device attached, opened and read once, so that it is acquired.
    model::Device& readOnce(ReadDevice kind)
    {
        model::Device& attached = attach(kind);
        openAll();
        EXPECT_TRUE(device(1).Poll());
        attached.clearCalls();
        return attached;
    }
};

struct ReadCallsCase {
    const char* name;
    ReadDevice device;
    unsigned polls;  // per read
};

void PrintTo(const ReadCallsCase& c, std::ostream* out) { *out << c.name; }

class OneCallPerReadTest : public ReadCallsTest, public ::testing::WithParamInterface<ReadCallsCase> {};

TEST_P(OneCallPerReadTest, AReadIsOneStateReadAndAPollOnlyWhereTheDeviceNeedsIt)
{
    model::Device& attached = readOnce(GetParam().device);
    constexpr unsigned Reads = 3;
    for (unsigned n = 0; n < Reads; ++n)
        EXPECT_TRUE(device(1).Poll());
    EXPECT_EQ(attached.calls(model::Call::GetDeviceState), Reads);
    EXPECT_EQ(attached.calls(model::Call::Poll), Reads * GetParam().polls);
    EXPECT_EQ(attached.calls(model::Call::GetDeviceData), 0u);
    EXPECT_EQ(attached.calls(model::Call::Acquire), 0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, OneCallPerReadTest,
                         ::testing::Values(ReadCallsCase{"Keyboard", ReadDevice::Keyboard, 0},
                                           ReadCallsCase{"Mouse", ReadDevice::Mouse, 0},
                                           ReadCallsCase{"UsbPad", ReadDevice::Pad, 0},
                                           ReadCallsCase{"PolledStick", ReadDevice::PolledPad, 1}),
                         [](const ::testing::TestParamInfo<ReadCallsCase>& info) {
                             return std::string(info.param.name);
                         });

// The call that tells a read whether the device is acquired is the state
// read itself, or the Poll before it on a polled device: a device refused
// for want of acquisition is reacquired, five rounds at most, and any other
// refusal ends the read at once.
struct ReadRoundsCase {
    const char* name;
    ReadDevice device;
    model::Call failing;
    HRESULT failure;
    unsigned failures;
    unsigned lostAcquires;
    bool read;
    unsigned polls;
    unsigned states;
    unsigned acquires;
};

void PrintTo(const ReadRoundsCase& c, std::ostream* out) { *out << c.name; }

class ReadRoundsTest : public ReadCallsTest, public ::testing::WithParamInterface<ReadRoundsCase> {};

TEST_P(ReadRoundsTest, ReadReacquiresALostDeviceAtMostFiveRounds)
{
    const ReadRoundsCase& c = GetParam();
    model::Device& attached = readOnce(c.device);
    attached.fail(c.failing, c.failure, c.failures);
    attached.fail(model::Call::Acquire, DIERR_INPUTLOST, c.lostAcquires);
    EXPECT_EQ(device(1).Poll(), c.read);
    EXPECT_EQ(attached.calls(model::Call::Poll), c.polls);
    EXPECT_EQ(attached.calls(model::Call::GetDeviceState), c.states);
    EXPECT_EQ(attached.calls(model::Call::Acquire), c.acquires);
}

constexpr model::Call StateRead = model::Call::GetDeviceState;
constexpr model::Call PollCall = model::Call::Poll;

INSTANTIATE_TEST_SUITE_P(
    Rounds, ReadRoundsTest,
    ::testing::Values(
        ReadRoundsCase{"LostKeyboardIsReacquired", ReadDevice::Keyboard, StateRead, DIERR_INPUTLOST, 1, 0, true, 0, 2,
                       1},
        ReadRoundsCase{"UnacquiredMouseIsReacquired", ReadDevice::Mouse, StateRead, DIERR_NOTACQUIRED, 2, 0, true, 0,
                       3, 2},
        ReadRoundsCase{"KeyboardStaysLost", ReadDevice::Keyboard, StateRead, DIERR_INPUTLOST, 100, 1000, false, 0, 5,
                       15},
        ReadRoundsCase{"PadReadRefusedOtherwise", ReadDevice::Pad, StateRead, E_FAIL, 1, 0, false, 0, 1, 0},
        ReadRoundsCase{"PolledStickStaysUnacquired", ReadDevice::PolledPad, PollCall, DIERR_NOTACQUIRED, 100, 0,
                       false, 5, 0, 5},
        ReadRoundsCase{"PolledStickLostBetweenPollAndRead", ReadDevice::PolledPad, StateRead, DIERR_INPUTLOST, 1, 0,
                       true, 2, 2, 1}),
    [](const ::testing::TestParamInfo<ReadRoundsCase>& info) { return std::string(info.param.name); });

// A polled device's state holds only what its last Poll fetched.
TEST_F(ReadCallsTest, PolledDeviceShowsWhatChangedSinceTheLastRead)
{
    model::Device& stick = readOnce(ReadDevice::PolledPad);
    device(1).setButtonAndAxis(0, 14, DIJOFS_BUTTON(1), 0);
    stick.press(DIJOFS_BUTTON(1));
    ASSERT_TRUE(device(1).Poll());
    EXPECT_EQ(checkButtonAndAxis(device(1), 0, 14), 1);
    stick.release(DIJOFS_BUTTON(1));
    ASSERT_TRUE(device(1).Poll());
    EXPECT_EQ(checkButtonAndAxis(device(1), 0, 14), 0);
}

TEST_F(DIDeviceTest, DeviceKindsAndDefaultRefusals)
{
    attachKeyboard(1);
    attachMouse(2);
    model::DeviceSpec pointer = model::DeviceSpec::mouse(model::testGuid(3), "Pen");
    pointer.devType = DI8DEVTYPE_SCREENPOINTER;
    machine().input.attach(pointer);
    for (BYTE type : {DI8DEVTYPE_JOYSTICK, DI8DEVTYPE_GAMEPAD, DI8DEVTYPE_DRIVING, DI8DEVTYPE_FLIGHT,
                      DI8DEVTYPE_1STPERSON, DI8DEVTYPE_SUPPLEMENTAL})
        machine().input.attach(model::DeviceSpec::gameController(type, model::testGuid(10 + type), "Controller"));
    ASSERT_TRUE(dInput.init(instance));
    ASSERT_EQ(dInput.availableDevices().size(), 9u);
    for (unsigned n : {1u, 2u, 3u}) {
        EXPECT_FALSE(device(n).isJoypad()) << n;
        EXPECT_FALSE(device(n).setAxesRange(0, 10000)) << n;
    }
    for (size_t i = 3; i < 9; ++i)
        EXPECT_TRUE(dInput.availableDevices()[i]->isJoypad()) << i;
}

TEST_F(DIDeviceTest, UnknownObjectHasNoName)
{
    attachKeyboard(1);
    openAll();
    EXPECT_EQ(device(1).getObjectName(DIK_UP), "Up");
    EXPECT_EQ(device(1).getObjectName(0x54), "");
}

TEST_F(DIDeviceTest, DialogSetUpBuffersAndHoldsEveryDeviceExclusively)
{
    model::Device& keyboard = attachKeyboard(1);
    model::Device& pad = attachPad(2);
    openForDialog();
    for (model::Device* d : {&keyboard, &pad}) {
        ASSERT_NE(d->connection(), nullptr);
        EXPECT_EQ(d->connection()->cooperativeLevel, DWORD(DISCL_EXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY));
        EXPECT_EQ(d->connection()->bufferSize, 32u);
    }
}

TEST_F(DIDeviceTest, BufferClearDiscardsPendingEvents)
{
    model::Device& keyboard = attachKeyboard(1);
    openForDialog();
    ASSERT_TRUE(device(1).bufferClear());
    keyboard.press(DIK_A);
    ASSERT_TRUE(device(1).bufferClear());
    PSX::KeyData captured = {};
    EXPECT_FALSE(device(1).PollKeyConfigButton(captured));
}

TEST_F(DIDeviceTest, KeyCaptureTermUnacquires)
{
    model::Device& keyboard = attachKeyboard(1);
    openForDialog();
    ASSERT_TRUE(device(1).bufferClear());
    EXPECT_TRUE(device(1).PollKeyConfigTerm());
    EXPECT_FALSE(keyboard.connection()->acquired);
}

// --- keyboard --------------------------------------------------------------------

TEST_F(DIDeviceTest, KeyboardBindsButtonsOnlyAndAnyBoundKeyPressesIt)
{
    model::Device& keyboard = attachKeyboard(1);
    openAll();
    DIDevice& keys = device(1);
    keys.setButtonAndAxis(0, 4, DIK_UP, 0);
    keys.setButtonAndAxis(0, 4, DIK_W, 0);
    keys.setButtonAndAxis(0, 17, DIK_RIGHT, 0);
    keys.setButtonAndAxis(0, 5, 256, 0);
    keys.setButtonAndAxis(0, 6, 255, 0);
    EXPECT_TRUE(keys.isKeyConfig());

    ASSERT_TRUE(keys.Poll());
    EXPECT_EQ(checkButtonAndAxis(keys, 0, 4), 0);
    keyboard.press(DIK_W);
    keyboard.press(DIK_RIGHT);
    ASSERT_TRUE(keys.Poll());
    EXPECT_EQ(checkButtonAndAxis(keys, 0, 4), 1);
    EXPECT_EQ(checkButtonAndAxis(keys, 0, 5), 0);
    EXPECT_EQ(checkButtonAndAxis(keys, 0, 17), 0x80);
    keyboard.release(DIK_W);
    keyboard.press(DIK_UP);
    ASSERT_TRUE(keys.Poll());
    EXPECT_EQ(checkButtonAndAxis(keys, 0, 4), 1);
}

TEST_F(DIDeviceTest, KeyCaptureTakesTheFirstKeyPressAndSkipsReleases)
{
    model::Device& keyboard = attachKeyboard(1);
    openForDialog();
    DIDevice& keys = device(1);
    ASSERT_TRUE(keys.bufferClear());
    PSX::KeyData captured = {};
    keyboard.press(DIK_Z);
    keyboard.press(DIK_C);
    ASSERT_TRUE(keys.bufferClear());
    keyboard.release(DIK_Z);
    EXPECT_FALSE(keys.PollKeyConfigButton(captured));
    keyboard.release(DIK_C);
    keyboard.press(DIK_X);
    keyboard.release(DIK_X);
    ASSERT_TRUE(keys.PollKeyConfigButton(captured));
    EXPECT_EQ(captured, (PSX::KeyData{DIK_X, 0}));
    EXPECT_FALSE(keys.PollKeyConfigButton(captured));
    keyboard.press(DIK_C);
    EXPECT_FALSE(keys.PollKeyConfigAxis(captured));
}

TEST_F(DIDeviceTest, KeyboardNamesKeysWithoutSuffix)
{
    attachKeyboard(1);
    openAll();
    EXPECT_EQ(device(1).getObjectAndInfoName(DIK_LSHIFT, 1), "Left Shift");
    EXPECT_EQ(device(1).getObjectAndInfoName(DIK_SPACE, 0), "Space");
}

// --- joypad ----------------------------------------------------------------------

TEST_F(DIDeviceTest, JoypadAxesAreSetUpToReport0To255WithDefaultDeadZoneAndSaturation)
{
    model::Device& pad = attachPad(1);
    ASSERT_TRUE(dInput.init(instance));
    const model::Connection* connection = pad.connection();
    ASSERT_NE(connection, nullptr);
    for (unsigned slot = 0; slot < model::AxisSlots; ++slot) {
        EXPECT_EQ(connection->rangeMin[slot], 0);
        EXPECT_EQ(connection->rangeMax[slot], 255);
        EXPECT_EQ(connection->deadzone[slot], 500u);
        EXPECT_EQ(connection->saturation[slot], 9500u);
    }
}

TEST_F(DIDeviceTest, FailingRangeStopsTheAxisEnumerationButNotInit)
{
    model::Device& pad = attachPad(1);
    pad.fail(model::Call::SetProperty, E_FAIL, 1);
    ASSERT_TRUE(dInput.init(instance));
    EXPECT_EQ(pad.connection()->rangeMax[1], 65535);
    EXPECT_EQ(pad.calls(model::Call::SetProperty), 3u);
}

TEST_F(DIDeviceTest, AxesRangeNeedsDeadZoneBelowSaturation)
{
    model::Device& pad = attachPad(1);
    ASSERT_TRUE(dInput.init(instance));
    EXPECT_FALSE(device(1).setAxesRange(500, 500));
    EXPECT_FALSE(device(1).setAxesRange(9500, 500));
    EXPECT_TRUE(device(1).setAxesRange(0, 10000));
    EXPECT_EQ(pad.connection()->saturation[0], 10000u);
    EXPECT_FALSE(device(1).setAxesRange(0, 10001));
}

// The centre of 0 to 255 is 127.5: a device reports rest as 127 (Wine) or
// 128, and either presses neither half and leaves the stick centred.
TEST_F(DIDeviceTest, JoypadHalfAxesPressOnEitherSideOfTheCentre)
{
    model::Device& pad = attachPad(1);
    openAll();
    DIDevice& joypad = device(1);
    ASSERT_TRUE(joypad.setAxesRange(0, 10000));
    joypad.setButtonAndAxis(0, 5, DIJOFS_X, 1);
    joypad.setButtonAndAxis(0, 7, DIJOFS_X, -1);
    joypad.setButtonAndAxis(0, LeftStickXId, DIJOFS_X, 0);
    struct Case {
        double position;
        LONG reported;
        int stick;
        int right;
        int left;
    };
    for (const Case& c : {Case{2.0 / 128, 129, 129, 1, 0}, Case{1.0 / 128, 128, 0x80, 0, 0},
                          Case{0.0, 127, 0x80, 0, 0}, Case{-1.0 / 127, 126, 126, 0, 1}}) {
        pad.moveAxis(DIJOFS_X, c.position);
        ASSERT_TRUE(joypad.Poll());
        EXPECT_EQ(static_cast<DIJOYSTATE*>(joypad.getDeviceState())->lX, c.reported);
        EXPECT_EQ(checkButtonAndAxis(joypad, 0, LeftStickXId), c.stick) << c.reported;
        EXPECT_EQ(checkButtonAndAxis(joypad, 0, 5), c.right) << c.reported;
        EXPECT_EQ(checkButtonAndAxis(joypad, 0, 7), c.left) << c.reported;
    }
}

TEST_F(DIDeviceTest, JoypadStickTakesTheFirstBoundAxisOffCentre)
{
    model::Device& pad = attachPad(1);
    openAll();
    DIDevice& joypad = device(1);
    joypad.setButtonAndAxis(0, 19, DIJOFS_X, 0);
    joypad.setButtonAndAxis(0, 19, DIJOFS_RX, 0);
    joypad.setButtonAndAxis(0, 20, DIJOFS_BUTTON(0), 0);
    joypad.setButtonAndAxis(0, 20, DIJOFS_POV(0), 0);
    pad.press(DIJOFS_BUTTON(0));
    pad.setPov(0, 0);
    ASSERT_TRUE(joypad.Poll());
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 19), 0x80);
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 20), 0x80);
    pad.moveAxis(DIJOFS_RX, -1.0);
    ASSERT_TRUE(joypad.Poll());
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 19), 0x00);
    pad.moveAxis(DIJOFS_X, 1.0);
    ASSERT_TRUE(joypad.Poll());
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 19), 0xFF);
}

TEST_F(DIDeviceTest, JoypadButtonsPressTheirIdentifiers)
{
    model::Device& pad = attachPad(1);
    openAll();
    DIDevice& joypad = device(1);
    joypad.setButtonAndAxis(0, 14, DIJOFS_BUTTON(31), 0);
    joypad.setButtonAndAxis(0, 15, 0x50, 0);
    pad.press(DIJOFS_BUTTON(31));
    ASSERT_TRUE(joypad.Poll());
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 14), 1);
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 15), 0);
    pad.release(DIJOFS_BUTTON(31));
    ASSERT_TRUE(joypad.Poll());
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 14), 0);
}

struct HatCase {
    DWORD angle;
    bool north, east, south, west;
};

class HatSectorTest : public DIDeviceTest, public ::testing::WithParamInterface<HatCase> {};

TEST_P(HatSectorTest, HatAngleSetsTheDirectionsOfItsSector)
{
    const HatCase& c = GetParam();
    model::Device& pad = attachPad(1);
    openAll();
    DIDevice& joypad = device(1);
    const LONG directions[] = {0, 9000, 18000, 27000};
    for (int d = 0; d < 4; ++d)
        joypad.setButtonAndAxis(0, 4 + d, DIJOFS_POV(2), directions[d]);
    pad.setPov(2, c.angle);
    ASSERT_TRUE(joypad.Poll());
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 4), c.north);
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 5), c.east);
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 6), c.south);
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 7), c.west);
}

INSTANTIATE_TEST_SUITE_P(
    Sectors, HatSectorTest,
    ::testing::Values(HatCase{0, true, false, false, false}, HatCase{2249, true, false, false, false},
                      HatCase{2250, true, true, false, false}, HatCase{4500, true, true, false, false},
                      HatCase{6749, true, true, false, false}, HatCase{6750, false, true, false, false},
                      HatCase{11250, false, true, true, false}, HatCase{15750, false, false, true, false},
                      HatCase{20250, false, false, true, true}, HatCase{24750, false, false, false, true},
                      HatCase{29250, true, false, false, true}, HatCase{33749, true, false, false, true},
                      HatCase{33750, true, false, false, false}, HatCase{40000, true, false, false, false},
                      HatCase{0xFFFF, false, false, false, false}, HatCase{0xFFFFFFFF, false, false, false, false}));

TEST_F(DIDeviceTest, HatIsDecodedOnlyOnceAHatIsBound)
{
    model::Device& pad = attachPad(1);
    openAll();
    DIDevice& joypad = device(1);
    joypad.setButtonAndAxis(0, 4, DIJOFS_BUTTON(0), 0);
    pad.setPov(0, 9000);
    ASSERT_TRUE(joypad.Poll());
    joypad.setButtonAndAxis(0, 5, DIJOFS_POV(0), 9000);
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 5), 0);
    ASSERT_TRUE(joypad.Poll());
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 5), 1);
    joypad.setButtonAndAxis(0, 6, 0x1D, 0);
    joypad.setButtonAndAxis(0, 7, DIJOFS_POV(0), 36000);
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 6), 0);
    EXPECT_EQ(checkButtonAndAxis(joypad, 0, 7), 0);
}

struct JoypadCaptureCase {
    const char* name;
    std::vector<DIDEVICEOBJECTDATA> events;
    bool button;
    bool captured;
    PSX::KeyData result;
};

class JoypadCaptureTest : public DIDeviceTest, public ::testing::WithParamInterface<JoypadCaptureCase> {};

TEST_P(JoypadCaptureTest, CaptureTakesTheFirstQualifyingEvent)
{
    const JoypadCaptureCase& c = GetParam();
    model::Device& pad = attachPad(1);
    openForDialog();
    ASSERT_TRUE(device(1).bufferClear());
    for (const DIDEVICEOBJECTDATA& event : c.events)
        pad.queueEvent(event.dwOfs, event.dwData);
    PSX::KeyData result = {0xDEAD, 7};
    const bool captured = c.button ? device(1).PollKeyConfigButton(result) : device(1).PollKeyConfigAxis(result);
    EXPECT_EQ(captured, c.captured);
    EXPECT_EQ(result, c.captured ? c.result : (PSX::KeyData{0xDEAD, 7}));
}

DIDEVICEOBJECTDATA event(DWORD offset, DWORD data) { return DIDEVICEOBJECTDATA{offset, data, 0, 0, 0}; }

INSTANTIATE_TEST_SUITE_P(
    Events, JoypadCaptureTest,
    ::testing::Values(
        JoypadCaptureCase{"AxisInsideThresholds", {event(0, 130), event(4, 112), event(4, 144)}, true, false, {}},
        JoypadCaptureCase{"AxisHigh", {event(0, 130), event(4, 150)}, true, true, {4, 1}},
        JoypadCaptureCase{"AxisLow", {event(0x1C, 100)}, true, true, {0x1C, -1}},
        JoypadCaptureCase{"HatEast", {event(0x24, 0xFFFFFFFF), event(0x24, 4500)}, true, true, {0x24, 9000}},
        JoypadCaptureCase{"HatNorthWest", {event(0x20, 31500)}, true, true, {0x20, 0}},
        JoypadCaptureCase{"HatSouth", {event(0x20, 22499)}, true, true, {0x20, 18000}},
        JoypadCaptureCase{"ButtonReleaseSkipped", {event(0x31, 0), event(0x32, 0x80)}, true, true, {0x32, 0}},
        JoypadCaptureCase{
            "AxisCaptureTakesWholeAxis", {event(0x30, 0x80), event(0x20, 0), event(8, 20)}, false, true, {8, 0}},
        JoypadCaptureCase{
            "AxisCaptureIgnoresButtonsAndHats", {event(0x30, 0x80), event(0x20, 9000)}, false, false, {}}),
    [](const ::testing::TestParamInfo<JoypadCaptureCase>& info) { return std::string(info.param.name); });

TEST_F(DIDeviceTest, JoypadNamesCarryDirectionSuffixes)
{
    attachPad(1);
    openAll();
    DIDevice& joypad = device(1);
    EXPECT_EQ(joypad.getObjectAndInfoName(DIJOFS_X, 1), "X Axis +");
    EXPECT_EQ(joypad.getObjectAndInfoName(DIJOFS_Y, -1), "Y Axis -");
    EXPECT_EQ(joypad.getObjectAndInfoName(DIJOFS_RZ, 0), "Z Rotation");
    EXPECT_EQ(joypad.getObjectAndInfoName(DIJOFS_POV(0), 18000), "Hat Switch South");
    EXPECT_EQ(joypad.getObjectAndInfoName(DIJOFS_POV(1), 27000), "Hat Switch West");
    EXPECT_EQ(joypad.getObjectAndInfoName(DIJOFS_POV(0), 4500), "Hat Switch");
    EXPECT_EQ(joypad.getObjectAndInfoName(DIJOFS_BUTTON(3), 1), "Button 3");
}

// A held button of a device that cannot be read is let go until the device
// reads again, and held again then if it still is.
struct UnreadableCase {
    const char* name;
    enum { Keyboard, Mouse, Joypad } kind;
    DWORD held;
    enum { Focus, Unplug, StateRead } cause;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableDeviceTest : public DIDeviceTest, public ::testing::WithParamInterface<UnreadableCase> {
protected:
    model::Device& attach()
    {
        switch (GetParam().kind) {
        case UnreadableCase::Keyboard: return attachKeyboard(1);
        case UnreadableCase::Mouse: return attachMouse(1);
        default: return attachPad(1);
        }
    }

    void loseIt(model::Device& device, HWND other)
    {
        switch (GetParam().cause) {
        case UnreadableCase::Focus: machine().desktop.setForeground(other); break;
        case UnreadableCase::Unplug: device.unplug(); break;
        case UnreadableCase::StateRead: device.fail(model::Call::GetDeviceState, DIERR_INPUTLOST, 1000000); break;
        }
    }

    void getItBack(model::Device& device)
    {
        if (GetParam().cause == UnreadableCase::Focus)
            machine().desktop.setForeground(window);
        if (GetParam().cause == UnreadableCase::Unplug)
            device.plug();
        if (GetParam().cause == UnreadableCase::StateRead)
            device.fail(model::Call::GetDeviceState, S_OK, 0);
    }
};

TEST_P(UnreadableDeviceTest, HeldButtonIsReleasedUntilTheDeviceReadsAgain)
{
    model::Device& attached = attach();
    openAll();
    DIDevice& read = device(1);
    read.setButtonAndAxis(0, 14, GetParam().held, 0);
    attached.press(GetParam().held);
    ASSERT_TRUE(read.Poll());
    ASSERT_EQ(checkButtonAndAxis(read, 0, 14), 1);

    loseIt(attached, machine().desktop.createWindow("other"));
    for (int poll = 0; poll < 2; ++poll) {
        EXPECT_FALSE(read.Poll());
        EXPECT_EQ(checkButtonAndAxis(read, 0, 14), 0);
    }
    getItBack(attached);
    ASSERT_TRUE(read.Poll());
    EXPECT_EQ(checkButtonAndAxis(read, 0, 14), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, UnreadableDeviceTest,
    ::testing::Values(
        UnreadableCase{"KeyboardOutOfFocus", UnreadableCase::Keyboard, DIK_RETURN, UnreadableCase::Focus},
        UnreadableCase{"KeyboardStateUnread", UnreadableCase::Keyboard, DIK_RETURN,
                       UnreadableCase::StateRead},
        UnreadableCase{"MouseOutOfFocus", UnreadableCase::Mouse, DIMOFS_BUTTON0, UnreadableCase::Focus},
        UnreadableCase{"JoypadPulledOut", UnreadableCase::Joypad, DIJOFS_BUTTON(2), UnreadableCase::Unplug},
        UnreadableCase{"JoypadStateUnread", UnreadableCase::Joypad, DIJOFS_BUTTON(2),
                       UnreadableCase::StateRead}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

TEST_F(DIDeviceTest, PulledJoypadReportsItsSticksHatsAndAxisHalvesAtRest)
{
    model::Device& pad = attachPad(1);
    openAll();
    DIDevice& joypad = device(1);
    joypad.setButtonAndAxis(0, 4, DIJOFS_POV(0), 0);
    joypad.setButtonAndAxis(0, 5, DIJOFS_Y, 1);
    joypad.setButtonAndAxis(0, 6, DIJOFS_SLIDER(0), -1);
    joypad.setButtonAndAxis(0, LeftStickXId, DIJOFS_X, 0);
    joypad.setButtonAndAxis(0, LeftStickYId, DIJOFS_RZ, 0);
    pad.setPov(0, 0);
    pad.moveAxis(DIJOFS_Y, 1.0);
    pad.moveAxis(DIJOFS_SLIDER(0), -1.0);
    pad.moveAxis(DIJOFS_X, 1.0);
    pad.moveAxis(DIJOFS_RZ, -1.0);
    ASSERT_TRUE(joypad.Poll());
    const int held[] = {1, 1, 1, 0xFF, 0x00};
    const int ids[] = {4, 5, 6, LeftStickXId, LeftStickYId};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(checkButtonAndAxis(joypad, 0, ids[i]), held[i]) << ids[i];

    pad.unplug();
    EXPECT_FALSE(joypad.Poll());
    const int atRest[] = {0, 0, 0, 0x80, 0x80};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(checkButtonAndAxis(joypad, 0, ids[i]), atRest[i]) << ids[i];
    pad.plug();
    ASSERT_TRUE(joypad.Poll());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(checkButtonAndAxis(joypad, 0, ids[i]), held[i]) << ids[i];
}

// --- mouse -----------------------------------------------------------------------

class DIDeviceMouseTest : public DIDeviceTest {
protected:
    void SetUp() override
    {
        openAll();
        mouse().setButtonAndAxis(0, 17, DIMOFS_X, 0);
        ASSERT_TRUE(mouse().pollFor(0));
    }

    // One read as the first port's controller makes it: the mouse moves, then
    // the port's read and the stick.
    int read(LONG dx)
    {
        rodent.moveMouse(dx, 0);
        EXPECT_TRUE(mouse().pollFor(0));
        return checkButtonAndAxis(mouse(), 0, 17);
    }

    DIDevice& mouse() { return device(1); }

    void prepareForDialog()
    {
        ASSERT_TRUE(dInput.close());
        ASSERT_TRUE(dInput.initConfig());
    }

    model::Device& rodent = attachMouse(1);
};

TEST_F(DIDeviceMouseTest, MouseAtRestReadsCentre)
{
    EXPECT_EQ(read(0), 0x80);
    EXPECT_EQ(read(0), 0x80);
}

TEST_F(DIDeviceMouseTest, SteadyMotionGrowsUpToTheLimitAndCarriesTheRest)
{
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(read(10), 0x80 + 10 * (n + 1)) << n;
    EXPECT_EQ(read(10), 0xFF);
    EXPECT_EQ(read(10), 0x80 + 23);
}

TEST_F(DIDeviceMouseTest, LargeMotionsSaturateAndKeepTheirExcess)
{
    EXPECT_EQ(read(200), 0xFF);
    EXPECT_EQ(read(10), 0xFF);
    EXPECT_EQ(read(10), 0xFF);
    EXPECT_EQ(read(10), 0x80 + 79);
}

TEST_F(DIDeviceMouseTest, NegativeExcessIsCarriedToo)
{
    EXPECT_EQ(read(-150), 0x00);
    EXPECT_EQ(read(-10), 0x00);
    EXPECT_EQ(read(-10), 0x80 - 84);
}

TEST_F(DIDeviceMouseTest, ReversalAndPauseClearTheMovement)
{
    EXPECT_EQ(read(50), 0x80 + 100);
    EXPECT_EQ(read(-20), 0x80 - 20);
    EXPECT_EQ(read(-20), 0x80 - 40);
    EXPECT_EQ(read(0), 0x80);
    EXPECT_EQ(read(5), 0x80 + 10);
}

// More motion events than the mouse's buffer holds come between two reads:
// every count of them still reaches the stick.
TEST_F(DIDeviceMouseTest, FastMotionBetweenReadsCountsInFull)
{
    for (int event = 0; event < 40; ++event)
        rodent.moveMouse(1, 0);
    ASSERT_TRUE(mouse().pollFor(0));
    EXPECT_EQ(checkButtonAndAxis(mouse(), 0, 17), 0x80 + 80);
}

TEST_F(DIDeviceMouseTest, MotionDirectionPressesOnlyInReadsWithThatMotion)
{
    mouse().setButtonAndAxis(0, 5, DIMOFS_X, 1);
    mouse().setButtonAndAxis(0, 7, DIMOFS_X, -1);
    mouse().setButtonAndAxis(0, 10, DIMOFS_BUTTON1, 0);
    rodent.moveMouse(3, 0);
    ASSERT_TRUE(mouse().pollFor(0));
    EXPECT_EQ(checkButtonAndAxis(mouse(), 0, 5), 1);
    EXPECT_EQ(checkButtonAndAxis(mouse(), 0, 7), 0);
    rodent.press(DIMOFS_BUTTON1);
    ASSERT_TRUE(mouse().pollFor(0));
    EXPECT_EQ(checkButtonAndAxis(mouse(), 0, 5), 0);
    EXPECT_EQ(checkButtonAndAxis(mouse(), 0, 10), 1);
}

TEST_F(DIDeviceMouseTest, MouseThatCannotBeReadReportsNoMotion)
{
    EXPECT_EQ(read(40), 0x80 + 80);
    machine().desktop.setForeground(machine().desktop.createWindow("other"));
    EXPECT_FALSE(mouse().pollFor(0));
    EXPECT_EQ(checkButtonAndAxis(mouse(), 0, 17), 0x80);
    EXPECT_EQ(checkButtonAndAxis(mouse(), 0, 17), 0x80);
}

TEST_F(DIDeviceMouseTest, MouseBufferSizeIsSetAndReadBackAtInit) { EXPECT_EQ(rodent.connection()->bufferSize, 32u); }

TEST_F(DIDeviceMouseTest, MouseNamesCarrySignSuffixes)
{
    EXPECT_EQ(mouse().getObjectAndInfoName(DIMOFS_X, -1), "X Axis -");
    EXPECT_EQ(mouse().getObjectAndInfoName(DIMOFS_Z, 1), "Wheel +");
    EXPECT_EQ(mouse().getObjectAndInfoName(DIMOFS_Y, 0), "Y Axis");
    EXPECT_EQ(mouse().getObjectAndInfoName(DIMOFS_BUTTON0, 1), "Button 0");
}

TEST_F(DIDeviceMouseTest, MouseCaptureIgnoresSmallMotions)
{
    prepareForDialog();
    struct Case {
        LONG dx, dz;
        DWORD button;
        bool captured;
        PSX::KeyData result;
    };
    for (const Case& c : {Case{5, -5, 0, false, {}}, Case{6, 0, 0, true, {0, 1}}, Case{-6, 0, 0, true, {0, -1}},
                          Case{0, 120, 0, true, {8, 1}}, Case{2, 0, DIMOFS_BUTTON2, true, {14, 0}}}) {
        ASSERT_TRUE(mouse().bufferClear());
        rodent.moveMouse(c.dx, 0, c.dz);
        if (c.button != 0)
            rodent.press(c.button);
        PSX::KeyData result = {};
        EXPECT_EQ(mouse().PollKeyConfigButton(result), c.captured) << c.dx;
        if (c.captured) {
            EXPECT_EQ(result, c.result) << c.dx;
        }
    }
}

TEST_F(DIDeviceMouseTest, MouseAxisCaptureTakesMotionOnly)
{
    prepareForDialog();
    ASSERT_TRUE(mouse().bufferClear());
    rodent.press(DIMOFS_BUTTON0);
    rodent.moveMouse(0, -9);
    PSX::KeyData result = {};
    ASSERT_TRUE(mouse().PollKeyConfigAxis(result));
    EXPECT_EQ(result, (PSX::KeyData{DIMOFS_Y, 0}));
}

TEST_F(DIDeviceMouseTest, DialogPollPeeksSoTheCaptureStillSeesTheEvents)
{
    prepareForDialog();
    ASSERT_TRUE(mouse().bufferClear());
    rodent.moveMouse(20, 0);
    ASSERT_TRUE(mouse().Poll());
    PSX::KeyData result = {};
    ASSERT_TRUE(mouse().PollKeyConfigButton(result));
    EXPECT_EQ(result, (PSX::KeyData{DIMOFS_X, 1}));
}

}  // namespace
