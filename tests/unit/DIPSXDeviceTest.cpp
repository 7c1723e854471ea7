// The DirectInput input source across several devices.
#include "DIPSXDevice.h"

#include "BindingChecks.h"
#include "DirectInputTest.h"
#include "HeapCounter.h"

#include <random>

namespace {

class DIPSXDeviceTest : public DirectInputTest {
protected:
    static DeviceKeyConfig entry(unsigned n, std::vector<PSX::KeyData> keys)
    {
        return DeviceKeyConfig{KeyConfigTag, model::testGuid(n), std::move(keys)};
    }

    void bind(int id, unsigned n, std::vector<PSX::KeyData> keys)
    {
        ASSERT_TRUE(source.addKeyConfig(id, entry(n, std::move(keys))));
    }

    static VibrationConfig effects(unsigned n, const GUID& small, const GUID& large)
    {
        return VibrationConfig{model::testGuid(n), small, large, nullptr};
    }

    DIPSXDevice source;
};

TEST_F(DIPSXDeviceTest, WithoutDevicesInUseNothingIsPressed)
{
    attachKeyboard(1);
    ASSERT_TRUE(source.init(instance));
    EXPECT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), 0xFF);
    EXPECT_EQ(source.getButtonData2(), 0xFF);
    for (unsigned char stick :
         {source.getRightStickX(), source.getRightStickY(), source.getLeftStickX(), source.getLeftStickY()})
        EXPECT_EQ(stick, 0x80);
    EXPECT_FALSE(source.isModeChange());
}

TEST_F(DIPSXDeviceTest, SecondInitForgetsTheDevicesOfTheFirst)
{
    model::Device& pad = attachPad(1);
    ASSERT_TRUE(source.init(instance));
    bind(3, 1, {{DIJOFS_BUTTON(0), 0}});
    ASSERT_TRUE(source.open(window));
    EXPECT_STREQ(source.getDeviceName(model::testGuid(1)), "Pad 1");
    ASSERT_TRUE(source.init(instance));
    pad.press(DIJOFS_BUTTON(0));
    EXPECT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), 0xFF);
    EXPECT_STREQ(source.getDeviceName(model::testGuid(1)), "Pad 1");
    EXPECT_EQ(machine().input.liveObjects(), 2);
}

// A port that binds nothing still opens, and reads as nothing pressed.
TEST_F(DIPSXDeviceTest, OpenWithNothingBoundTakesNoDeviceAndReadsNothing)
{
    model::Device& keyboard = attachKeyboard(1);
    model::Device& pad = attachPad(2);
    ASSERT_TRUE(source.init(instance));
    ASSERT_TRUE(source.open(window));
    EXPECT_TRUE(source.bindsNothing());
    keyboard.press(DIK_X);
    pad.press(DIJOFS_BUTTON(0));
    EXPECT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), 0xFF);
    EXPECT_EQ(source.getButtonData2(), 0xFF);
    EXPECT_EQ(keyboard.calls(model::Call::SetCooperativeLevel) + pad.calls(model::Call::SetCooperativeLevel), 0u);
    EXPECT_EQ(keyboard.calls(model::Call::Acquire) + pad.calls(model::Call::Acquire), 0u);
}

// Both controller ports over one set of devices: each reads its own
// bindings, and the devices are opened and acquired once.
class SharedDevicesTest : public DIPSXDeviceTest {
protected:
    void bindPort(DIPSXDevice& port, int id, unsigned n, std::vector<PSX::KeyData> keys)
    {
        ASSERT_TRUE(port.addKeyConfig(id, entry(n, std::move(keys))));
    }

    std::shared_ptr<DInput> shared = std::make_shared<DInput>();
    DIPSXDevice first{shared, 0};
    DIPSXDevice second{shared, 1};
};

TEST_F(SharedDevicesTest, EachPortReadsItsOwnBindingsOfOneKeyboard)
{
    model::Device& keyboard = attachKeyboard(1);
    ASSERT_TRUE(shared->init(instance));
    bindPort(first, 14, 1, {{DIK_X, 0}});
    bindPort(second, 13, 1, {{DIK_C, 0}});
    ASSERT_TRUE(first.open(window));
    ASSERT_TRUE(second.open(window));
    EXPECT_EQ(keyboard.calls(model::Call::SetCooperativeLevel), 1u);

    keyboard.press(DIK_X);
    ASSERT_TRUE(first.Poll());
    ASSERT_TRUE(second.Poll());
    EXPECT_EQ(first.getButtonData2(), 0xBF);
    EXPECT_EQ(second.getButtonData2(), 0xFF);
    keyboard.release(DIK_X);
    keyboard.press(DIK_C);
    ASSERT_TRUE(first.Poll());
    ASSERT_TRUE(second.Poll());
    EXPECT_EQ(first.getButtonData2(), 0xFF);
    EXPECT_EQ(second.getButtonData2(), 0xDF);
    EXPECT_EQ(keyboard.calls(model::Call::Acquire), 1u);
}

