#include "DInput.h"

#include "DirectInputTest.h"

namespace {

class DInputTest : public DirectInputTest {
protected:
    std::vector<GUID> guids(const std::vector<DIDevice*>& devices) const
    {
        std::vector<GUID> result;
        for (DIDevice* device : devices)
            result.push_back(device->getGUID());
        return result;
    }

    void bind(unsigned n) { dInput.getDIDevicePointer(model::testGuid(n))->setButtonAndAxis(0, 3, DIJOFS_BUTTON(0), 0); }

    DInput dInput;
};

TEST_F(DInputTest, WithoutDevicesInitSucceedsAndOpenFails)
{
    EXPECT_TRUE(dInput.init(instance));
    EXPECT_TRUE(dInput.availableDevices().empty());
    dInput.selectKeyConfigDIDevice();
    EXPECT_FALSE(dInput.open(window));
}

TEST_F(DInputTest, DevicesAreListedKeyboardsThenMiceThenGameControllers)
{
    attachPad(1);
    attachMouse(2);
    attachKeyboard(3);
    attachPad(4);
    attachKeyboard(5);
    ASSERT_TRUE(dInput.init(instance));
    const std::vector<GUID> expected = {model::testGuid(3), model::testGuid(5), model::testGuid(2), model::testGuid(1),
                                        model::testGuid(4)};
    EXPECT_EQ(guids(dInput.availableDevices()), expected);
    EXPECT_FALSE(dInput.availableDevices()[1]->isJoypad());
    EXPECT_TRUE(dInput.availableDevices()[3]->isJoypad());
}

TEST_F(DInputTest, SecondInitStartsAfreshAndLeavesNothingBehind)
{
    attachKeyboard(1);
    attachPad(2);
    {
        DInput twice;
        ASSERT_TRUE(twice.init(instance));
        twice.selectAllDIDevice();
        ASSERT_TRUE(twice.init(instance));
        EXPECT_EQ(guids(twice.availableDevices()), (std::vector<GUID>{model::testGuid(1), model::testGuid(2)}));
        EXPECT_TRUE(twice.selectedDevices().empty());
        EXPECT_EQ(machine().input.liveObjects(), 3);
    }
    EXPECT_EQ(machine().input.liveObjects(), 0);
}

// From their capabilities, with no enumeration of every device besides the
// three classes.
TEST_F(DInputTest, ForceFeedbackDevicesAreMarked)
{
    attachPad(1, true);
    attachPad(2);
    ASSERT_TRUE(dInput.init(instance));
    EXPECT_TRUE(dInput.getDIDevicePointer(model::testGuid(1))->isFFB());
    EXPECT_FALSE(dInput.getDIDevicePointer(model::testGuid(2))->isFFB());
    EXPECT_EQ(machine().input.enumerationCalls(), 3u);
}

TEST_F(DInputTest, FailingCreateDeviceDropsOnlyThatDevice)
{
    attachKeyboard(1);
    attachPad(2).fail(model::Call::CreateDevice, E_FAIL);
    attachPad(3);
    ASSERT_TRUE(dInput.init(instance));
    EXPECT_EQ(guids(dInput.availableDevices()), (std::vector<GUID>{model::testGuid(1), model::testGuid(3)}));
}

class FailingEnumerationTest : public DInputTest, public ::testing::WithParamInterface<DWORD> {};

TEST_P(FailingEnumerationTest, FailingClassEnumerationFailsInit)
{
    attachKeyboard(1);
    attachPad(2, true);
    machine().input.failEnumeration(GetParam(), DIERR_INVALIDPARAM);
    EXPECT_FALSE(dInput.init(instance));
}

INSTANTIATE_TEST_SUITE_P(Classes, FailingEnumerationTest,
                         ::testing::Values(DI8DEVCLASS_KEYBOARD, DI8DEVCLASS_POINTER, DI8DEVCLASS_GAMECTRL));

TEST_F(DInputTest, FailingDirectInputCreationFailsInit)
{
    attachKeyboard(1);
    machine().input.failCreate(DIERR_OUTOFMEMORY);
    EXPECT_FALSE(dInput.init(instance));
    EXPECT_TRUE(dInput.availableDevices().empty());
}

TEST_F(DInputTest, FailingDeviceInitStopsAtThatDevice)
{
    attachKeyboard(1).fail(model::Call::SetDataFormat, E_FAIL);
    model::Device& pad = attachPad(2);
    EXPECT_FALSE(dInput.init(instance));
    EXPECT_EQ(pad.calls(model::Call::SetDataFormat), 0u);
    EXPECT_EQ(dInput.availableDevices().size(), 2u);
}

TEST_F(DInputTest, OpenDestroysUnboundDevicesAndOpensTheBoundOnes)
{
    attachKeyboard(1);
    model::Device& unbound = attachMouse(2);
    attachPad(3);
    ASSERT_TRUE(dInput.init(instance));
    bind(1);
    bind(3);
    dInput.selectKeyConfigDIDevice();
    ASSERT_TRUE(dInput.open(window));
    EXPECT_EQ(dInput.getDIDevicePointer(model::testGuid(2)), nullptr);
    EXPECT_EQ(unbound.connection(), nullptr);
    EXPECT_EQ(guids(dInput.selectedDevices()), (std::vector<GUID>{model::testGuid(1), model::testGuid(3)}));
    EXPECT_NE(dInput.getDIDevicePointer(model::testGuid(3)), nullptr);
}

TEST_F(DInputTest, OpenWithNothingSelectedDestroysNothing)
{
    attachKeyboard(1);
    ASSERT_TRUE(dInput.init(instance));
    dInput.selectKeyConfigDIDevice();
    EXPECT_FALSE(dInput.open(window));
    EXPECT_NE(dInput.getDIDevicePointer(model::testGuid(1)), nullptr);
}

TEST_F(DInputTest, OpenStopsAtTheFirstDeviceThatCannotBeBound)
{
    attachKeyboard(1);
    attachMouse(2).fail(model::Call::SetCooperativeLevel, E_HANDLE);
    model::Device& third = attachPad(3);
    ASSERT_TRUE(dInput.init(instance));
    dInput.selectAllDIDevice();
    EXPECT_FALSE(dInput.open(window));
    EXPECT_EQ(third.calls(model::Call::SetCooperativeLevel), 0u);
}

TEST_F(DInputTest, SelectDIDeviceMovesTheDeviceWithThatGuid)
{
    attachKeyboard(1);
    attachPad(2);
    ASSERT_TRUE(dInput.init(instance));
    EXPECT_TRUE(dInput.selectDIDevice(model::testGuid(2)));
    EXPECT_FALSE(dInput.selectDIDevice(model::testGuid(2)));
    EXPECT_EQ(guids(dInput.selectedDevices()), std::vector<GUID>{model::testGuid(2)});
    EXPECT_NE(dInput.getDIDevicePointer(model::testGuid(1)), nullptr);
    EXPECT_NE(dInput.getDIDevicePointer(model::testGuid(2)), nullptr);
    EXPECT_EQ(dInput.getDIDevicePointer(model::testGuid(9)), nullptr);
}

TEST_F(DInputTest, CloseUnacquiresEverySelectedDevice)
{
    model::Device& keyboard = attachKeyboard(1);
    model::Device& pad = attachPad(2);
    ASSERT_TRUE(dInput.init(instance));
    dInput.selectAllDIDevice();
    ASSERT_TRUE(dInput.open(window));
    keyboard.clearCalls();
    pad.clearCalls();
    EXPECT_TRUE(dInput.close());
    EXPECT_EQ(keyboard.calls(model::Call::Unacquire), 1u);
    EXPECT_EQ(pad.calls(model::Call::Unacquire), 1u);
}

TEST_F(DInputTest, DestructionReleasesEveryDirectInputObject)
{
    attachKeyboard(1);
    attachPad(2, true);
    {
        DInput other;
        ASSERT_TRUE(other.init(instance));
        DIDevice* pad = other.getDIDevicePointer(model::testGuid(2));
        ASSERT_TRUE(pad->setSmallVibrationType(GUID_Sine));
        ASSERT_TRUE(pad->setLargeVibrationType(GUID_Square));
        EXPECT_EQ(machine().input.liveObjects(), 5);
    }
    EXPECT_EQ(machine().input.liveObjects(), 0);
}

}  // namespace
