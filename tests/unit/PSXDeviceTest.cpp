#include "PSXDevice.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"

#include "PadExchange.h"
#include "ScriptedInputSource.h"
#include "SimTest.h"

#include <list>
#include <vector>

namespace {

class DummyPSXDeviceTest : public SimTest {
protected:
    DummyPSXDevice dummy;
    GUID anyDevice{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
};

TEST_F(DummyPSXDeviceTest, ReportsNothingPressedAndSticksAtZero)
{
    EXPECT_EQ(hex({dummy.getButtonData1(), dummy.getButtonData2(), dummy.getRightStickX(), dummy.getRightStickY(),
                   dummy.getLeftStickX(), dummy.getLeftStickY()}),
              "FF FF 00 00 00 00");
    EXPECT_FALSE(dummy.isModeChange());
}

TEST_F(DummyPSXDeviceTest, LifecycleOperationsSucceed)
{
    HINSTANCE instance = nullptr;
    EXPECT_TRUE(dummy.init(instance));
    EXPECT_TRUE(dummy.open(nullptr));
    EXPECT_TRUE(dummy.Poll());
    EXPECT_TRUE(dummy.close());
    EXPECT_TRUE(dummy.initConfig(instance, nullptr));
    EXPECT_TRUE(dummy.termConfig());
}

TEST_F(DummyPSXDeviceTest, AcceptsNoBindingsEffectsOrCaptures)
{
    DeviceKeyConfig entry{KeyConfigTag, anyDevice, {{0x10, 0}}};
    VibrationConfig effects{anyDevice, anyDevice, anyDevice, "pad"};
    KeyConfig captured{};
    EXPECT_FALSE(dummy.addKeyConfig(3, entry));
    EXPECT_FALSE(dummy.addSmallVibrationConfig(effects));
    EXPECT_FALSE(dummy.addLargeVibrationConfig(effects));
    EXPECT_FALSE(dummy.PollKeyConfigInit());
    EXPECT_FALSE(dummy.PollKeyConfigTerm());
    EXPECT_EQ(dummy.PollKeyConfigButton(captured), -1);
    EXPECT_EQ(dummy.PollKeyConfigAxis(captured), -1);
    EXPECT_EQ(dummy.PollKeyConfig(PSXDevice::CaptureButton, captured), -1);
    EXPECT_EQ(dummy.PollKeyConfig(PSXDevice::CaptureAxis, captured), -1);
}

TEST_F(DummyPSXDeviceTest, ListsNoDevicesAndLeavesTheCallersListsAlone)
{
    std::vector<VibrationConfig> effects{{anyDevice, anyDevice, anyDevice, "kept"}};
    std::vector<DIAxisData> axisVector{{anyDevice, 100, 9000, "kept"}};
    std::list<DIAxisData> axisList{{anyDevice, 100, 9000, "kept"}};
    EXPECT_FALSE(dummy.getVibrationConfigVector(effects));
    EXPECT_FALSE(dummy.getDIAxisDataVector(axisVector));
    EXPECT_FALSE(dummy.getDIAxisDataList(axisList));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_STREQ(effects[0].name, "kept");
    ASSERT_EQ(axisVector.size(), 1u);
    EXPECT_EQ(axisVector[0].deadzone, 100u);
    ASSERT_EQ(axisList.size(), 1u);
    EXPECT_EQ(axisList.front().saturation, 9000u);
}

TEST_F(DummyPSXDeviceTest, CountsEveryDeviceAsPresentButNamesNone)
{
    GUID other{};
    EXPECT_TRUE(dummy.isDevice(anyDevice));
    EXPECT_TRUE(dummy.isDevice(other));
    EXPECT_STREQ(dummy.getDeviceName(anyDevice), "");
    EXPECT_EQ(dummy.getObjectName(anyDevice, 0x10, 0), "");
}

TEST_F(DummyPSXDeviceTest, ControllersFedByItReportNothingPressed)
{
    DigitalPad digital;
    digital.setDevice(&dummy);
    EXPECT_EQ(runExchange(digital, ReadExchange), "FF 41 5A FF FF FF FF FF FF");
    AnalogPad analog;
    analog.setDevice(&dummy);
    EXPECT_EQ(runExchange(analog, ReadExchange), "FF 73 5A FF FF 00 00 00 00");
}

using PollKeyConfigTest = SimTest;

TEST_F(PollKeyConfigTest, KindChoosesTheCaptureAndAnUnknownKindFails)
{
    ScriptedInputSource source;
    source.buttonCaptureResult = 1;
    source.axisCaptureResult = 0;
    KeyConfig captured{};
    EXPECT_EQ(source.PollKeyConfig(PSXDevice::CaptureButton, captured), 1);
    EXPECT_EQ(source.PollKeyConfig(PSXDevice::CaptureAxis, captured), 0);
    for (int kind : {2, -1, 100}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(source.PollKeyConfig(kind, captured), -1);
    }
}

}  // namespace