TEST_F(SharedDevicesTest, EachPortReadsAndDrivesOnlyTheDevicesItBinds)
{
    model::Device& one = attachPad(1, true);
    model::Device& two = attachPad(2, true);
    attachKeyboard(3);
    ASSERT_TRUE(shared->init(instance));
    bindPort(first, LeftStickXId, 1, {{DIJOFS_X, 0}});
    bindPort(second, LeftStickXId, 2, {{DIJOFS_X, 0}});
    ASSERT_TRUE(first.addSmallVibrationConfig(effects(1, GUID_Sine, GUID_Square)));
    ASSERT_TRUE(second.addSmallVibrationConfig(effects(2, GUID_Sine, GUID_Square)));
    ASSERT_TRUE(first.open(window));
    ASSERT_TRUE(second.open(window));
    EXPECT_FALSE(first.isDevice(model::testGuid(3)));

    two.moveAxis(DIJOFS_X, -1.0);
    one.clearCalls();
    two.clearCalls();
    ASSERT_TRUE(first.Poll());
    EXPECT_GT(one.calls(model::Call::GetDeviceState), 0u);
    EXPECT_EQ(two.calls(model::Call::GetDeviceState), 0u);
    one.clearCalls();
    ASSERT_TRUE(second.Poll());
    EXPECT_EQ(one.calls(model::Call::GetDeviceState), 0u);
    EXPECT_GT(two.calls(model::Call::GetDeviceState), 0u);
    EXPECT_EQ(first.getLeftStickX(), 0x80);
    EXPECT_EQ(second.getLeftStickX(), 0x00);

    second.SmallVibration(1);
    EXPECT_FALSE(one.effects()[0]->playing());
    EXPECT_TRUE(two.effects()[0]->playing());
    first.SmallVibration(1);
    EXPECT_TRUE(one.effects()[0]->playing());
}

TEST_F(DIPSXDeviceTest, ButtonBytesAreActiveLowInIdentifierOrder)
{
    model::Device& keyboard = attachKeyboard(1);
    ASSERT_TRUE(source.init(instance));
    for (int id = 0; id < 16; ++id)
        bind(id, 1, {{DWORD(DIK_Q + id), 0}});
    bind(ModeChangeId, 1, {{DIK_SPACE, 0}});
    ASSERT_TRUE(source.open(window));
    for (int id : {0, 7, 8, 15})
        keyboard.press(DIK_Q + id);
    keyboard.press(DIK_SPACE);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), 0x7E);
    EXPECT_EQ(source.getButtonData2(), 0x7E);
    EXPECT_TRUE(source.isModeChange());
}

TEST_F(DIPSXDeviceTest, ButtonIsPressedWhenAnyOfItsDevicesPressesIt)
{
    model::Device& keyboard = attachKeyboard(1);
    model::Device& pad = attachPad(2);
    ASSERT_TRUE(source.init(instance));
    bind(14, 1, {{DIK_X, 0}});
    bind(14, 2, {{DIJOFS_BUTTON(2), 0}});
    ASSERT_TRUE(source.open(window));
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), 0xFF);
    pad.press(DIJOFS_BUTTON(2));
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), 0xBF);
    pad.release(DIJOFS_BUTTON(2));
    keyboard.press(DIK_X);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), 0xBF);
}

TEST_F(DIPSXDeviceTest, StickTakesTheFirstDeviceOffCentreInEnumerationOrder)
{
    model::Device& second = attachPad(1);
    model::Device& first = attachPad(2);
    ASSERT_TRUE(source.init(instance));
    bind(LeftStickXId, 1, {{DIJOFS_X, 0}});
    bind(LeftStickXId, 2, {{DIJOFS_X, 0}});
    ASSERT_TRUE(source.open(window));
    second.moveAxis(DIJOFS_X, 1.0);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getLeftStickX(), 0xFF);
    first.moveAxis(DIJOFS_X, -1.0);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getLeftStickX(), 0xFF);
    second.moveAxis(DIJOFS_X, 0.0);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getLeftStickX(), 0x00);
    EXPECT_EQ(source.getRightStickY(), 0x80);
}

