#include "Config/Config.h"

#include "FakePSXDevice.h"
#include "GoldenSettings.h"
#include "MemoryConfig.h"
#include "SimTest.h"
#include "StoredRecords.h"
#include "StoredValueNames.h"

#include <vector>

namespace {

const GUID Keyboard = filledGuid(0x11);
const GUID Joypad = filledGuid(0x22);
const GUID Wheel = filledGuid(0x33);
const GUID Unplugged = filledGuid(0x44);

class ConfigTest : public SimTest {
protected:
    MemoryConfig config;
    FakePSXDevice device;
};

TEST_F(ConfigTest, LoadFromAStoreThatCannotBeOpenedReadsNothing)
{
    config.opens = false;
    config.store.dwords["P1PadType"] = 4;
    EXPECT_FALSE(config.load());
    EXPECT_EQ(config.reads, 0);
    EXPECT_EQ(config.terms, 0);
    EXPECT_EQ(config.getPadType(0), PSX::DigitalPad);
}

TEST_F(ConfigTest, LoadReadsEveryValueButVersionAndCloses)
{
    EXPECT_TRUE(config.load());
    EXPECT_EQ(config.reads, static_cast<int>(StoredValueCount) - 1);
    EXPECT_EQ(config.terms, 1);
}

// A start reads the values of a multitap's slots only for a port with the
// multitap plugged in: 72 values for each of the three slots.
TEST_F(ConfigTest, LoadPlayedReadsTheSlotsOfAPortWithItsMultitapOnly)
{
    const int everyValue = static_cast<int>(StoredValueCount) - 1;
    config.store.dwords["P2BPadType"] = PSX::Dualshock;
    config.ports[0].controller(1).padType = PSX::Mouse;
    EXPECT_TRUE(config.loadPlayed());
    EXPECT_EQ(config.reads, everyValue - 2 * 3 * 72);
    EXPECT_EQ(config.ports[0].controller(1).padType, PSX::DigitalPad) << "left at its default";
    EXPECT_EQ(config.ports[1].controller(1).padType, PSX::DigitalPad);

    config.store.dwords["P2Multitap"] = 1;
    config.reads = 0;
    EXPECT_TRUE(config.loadPlayed());
    EXPECT_EQ(config.reads, everyValue - 3 * 72);
    EXPECT_EQ(config.ports[1].controller(1).padType, PSX::Dualshock);
    EXPECT_EQ(config.terms, 2);
}

TEST_F(ConfigTest, PadTypeOfAPortThatDoesNotExistIsOutsideTheEnumeration)
{
    config.store.dwords["P2PadType"] = PSX::Dualshock;
    config.load();
    EXPECT_EQ(config.getPadType(1), PSX::Dualshock);
    for (int port : {-1, 2}) {
        const int type = config.getPadType(port);
        EXPECT_TRUE(type < PSX::PSXLPT || type > PSX::Dualshock) << port;
    }
}

TEST_F(ConfigTest, RepeatedRecordLoadsOneBinding)
{
    config.store.binaries["P1Normal04"] = keyRecord(Keyboard, 0xC8) + keyRecord(Keyboard, 0xC8);
    config.load();
    const auto& list = *config.ports[0].controller().getKeyConfigList(PadConfigType::Normal, 4);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].keyDataList.size(), 1u);
}

TEST_F(ConfigTest, LoadingAddsToWhatIsHeld)
{
    config.ports[0].controller().addKeyConfig(PadConfigType::Normal, 4, KeyConfig{KeyConfigTag, Joypad, {48, 0}});
    config.vdiad.push_back(DIAxisData{Joypad, 1, 2, ""});
    config.store.binaries["P1Normal04"] = keyRecord(Keyboard, 0xC8);
    config.store.binaries["DIAxisDeadzone&Saturation"] = axisRecord(Joypad, 1, 2);
    config.load();
    EXPECT_EQ(config.ports[0].controller().getKeyConfigList(PadConfigType::Normal, 4)->size(), 2u);
    EXPECT_EQ(config.vdiad.size(), 2u);
}

TEST_F(ConfigTest, SavedValuesStopAtTheLargestBinaryValue)
{
    for (int i = 0; i < 680; ++i)
        config.vdiad.push_back(DIAxisData{filledGuid(static_cast<BYTE>(i)), 500, 9500, ""});
    config.saveAll();
    EXPECT_EQ(config.store.binaries["DIAxisDeadzone&Saturation"].size(), 679u * 24u);
}