TEST_F(DIPSXDeviceTest, ControllerAtRestPressesNothingAndLeavesTheStickToAMovingOne)
{
    attachPad(1);
    model::Device& moving = attachPad(2);
    ASSERT_TRUE(source.init(instance));
    for (unsigned n : {1u, 2u}) {
        bind(4, n, {{DIJOFS_Y, -1}});
        bind(5, n, {{DIJOFS_X, 1}});
        bind(6, n, {{DIJOFS_Y, 1}});
        bind(7, n, {{DIJOFS_X, -1}});
        bind(LeftStickXId, n, {{DIJOFS_X, 0}});
    }
    ASSERT_TRUE(source.open(window));
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), 0xFF);
    EXPECT_EQ(source.getLeftStickX(), 0x80);
    moving.moveAxis(DIJOFS_X, 0.5);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), 0xDF);
    EXPECT_GT(source.getLeftStickX(), 0x80);
}

TEST_F(DIPSXDeviceTest, MouseMotionDrivesTheRightStick)
{
    model::Device& mouse = attachMouse(1);
    ASSERT_TRUE(source.init(instance));
    bind(RightStickXId, 1, {{DIMOFS_X, 0}});
    bind(RightStickYId, 1, {{DIMOFS_Y, 0}});
    bind(11, 1, {{DIMOFS_BUTTON0, 0}});
    ASSERT_TRUE(source.open(window));
    ASSERT_TRUE(source.Poll());
    mouse.moveMouse(-15, 7);
    mouse.press(DIMOFS_BUTTON0);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getRightStickX(), 0x80 - 30);
    EXPECT_EQ(source.getRightStickY(), 0x80 + 14);
    EXPECT_EQ(source.getButtonData2(), 0xF7);
}

// The mouse's motion bound to two sticks is taken in the order of the
// answer's stick bytes: the first stick takes what the movement carried and
// leaves the excess beyond one byte to the next.
TEST_F(DIPSXDeviceTest, MouseMotionOnTwoSticksIsCarriedInStickOrder)
{
    model::Device& mouse = attachMouse(1);
    attachPad(2);
    ASSERT_TRUE(source.init(instance));
    bind(RightStickXId, 1, {{DIMOFS_X, 0}});
    bind(LeftStickXId, 1, {{DIMOFS_X, 0}});
    bind(LeftStickXId, 2, {{DIJOFS_X, 0}});
    ASSERT_TRUE(source.open(window));
    ASSERT_TRUE(source.Poll());
    mouse.moveMouse(100, 0);
    ASSERT_TRUE(source.Poll());
    // 200 so far: 0xFF with 73 carried; then 73 + 100 again: 0xFF with 46.
    EXPECT_EQ(source.getRightStickX(), 0xFF);
    EXPECT_EQ(source.getLeftStickX(), 0xFF);
    mouse.moveMouse(10, 0);
    ASSERT_TRUE(source.Poll());
    // 56 and 10: 0x80 + 66, twice, with nothing more carried.
    EXPECT_EQ(source.getRightStickX(), 0x80 + 66);
    EXPECT_EQ(source.getLeftStickX(), 0x80 + 66);
}

// A binding handed over after the port opened counts from the next read on,
// on the devices the port reads.
TEST_F(DIPSXDeviceTest, BindingAddedAfterOpenIsRead)
{
    model::Device& pad = attachPad(1);
    ASSERT_TRUE(source.init(instance));
    bind(14, 1, {{DIJOFS_BUTTON(0), 0}});
    ASSERT_TRUE(source.open(window));
    bind(13, 1, {{DIJOFS_BUTTON(1), 0}});
    bind(LeftStickYId, 1, {{DIJOFS_Y, 0}});
    pad.press(DIJOFS_BUTTON(1));
    pad.moveAxis(DIJOFS_Y, -1.0);
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), 0xDF);
    EXPECT_EQ(source.getLeftStickY(), 0x00);
}

// Many sets of bindings of every kind on a keyboard, a mouse and two game
// controllers, each read in many states: every byte a read answers is what
// the devices answer for its identifiers, a button pressed if any device
// presses it, a stick from the first device in their order off the centre.
TEST_F(DIPSXDeviceTest, EveryBindingReadsAsItsDevicesAnswerIt)
{
    model::Device& keyboard = attachKeyboard(1);
    model::Device& mouse = attachMouse(2);
    model::Device* const pads[] = {&attachPad(3), &attachPad(4)};
    std::mt19937 random(17);
    const auto pick = [&](unsigned count) { return unsigned(random() % count); };
    const LONG hatDirections[] = {0, 9000, 18000, 27000, 4500, 36000};
    const DWORD padAxes[] = {DIJOFS_X, DIJOFS_Y, DIJOFS_Z, DIJOFS_RX};

    for (int set = 0; set < 40; ++set) {
        auto dInput = std::make_shared<DInput>();
        DIPSXDevice port(dInput, 0);
        ASSERT_TRUE(port.init(instance));
        const auto bindTo = [&](int id, unsigned n, PSX::KeyData key) {
            ASSERT_TRUE(port.addKeyConfig(id, entry(n, {key})));
        };
        for (int binding = 0; binding < 30; ++binding) {
            const int button = int(pick(ModeChangeId + 1));
            switch (pick(8)) {
            case 0:
                bindTo(button, 1, {DWORD(DIK_Q + pick(6)), 0});
                break;
            case 1:
                bindTo(button, 2, {DWORD(DIMOFS_BUTTON0 + pick(4)), 0});
                break;
            case 2:
                bindTo(button, 2, {DWORD(pick(10)), LONG(pick(3)) - 1});
                break;
            case 3:
                bindTo(button, 3 + pick(2), {DWORD(DIJOFS_BUTTON(pick(6))), 0});
                break;
            case 4:
                bindTo(button, 3 + pick(2), {DWORD(DIJOFS_POV(pick(2))), hatDirections[pick(6)]});
                break;
            case 5:
                bindTo(button, 3 + pick(2), {padAxes[pick(4)], pick(2) == 0 ? 1 : -1});
                break;
            case 6:
                bindTo(RightStickXId + int(pick(4)), 3 + pick(2), {padAxes[pick(4)], 0});
                break;
            default:
                bindTo(button, 3 + pick(2), {0x1D + pick(2) * 0x33, 0});
                break;
            }
        }
        ASSERT_TRUE(port.open(window));
        const std::vector<DIDevice*> devices = dInput->selectedDevices();

        for (int read = 0; read < 25; ++read) {
            for (int key = 0; key < 6; ++key)
                pick(2) == 0 ? keyboard.press(DIK_Q + key) : keyboard.release(DIK_Q + key);
            for (int button = 0; button < 4; ++button)
                pick(2) == 0 ? mouse.press(DIMOFS_BUTTON0 + button) : mouse.release(DIMOFS_BUTTON0 + button);
            mouse.moveMouse(LONG(pick(5)) - 2, LONG(pick(5)) - 2);
            for (model::Device* pad : pads) {
                for (int button = 0; button < 6; ++button)
                    pick(2) == 0 ? pad->press(DIJOFS_BUTTON(button)) : pad->release(DIJOFS_BUTTON(button));
                for (unsigned hat = 0; hat < 2; ++hat)
                    pad->setPov(hat, pick(4) == 0 ? 0xFFFFFFFF : pick(36000));
                for (DWORD axis : padAxes)
                    pad->moveAxis(axis, double(pick(5)) / 2 - 1);
            }
            ASSERT_TRUE(port.Poll());

            unsigned pressed = 0;
            for (int id = 0; id <= ModeChangeId; ++id) {
                for (DIDevice* device : devices) {
                    if (checkButtonAndAxis(*device, 0, id) != 0)
                        pressed |= 1u << id;
                }
            }
            EXPECT_EQ(port.getButtonData1(), (~pressed) & 0xFF) << "set " << set << ", read " << read;
            EXPECT_EQ(port.getButtonData2(), (~pressed >> 8) & 0xFF) << "set " << set << ", read " << read;
            EXPECT_EQ(port.isModeChange(), (pressed >> ModeChangeId & 1) != 0) << "set " << set;
            // The game controllers' sticks change nothing they read.
            const int sticks[] = {port.getRightStickX(), port.getRightStickY(), port.getLeftStickX(),
                                  port.getLeftStickY()};
            for (int stick = 0; stick < 4; ++stick) {
                int expected = 0x80;
                for (DIDevice* device : devices) {
                    const int value = checkButtonAndAxis(*device, 0, RightStickXId + stick);
                    if (value != 0x80) {
                        expected = value;
                        break;
                    }
                }
                EXPECT_EQ(sticks[stick], expected) << "set " << set << ", stick " << stick;
            }
        }
    }
}

TEST_F(DIPSXDeviceTest, KeyConfigNeedsAPresentDeviceAndAnIdentifierUpTo28)
{
    attachPad(1);
    ASSERT_TRUE(source.init(instance));
    EXPECT_FALSE(source.addKeyConfig(29, entry(1, {{DIJOFS_X, 0}})));
    EXPECT_FALSE(source.addKeyConfig(-1, entry(1, {{DIJOFS_X, 0}})));
    EXPECT_FALSE(source.addKeyConfig(3, entry(9, {{DIJOFS_BUTTON(0), 0}})));
    EXPECT_TRUE(source.addKeyConfig(20, entry(1, {{DIJOFS_Y, 0}})));
    EXPECT_TRUE(source.addKeyConfig(28, entry(1, {{DIJOFS_BUTTON(1), 0}})));
}