TEST_F(ConfigTest, AxisSettingsFollowThePresentGameControllers)
{
    config.vdiad = {DIAxisData{Unplugged, 1, 2, ""}, DIAxisData{Joypad, 1200, 8800, ""},
                    DIAxisData{Joypad, 7, 7, ""}};
    device.gameControllers = {DIAxisData{Wheel, 0, 0, "Wheel"}, DIAxisData{Joypad, 0, 0, "Joypad"}};
    config.setDIAxisDefaultValue(device);

    ASSERT_EQ(config.vdiad.size(), 2u);
    EXPECT_EQ(config.vdiad[0].guid, Wheel);
    EXPECT_EQ(config.vdiad[0].deadzone, 500u);
    EXPECT_EQ(config.vdiad[0].saturation, 9500u);
    EXPECT_STREQ(config.vdiad[0].name, "Wheel");
    EXPECT_EQ(config.vdiad[1].guid, Joypad);
    EXPECT_EQ(config.vdiad[1].deadzone, 1200u);
    EXPECT_EQ(config.vdiad[1].saturation, 8800u);
    EXPECT_STREQ(config.vdiad[1].name, "Joypad");
}

TEST_F(ConfigTest, EffectSettingsAreCompletedFromTheForceFeedbackDevices)
{
    config.ports[1].controller().addVibrationConfig(VibrationConfig{Joypad, GUID_Sine, GUID_Square, ""});
    device.forceFeedbackDevices = {VibrationConfig{Joypad, GUID_ConstantForce, GUID_ConstantForce, "Joypad"},
                                   VibrationConfig{Wheel, GUID_Triangle, GUID_NULL, "Wheel"}};
    config.setDIFFBDefaultValue(device);

    const auto& first = config.ports[0].controller().vVibrationConfig;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].smallGuid, GUID_ConstantForce);
    EXPECT_EQ(first[1].guid, Wheel);

    const auto& second = config.ports[1].controller().vVibrationConfig;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].smallGuid, GUID_Sine);
    EXPECT_EQ(second[0].largeGuid, GUID_Square);
    EXPECT_STREQ(second[0].name, "Joypad");
    EXPECT_EQ(second[1].smallGuid, GUID_Triangle);
    EXPECT_STREQ(second[1].name, "Wheel");
}

TEST_F(ConfigTest, SettingsOfAbsentDevicesAreSetAsideAndSavedAfterTheOthers)
{
    config.ports[0].controller().addKeyConfig(PadConfigType::Normal, 5, KeyConfig{KeyConfigTag, Unplugged, {3, 0}});
    config.ports[0].controller().addKeyConfig(PadConfigType::Normal, 5, KeyConfig{KeyConfigTag, Keyboard, {4, 0}});
    config.ports[1].controller().addVibrationConfig(VibrationConfig{Unplugged, GUID_Sine, GUID_Sine, ""});
    config.vdiad = {DIAxisData{Unplugged, 1, 2, ""}, DIAxisData{Joypad, 3, 4, ""}, DIAxisData{Unplugged, 5, 6, ""}};
    device.present = {Keyboard, Joypad};
    config.setAsideNotFoundConfig(device);

    const auto& list = *config.ports[0].controller().getKeyConfigList(PadConfigType::Normal, 5);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].guid, Keyboard);
    EXPECT_TRUE(config.ports[1].controller().vVibrationConfig.empty());
    ASSERT_EQ(config.vdiad.size(), 1u);
    EXPECT_EQ(config.vdiad[0].guid, Joypad);

    const StoredSettings saved = storedSettings(config);
    EXPECT_EQ(saved.binaries.at("P1Normal05"), keyRecord(Keyboard, 4) + keyRecord(Unplugged, 3));
    EXPECT_EQ(saved.binaries.at("P2DIFFB"), effectRecord(Unplugged, GUID_Sine, GUID_Sine));
    EXPECT_EQ(saved.binaries.at("DIAxisDeadzone&Saturation"),
              axisRecord(Joypad, 3, 4) + axisRecord(Unplugged, 1, 2) + axisRecord(Unplugged, 5, 6));

    // Loading again starts over: nothing stays set aside.
    config.loadAll();
    EXPECT_TRUE(config.absentDIAxisData.empty());
    EXPECT_TRUE(config.ports[1].controller().absentVibrationConfig.empty());
}

TEST_F(ConfigTest, SetDeviceKeepsAReferenceOnly)
{
    EXPECT_EQ(config.mdevice, nullptr);
    config.setDevice(&device);
    EXPECT_EQ(config.mdevice, &device);
}

}  // namespace