TEST_F(DIPSXDeviceTest, AxisRecordsApplyAtTheFirstOpenOnly)
{
    model::Device& pad = attachPad(1);
    ASSERT_TRUE(source.init(instance));
    bind(3, 1, {{DIJOFS_BUTTON(0), 0}});
    source.addDIAxisDataConfig(
        {DIAxisData{model::testGuid(7), 100, 200, nullptr}, DIAxisData{model::testGuid(1), 1000, 9000, nullptr}});
    ASSERT_TRUE(source.open(window));
    EXPECT_EQ(pad.connection()->deadzone[0], 1000u);
    EXPECT_EQ(pad.connection()->saturation[0], 9000u);
    ASSERT_TRUE(source.close());
    const unsigned writes = pad.calls(model::Call::SetProperty);
    ASSERT_TRUE(source.open(window));
    EXPECT_EQ(pad.calls(model::Call::SetProperty), writes);
    EXPECT_EQ(pad.connection()->deadzone[0], 1000u);
}

TEST_F(DIPSXDeviceTest, RefusedAxisRecordFailsOpenButTheOthersApply)
{
    model::Device& first = attachPad(1);
    model::Device& second = attachPad(2);
    ASSERT_TRUE(source.init(instance));
    bind(3, 2, {{DIJOFS_BUTTON(0), 0}});
    source.addDIAxisDataConfig(
        {DIAxisData{model::testGuid(1), 9500, 500, nullptr}, DIAxisData{model::testGuid(2), 0, 10000, nullptr}});
    EXPECT_FALSE(source.open(window));
    EXPECT_EQ(first.connection()->deadzone[0], 500u);
    EXPECT_EQ(second.connection()->saturation[0], 10000u);
}

TEST_F(DIPSXDeviceTest, UnboundForceFeedbackDeviceIsDestroyedAtOpenAndNeverVibrates)
{
    model::Device& rumble = attachPad(1, true);
    attachPad(2);
    ASSERT_TRUE(source.init(instance));
    EXPECT_TRUE(source.addSmallVibrationConfig(effects(1, GUID_Sine, GUID_Square)));
    EXPECT_TRUE(source.addLargeVibrationConfig(effects(1, GUID_Sine, GUID_Square)));
    EXPECT_FALSE(source.addSmallVibrationConfig(effects(5, GUID_Sine, GUID_Square)));
    bind(3, 2, {{DIJOFS_BUTTON(0), 0}});
    ASSERT_TRUE(source.open(window));
    EXPECT_FALSE(source.isDevice(model::testGuid(1)));
    source.SmallVibration(1);
    source.LargeVibration(255);
    EXPECT_EQ(rumble.calls(model::Call::EffectStart), 0u);
    EXPECT_TRUE(rumble.effects()[0]->released);
}

TEST_F(DIPSXDeviceTest, MotorCommandsReachEveryDeviceInUseOrTheOneNamed)
{
    model::Device& first = attachPad(1, true);
    model::Device& second = attachPad(2, true);
    ASSERT_TRUE(source.init(instance));
    for (unsigned n : {1u, 2u}) {
        bind(3, n, {{DIJOFS_BUTTON(0), 0}});
        ASSERT_TRUE(source.addSmallVibrationConfig(effects(n, GUID_Sine, GUID_Square)));
        ASSERT_TRUE(source.addLargeVibrationConfig(effects(n, GUID_Sine, GUID_Square)));
    }
    ASSERT_TRUE(source.open(window));
    ASSERT_TRUE(source.Poll());
    source.LargeVibration(model::testGuid(2), 128);
    EXPECT_EQ(first.calls(model::Call::EffectStart), 0u);
    EXPECT_EQ(second.effects()[1]->gain(), 5019u);
    source.SmallVibration(1);
    EXPECT_TRUE(first.effects()[0]->playing());
    EXPECT_TRUE(second.effects()[0]->playing());
    source.SmallVibration(model::testGuid(9), 0);
    EXPECT_TRUE(first.effects()[0]->playing());
}

// The configuration hands over bindings, axis records and then effects;
// choosing an effect acquires the controller, which then takes no property.
TEST_F(DIPSXDeviceTest, AxisRecordsApplyToAControllerThatItsEffectsAcquired)
{
    model::Device& rumble = attachPad(1, true);
    ASSERT_TRUE(source.init(instance));
    bind(3, 1, {{DIJOFS_BUTTON(0), 0}});
    source.addDIAxisDataConfig({DIAxisData{model::testGuid(1), 1000, 9000, nullptr}});
    ASSERT_TRUE(source.addSmallVibrationConfig(effects(1, GUID_Sine, GUID_Square)));
    ASSERT_TRUE(source.addLargeVibrationConfig(effects(1, GUID_Sine, GUID_Square)));
    ASSERT_TRUE(source.open(window));
    EXPECT_EQ(rumble.connection()->deadzone[0], 1000u);
    EXPECT_EQ(rumble.connection()->saturation[0], 9000u);
    ASSERT_TRUE(source.Poll());
    source.SmallVibration(1);
    EXPECT_TRUE(rumble.effects()[0]->playing());
}

TEST_F(DIPSXDeviceTest, NamesOfDevicesAndBoundObjects)
{
    attachKeyboard(1);
    attachPad(2);
    ASSERT_TRUE(source.init(instance));
    EXPECT_STREQ(source.getDeviceName(model::testGuid(2)), "Pad 2");
    EXPECT_STREQ(source.getDeviceName(model::testGuid(2)), "Pad 2");
    EXPECT_STREQ(source.getDeviceName(model::testGuid(8)), "");
    EXPECT_EQ(source.getObjectName(model::testGuid(2), DIJOFS_POV(0), 9000), "Hat Switch East");
    EXPECT_EQ(source.getObjectName(model::testGuid(1), DIK_UP, 0), "Up");
    EXPECT_EQ(source.getObjectName(model::testGuid(8), DIK_UP, 0), "");
    EXPECT_TRUE(source.isDevice(model::testGuid(1)));
    EXPECT_FALSE(source.isDevice(model::testGuid(8)));
}

TEST_F(DIPSXDeviceTest, DialogListsGameControllersAndForceFeedbackDevices)
{
    attachKeyboard(1);
    attachMouse(2);
    attachPad(3, true);
    attachPad(4);
    HWND dialog = machine().desktop.createWindow("Config");
    machine().desktop.setForeground(dialog);
    ASSERT_TRUE(source.initConfig(instance, dialog));
    std::vector<DIAxisData> axes;
    ASSERT_TRUE(source.getDIAxisDataVector(axes));
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].guid, model::testGuid(3));
    EXPECT_EQ(axes[1].deadzone, 0u);
    EXPECT_STREQ(axes[1].name, "Pad 4");
    std::list<DIAxisData> axisList;
    EXPECT_TRUE(source.getDIAxisDataList(axisList));
    EXPECT_EQ(axisList.size(), 2u);

    std::vector<VibrationConfig> vibration;
    EXPECT_TRUE(source.getVibrationConfigVector(vibration));
    ASSERT_EQ(vibration.size(), 1u);
    EXPECT_EQ(vibration[0].guid, model::testGuid(3));
    EXPECT_EQ(vibration[0].smallGuid, GUID());
    EXPECT_TRUE(source.termConfig());
}

TEST_F(DIPSXDeviceTest, KeyboardAndMouseAloneGiveNoAxisRecords)
{
    attachKeyboard(1);
    attachMouse(2);
    ASSERT_TRUE(source.initConfig(instance, window));
    std::vector<DIAxisData> axes(1);
    EXPECT_FALSE(source.getDIAxisDataVector(axes));
    EXPECT_EQ(axes.size(), 1u);
}

TEST_F(DIPSXDeviceTest, CaptureTakesTheEarliestDeviceInTheList)
{
    model::Device& pad = attachPad(1);
    model::Device& keyboard = attachKeyboard(2);
    ASSERT_TRUE(source.initConfig(instance, window));
    ASSERT_TRUE(source.PollKeyConfigInit());
    KeyConfig result = {};
    EXPECT_EQ(source.PollKeyConfig(PSXDevice::CaptureButton, result), 0);
    pad.press(DIJOFS_BUTTON(5));
    keyboard.press(DIK_A);
    ASSERT_EQ(source.PollKeyConfig(PSXDevice::CaptureButton, result), 1);
    EXPECT_EQ(result.guid, model::testGuid(2));
    EXPECT_EQ(result.keyData, (PSX::KeyData{DIK_A, 0}));
    ASSERT_EQ(source.PollKeyConfig(PSXDevice::CaptureButton, result), 1);
    EXPECT_EQ(result.guid, model::testGuid(1));
    EXPECT_EQ(result.keyData, (PSX::KeyData{DWORD(DIJOFS_BUTTON(5)), 0}));

    pad.moveAxis(DIJOFS_Z, 0.9);
    ASSERT_EQ(source.PollKeyConfig(PSXDevice::CaptureAxis, result), 1);
    EXPECT_EQ(result.keyData, (PSX::KeyData{DIJOFS_Z, 0}));
    EXPECT_TRUE(source.PollKeyConfigTerm());
}

TEST_F(DIPSXDeviceTest, CaptureReportsDevicesThatCannotBeRead)
{
    model::Device& pad = attachPad(1);
    ASSERT_TRUE(source.initConfig(instance, window));
    ASSERT_TRUE(source.PollKeyConfigInit());
    pad.unplug();
    KeyConfig result = {};
    EXPECT_EQ(source.PollKeyConfig(PSXDevice::CaptureButton, result), -1);
    EXPECT_FALSE(source.PollKeyConfigInit());
}

class MidGameTest : public DIPSXDeviceTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(source.init(instance));
        bind(4, 1, {{DIK_UP, 0}});
        bind(14, 2, {{DIJOFS_BUTTON(0), 0}});
        bind(LeftStickXId, 2, {{DIJOFS_X, 0}});
        ASSERT_TRUE(source.open(window));
        pad.press(DIJOFS_BUTTON(0));
        pad.moveAxis(DIJOFS_X, 1.0);
        ASSERT_TRUE(source.Poll());
    }

    model::Device& keyboard = attachKeyboard(1);
    model::Device& pad = attachPad(2);
};

TEST_F(MidGameTest, PulledControllerReportsNothingHeldAndTheOthersGoOn)
{
    pad.unplug();
    keyboard.press(DIK_UP);
    for (int read = 0; read < 3; ++read) {
        EXPECT_FALSE(source.Poll());
        EXPECT_EQ(source.getButtonData1(), 0xEF);
        EXPECT_EQ(source.getButtonData2(), 0xFF);
        EXPECT_EQ(source.getLeftStickX(), 0x80);
    }
    pad.plug();
    EXPECT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), 0xBF);
    EXPECT_EQ(source.getLeftStickX(), 0xFF);
}

TEST_F(MidGameTest, KeyboardLosingTheFocusLetsGoOfItsKeysAndNotOfTheControllers)
{
    keyboard.press(DIK_UP);
    ASSERT_TRUE(source.Poll());
    ASSERT_EQ(source.getButtonData1(), 0xEF);
    machine().desktop.setForeground(machine().desktop.createWindow("other"));
    EXPECT_FALSE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), 0xFF);
    EXPECT_EQ(source.getButtonData2(), 0xBF);
    pad.release(DIJOFS_BUTTON(0));
    EXPECT_FALSE(source.Poll());
    EXPECT_EQ(source.getButtonData2(), 0xFF);
    machine().desktop.setForeground(window);
    EXPECT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), 0xEF);
}

TEST_F(MidGameTest, DeviceThatKeepsReportingLostInputCannotHoldTheRead)
{
    pad.clearCalls();
    pad.fail(model::Call::GetDeviceState, DIERR_INPUTLOST, 1000000);
    pad.fail(model::Call::Acquire, DIERR_INPUTLOST, 1000000);
    EXPECT_FALSE(source.Poll());
    EXPECT_EQ(pad.calls(model::Call::GetDeviceState), 5u);
    EXPECT_LE(pad.calls(model::Call::Acquire), 15u);
    EXPECT_EQ(source.getButtonData2(), 0xFF);
}

// A Dualshock's read through a realistic set: a keyboard with 16 keys, a
// mouse, two game controllers with both sticks, a hat and eight buttons, each
// identifier bound on two devices.
TEST_F(DIPSXDeviceTest, ReadingTheControllerAllocatesNothing)
{
    attachKeyboard(1);
    attachMouse(2);
    attachPad(3);
    attachPad(4);
    ASSERT_TRUE(source.init(instance));
    for (int id = 0; id < 16; ++id)
        bind(id, 1, {{DWORD(DIK_Q + id), 0}});
    bind(RightStickXId, 2, {{DIMOFS_X, 0}});
    bind(RightStickYId, 2, {{DIMOFS_Y, 0}});
    for (unsigned n : {3u, 4u}) {
        for (int d = 0; d < 4; ++d)
            bind(4 + d, n, {{DIJOFS_POV(0), d * 9000}});
        for (int b = 0; b < 8; ++b)
            bind(8 + b, n, {{DWORD(DIJOFS_BUTTON(b)), 0}});
        const DWORD axes[] = {DIJOFS_RX, DIJOFS_RY, DIJOFS_X, DIJOFS_Y};
        for (int a = 0; a < 4; ++a)
            bind(RightStickXId + a, n, {{axes[a], 0}});
    }
    ASSERT_TRUE(source.open(window));
    ASSERT_TRUE(source.Poll());

    const size_t before = heap::allocations();
    unsigned sum = 0;
    for (int read = 0; read < 100; ++read) {
        source.Poll();
        sum += source.getButtonData1() + source.getButtonData2() + source.getRightStickX() + source.getRightStickY() +
               source.getLeftStickX() + source.getLeftStickY() + source.isModeChange();
        source.SmallVibration(0);
        source.LargeVibration(0);
    }
    EXPECT_EQ(heap::allocations(), before);
    EXPECT_EQ(sum, 100u * (0xFF + 0xFF + 4 * 0x80));
}

}  // namespace

namespace {

// A stick's keys push it to its ends while one of the two is held alone,
// on any device that has keys or buttons; its axes come first.
TEST_F(DIPSXDeviceTest, AStickOfKeysStandsAtAnEndWhileOneOfItsKeysIsHeld)
{
    model::Device& keyboard = attachKeyboard(1);
    model::Device& pad = attachPad(2);
    ASSERT_TRUE(source.init(instance));
    bind(stickKeyId(LeftStickXId, false), 1, {{DIK_LEFT, 0}});
    bind(stickKeyId(LeftStickXId, true), 1, {{DIK_RIGHT, 0}});
    bind(stickKeyId(RightStickYId, true), 2, {{DIJOFS_BUTTON(3), 0}});
    bind(LeftStickXId, 2, {{DIJOFS_X, 0}});
    ASSERT_TRUE(source.open(window));
    const auto left = [&] {
        EXPECT_TRUE(source.Poll());
        const unsigned char x = source.getLeftStickX();
        return std::make_pair(int(x), source.isStickFromKeys(LeftStickXId));
    };
    EXPECT_EQ(left(), std::make_pair(0x80, false));
    keyboard.press(DIK_LEFT);
    EXPECT_EQ(left(), std::make_pair(0x00, true));
    keyboard.press(DIK_RIGHT);
    EXPECT_EQ(left(), std::make_pair(0x80, false));
    keyboard.release(DIK_LEFT);
    EXPECT_EQ(left(), std::make_pair(0xFF, true));
    pad.moveAxis(DIJOFS_X, -1.0);
    EXPECT_EQ(left(), std::make_pair(0x00, false));
    pad.moveAxis(DIJOFS_X, 0.0);
    keyboard.release(DIK_RIGHT);
    pad.press(DIJOFS_BUTTON(3));
    EXPECT_TRUE(source.Poll());
    EXPECT_EQ(source.getRightStickY(), 0xFF);
    EXPECT_TRUE(source.isStickFromKeys(RightStickYId));
    EXPECT_EQ(source.getLeftStickX(), 0x80);
    EXPECT_EQ(source.getButtonData1(), 0xFF);
    EXPECT_EQ(source.getButtonData2(), 0xFF);
}

// A button's level: an axis half by how far it has gone, a key, button or
// hat all or nothing, the most of its bindings.
TEST_F(DIPSXDeviceTest, AButtonsLevelFollowsHowFarItsBindingsPressIt)
{
    model::Device& keyboard = attachKeyboard(1);
    model::Device& pad = attachPad(2);
    ASSERT_TRUE(source.init(instance));
    bind(14, 2, {{DIJOFS_Z, 1}});
    bind(15, 2, {{DIJOFS_Z, -1}});
    bind(10, 1, {{DIK_A, 0}});
    bind(10, 2, {{DIJOFS_POV(0), 0}});
    ASSERT_TRUE(source.open(window));
    const auto levels = [&] {
        EXPECT_TRUE(source.Poll());
        return std::vector<int>{source.getButtonLevel(14), source.getButtonLevel(15), source.getButtonLevel(10)};
    };
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 0}));
    pad.moveAxis(DIJOFS_Z, 1.0);
    EXPECT_EQ(levels(), (std::vector<int>{255, 0, 0}));
    pad.moveAxis(DIJOFS_Z, 0.5);
    EXPECT_NEAR(levels()[0], 128, 3);
    pad.moveAxis(DIJOFS_Z, -1.0);
    EXPECT_EQ(levels(), (std::vector<int>{0, 255, 0}));
    pad.moveAxis(DIJOFS_Z, 0.0);
    keyboard.press(DIK_A);
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 255}));
    keyboard.release(DIK_A);
    pad.setPov(0, 0);
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(source.getButtonLevel(16), 0);
}

}  // namespace
