#include "Config/ControllerSettings.h"

#include "FakePSXDevice.h"
#include "SimTest.h"

#include <vector>

namespace {

constexpr PadConfigType Normal = PadConfigType::Normal;
constexpr PadConfigType MouseSet = PadConfigType::Mouse;

const GUID DeviceA = filledGuid(0xA1);
const GUID DeviceB = filledGuid(0xB2);
const GUID DeviceC = filledGuid(0xC3);

KeyConfig binding(const GUID& device, DWORD dwOfs, LONG dwInfo = 0, DWORD kind = KeyConfigTag)
{
    return KeyConfig{kind, device, PSX::KeyData{dwOfs, dwInfo}};
}

VibrationConfig effects(const GUID& device, const GUID& smallEffect, const GUID& largeEffect, const char* name = "")
{
    return VibrationConfig{device, smallEffect, largeEffect, name};
}

// The bindings of one identifier as (device, dwOfs) pairs in flat-index order.
std::vector<std::pair<BYTE, DWORD>> flat(const std::vector<DeviceKeyConfig>& list)
{
    std::vector<std::pair<BYTE, DWORD>> flat;
    for (const DeviceKeyConfig& entry : list) {
        for (const PSX::KeyData& keyData : entry.keyDataList)
            flat.emplace_back(entry.guid.Data4[0], keyData.dwOfs);
    }
    return flat;
}

std::vector<std::pair<BYTE, DWORD>> flatBindings(ControllerSettings& controller, PadConfigType type, int id)
{
    return flat(*controller.getKeyConfigList(type, id));
}

using Flat = std::vector<std::pair<BYTE, DWORD>>;

class ControllerSettingsTest : public SimTest {
protected:
    ControllerSettings controller;
};

TEST_F(ControllerSettingsTest, SameBindingTwiceIsStoredOnce)
{
    EXPECT_TRUE(controller.addKeyConfig(Normal, 4, binding(DeviceA, 0x1E)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 4, binding(DeviceA, 0x1E)));
    EXPECT_EQ(flatBindings(controller, Normal, 4), (Flat{{0xA1, 0x1E}}));
    // The other half of an axis is another binding.
    EXPECT_TRUE(controller.addKeyConfig(Normal, 4, binding(DeviceA, 0x1E, 1)));
}

TEST_F(ControllerSettingsTest, BindingsAreGroupedByDeviceInFirstBindingOrder)
{
    ASSERT_TRUE(controller.addKeyConfig(Normal, 7, binding(DeviceA, 1)));
    ASSERT_TRUE(controller.addKeyConfig(Normal, 7, binding(DeviceB, 2)));
    ASSERT_TRUE(controller.addKeyConfig(Normal, 7, binding(DeviceA, 3)));

    ASSERT_EQ(controller.getKeyConfigList(Normal, 7)->size(), 2u);
    EXPECT_EQ(flatBindings(controller, Normal, 7), (Flat{{0xA1, 1}, {0xA1, 3}, {0xB2, 2}}));
}

TEST_F(ControllerSettingsTest, EraseAddressesBindingsByFlatIndex)
{
    struct Case {
        size_t index;
        bool erased;
        Flat left;
        size_t devices;
    };
    const Case cases[] = {
        {2, true, {{0xA1, 1}, {0xA1, 3}}, 1},  // B's only binding takes its entry along
        {0, true, {{0xA1, 3}, {0xB2, 2}}, 2},
        {1, true, {{0xA1, 1}, {0xB2, 2}}, 2},
        {3, false, {{0xA1, 1}, {0xA1, 3}, {0xB2, 2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ControllerSettings fresh;
        fresh.addKeyConfig(Normal, 7, binding(DeviceA, 1));
        fresh.addKeyConfig(Normal, 7, binding(DeviceB, 2));
        fresh.addKeyConfig(Normal, 7, binding(DeviceA, 3));
        EXPECT_EQ(fresh.eraseKeyConfig(Normal, 7, c.index), c.erased);
        EXPECT_EQ(flatBindings(fresh, Normal, 7), c.left);
        EXPECT_EQ(fresh.getKeyConfigList(Normal, 7)->size(), c.devices);
    }
}

TEST_F(ControllerSettingsTest, OneDeviceReachesTheLimitAndNoFurther)
{
    for (DWORD i = 0; i < 40; ++i)
        ASSERT_TRUE(controller.addKeyConfig(Normal, 12, binding(DeviceA, i)));
    EXPECT_TRUE(controller.addKeyConfig(Normal, 12, binding(DeviceA, 40)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 12, binding(DeviceA, 41)));
    EXPECT_EQ(flatBindings(controller, Normal, 12).size(), 41u);
}

TEST_F(ControllerSettingsTest, LimitCountsEveryDeviceOfTheIdentifier)
{
    for (DWORD i = 0; i < 40; ++i)
        ASSERT_TRUE(controller.addKeyConfig(Normal, 12, binding(DeviceA, i)));
    EXPECT_TRUE(controller.addKeyConfig(Normal, 12, binding(DeviceB, 0)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 12, binding(DeviceB, 1)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 12, binding(DeviceC, 0)));
    EXPECT_EQ(flatBindings(controller, Normal, 12).size(), 41u);
    // Other identifiers and the other set have their own count.
    EXPECT_TRUE(controller.addKeyConfig(Normal, 13, binding(DeviceB, 1)));
    EXPECT_TRUE(controller.addKeyConfig(MouseSet, 12, binding(DeviceB, 1)));
}

TEST_F(ControllerSettingsTest, LimitCountsEveryDeviceWhateverTheirOrder)
{
    // The first device's entry stays first in the list while the others fill it.
    ASSERT_TRUE(controller.addKeyConfig(Normal, 12, binding(DeviceA, 0)));
    for (DWORD i = 0; i < 40; ++i)
        ASSERT_TRUE(controller.addKeyConfig(Normal, 12, binding(DeviceB, i)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 12, binding(DeviceA, 1)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 12, binding(DeviceB, 40)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 12, binding(DeviceC, 0)));
    EXPECT_EQ(flatBindings(controller, Normal, 12).size(), ControllerSettings::KeyConfigLimit);
    // Removing one makes room for one, from any device.
    ASSERT_TRUE(controller.eraseKeyConfig(Normal, 12, 5));
    EXPECT_TRUE(controller.addKeyConfig(Normal, 12, binding(DeviceC, 0)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 12, binding(DeviceA, 1)));
}

TEST_F(ControllerSettingsTest, KindsOfOneDeviceAreSeparateEntries)
{
    EXPECT_TRUE(controller.addKeyConfig(Normal, 0, binding(DeviceA, 5, 0, KeyConfigTag)));
    EXPECT_TRUE(controller.addKeyConfig(Normal, 0, binding(DeviceA, 5, 0, 0x12345678)));
    const auto& list = *controller.getKeyConfigList(Normal, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, KeyConfigTag);
    EXPECT_EQ(list[1].kind, 0x12345678u);
}

TEST_F(ControllerSettingsTest, TheTwoSetsAreSeparate)
{
    EXPECT_TRUE(controller.addKeyConfig(MouseSet, 11, binding(DeviceA, 12)));
    EXPECT_TRUE(controller.getKeyConfigList(Normal, 11)->empty());
    EXPECT_EQ(flatBindings(controller, MouseSet, 11), (Flat{{0xA1, 12}}));
    EXPECT_EQ(controller.getKeyConfigSet(MouseSet), &controller.keyConfigSets[1]);
}

TEST_F(ControllerSettingsTest, UnknownSetOrIdentifierFindsNoList)
{
    const PadConfigType noSet = static_cast<PadConfigType>(2);
    EXPECT_EQ(controller.getKeyConfigSet(noSet), nullptr);
    EXPECT_EQ(controller.getKeyConfigSet(static_cast<PadConfigType>(-1)), nullptr);
    EXPECT_EQ(controller.getKeyConfigList(Normal, 29), nullptr);
    EXPECT_EQ(controller.getKeyConfigList(Normal, -1), nullptr);
    EXPECT_FALSE(controller.addKeyConfig(noSet, 0, binding(DeviceA, 1)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 29, binding(DeviceA, 1)));
    EXPECT_FALSE(controller.eraseKeyConfig(noSet, 0, 0));
    EXPECT_FALSE(controller.eraseKeyConfig(Normal, 29, 0));
}

TEST_F(ControllerSettingsTest, EffectSettingOfAListedDeviceReplacesItsEntryInPlace)
{
    controller.addVibrationConfig(effects(DeviceA, GUID_Sine, GUID_Square, "A"));
    controller.addVibrationConfig(effects(DeviceB, GUID_Sine, GUID_Square, "B"));
    controller.addVibrationConfig(effects(DeviceA, GUID_Triangle, GUID_NULL, "A2"));

    ASSERT_EQ(controller.vVibrationConfig.size(), 2u);
    EXPECT_EQ(controller.getSmallVibrationType(0), VibrationTriangle);
    EXPECT_EQ(controller.getLargeVibrationType(0), VibrationNone);
    EXPECT_STREQ(controller.getVibrationName(0), "A2");
    EXPECT_STREQ(controller.getVibrationName(1), "B");
}

TEST_F(ControllerSettingsTest, ErasingAnEffectSettingMovesLaterOnesUp)
{
    controller.addVibrationConfig(effects(DeviceA, GUID_Sine, GUID_Sine));
    controller.addVibrationConfig(effects(DeviceB, GUID_Sine, GUID_Sine));
    controller.addVibrationConfig(effects(DeviceC, GUID_Sine, GUID_Sine));
    controller.eraseVibrationConfig(1);
    controller.eraseVibrationConfig(5);
    ASSERT_EQ(controller.vVibrationConfig.size(), 2u);
    EXPECT_EQ(controller.getVibrationConfig(1)->guid, DeviceC);
    EXPECT_EQ(controller.getVibrationConfig(2), nullptr);
}

TEST_F(ControllerSettingsTest, EffectKindsConvertBothWays)
{
    const GUID* const kinds[] = {&GUID_NULL,     &GUID_ConstantForce, &GUID_Square,      &GUID_Sine,
                                 &GUID_Triangle, &GUID_SawtoothUp,    &GUID_SawtoothDown};
    controller.addVibrationConfig(effects(DeviceA, GUID_NULL, GUID_NULL));
    for (int type = 0; type < VibrationTypeCount; ++type) {
        SCOPED_TRACE(type);
        controller.setSmallVibrationType(0, static_cast<VibrationType>(type));
        controller.setLargeVibrationType(0, static_cast<VibrationType>(VibrationTypeCount - 1 - type));
        EXPECT_EQ(controller.getVibrationConfig(0)->smallGuid, *kinds[type]);
        EXPECT_EQ(controller.getSmallVibrationType(0), type);
        EXPECT_EQ(controller.getLargeVibrationType(0), VibrationTypeCount - 1 - type);
    }

    controller.setSmallVibrationType(0, static_cast<VibrationType>(7));
    EXPECT_EQ(controller.getVibrationConfig(0)->smallGuid, GUID_NULL);
    controller.addVibrationConfig(effects(DeviceA, GUID_RampForce, DeviceB));
    EXPECT_EQ(controller.getSmallVibrationType(0), -1);
    EXPECT_EQ(controller.getLargeVibrationType(0), -1);
}

TEST_F(ControllerSettingsTest, EffectOperationsPastTheEndChangeNothing)
{
    controller.addVibrationConfig(effects(DeviceA, GUID_Sine, GUID_Square, "A"));
    EXPECT_EQ(controller.getSmallVibrationType(1), -1);
    EXPECT_EQ(controller.getLargeVibrationType(static_cast<size_t>(-1)), -1);
    EXPECT_EQ(controller.getVibrationName(1), nullptr);
    controller.setSmallVibrationType(1, VibrationTriangle);
    controller.setLargeVibrationType(1, VibrationTriangle);
    controller.setVibrationName(1, "other");
    ASSERT_EQ(controller.vVibrationConfig.size(), 1u);
    EXPECT_EQ(controller.getSmallVibrationType(0), VibrationSine);
    EXPECT_EQ(controller.getLargeVibrationType(0), VibrationSquare);
    EXPECT_STREQ(controller.getVibrationName(0), "A");
}

TEST_F(ControllerSettingsTest, AbsentDevicesBindingsAndEffectSettingsAreSetAside)
{
    controller.addKeyConfig(Normal, 4, binding(DeviceB, 1));
    controller.addKeyConfig(Normal, 4, binding(DeviceA, 2));
    controller.addKeyConfig(Normal, 4, binding(DeviceC, 3));
    controller.addKeyConfig(MouseSet, 17, binding(DeviceB, 0));
    controller.addVibrationConfig(effects(DeviceB, GUID_Sine, GUID_Sine));
    controller.addVibrationConfig(effects(DeviceC, GUID_Sine, GUID_Sine));
    controller.addVibrationConfig(effects(DeviceA, GUID_Sine, GUID_Sine));
    controller.addVibrationConfig(effects(DeviceB, GUID_Sine, GUID_Sine));

    FakePSXDevice device;
    device.present = {DeviceA};
    controller.setAsideNotFoundConfig(device);

    EXPECT_EQ(flatBindings(controller, Normal, 4), (Flat{{0xA1, 2}}));
    EXPECT_TRUE(controller.getKeyConfigList(MouseSet, 17)->empty());
    ASSERT_EQ(controller.vVibrationConfig.size(), 1u);
    EXPECT_EQ(controller.vVibrationConfig[0].guid, DeviceA);

    EXPECT_EQ(flat(*controller.getAbsentKeyConfigList(Normal, 4)), (Flat{{0xB2, 1}, {0xC3, 3}}));
    EXPECT_EQ(flat(*controller.getAbsentKeyConfigList(MouseSet, 17)), (Flat{{0xB2, 0}}));
    ASSERT_EQ(controller.absentVibrationConfig.size(), 2u);
    EXPECT_EQ(controller.absentVibrationConfig[0].guid, DeviceB);
    EXPECT_EQ(controller.absentVibrationConfig[1].guid, DeviceC);

    // The limit counts what was set aside: two more bindings of A reach it.
    for (DWORD n = 0; n < ControllerSettings::KeyConfigLimit - 3; ++n)
        ASSERT_TRUE(controller.addKeyConfig(Normal, 4, binding(DeviceA, 100 + n)));
    EXPECT_FALSE(controller.addKeyConfig(Normal, 4, binding(DeviceA, 99)));

    controller.clearSetAside();
    EXPECT_TRUE(controller.getAbsentKeyConfigList(Normal, 4)->empty());
    EXPECT_TRUE(controller.absentVibrationConfig.empty());
    EXPECT_TRUE(controller.addKeyConfig(Normal, 4, binding(DeviceA, 99)));
}

TEST_F(ControllerSettingsTest, InputSourceWithoutDevicesKeepsEverything)
{
    controller.addKeyConfig(Normal, 4, binding(DeviceB, 1));
    controller.addVibrationConfig(effects(DeviceC, GUID_Sine, GUID_Sine));
    DummyPSXDevice dummy;
    controller.setAsideNotFoundConfig(dummy);
    EXPECT_EQ(flatBindings(controller, Normal, 4).size(), 1u);
    EXPECT_EQ(controller.vVibrationConfig.size(), 1u);
}

TEST_F(ControllerSettingsTest, BoundDevicesAreThoseOfTheSetTheKindPlaysOnce)
{
    controller.addKeyConfig(Normal, 4, binding(DeviceA, 1));
    controller.addKeyConfig(Normal, 5, binding(DeviceB, 2));
    controller.addKeyConfig(Normal, 6, binding(DeviceA, 3));
    controller.addKeyConfig(MouseSet, 11, binding(DeviceC, 0));
    struct Case {
        PSX::PadType padType;
        std::vector<GUID> devices;
    };
    const Case cases[] = {
        {PSX::Dualshock, {DeviceB, DeviceA}},
        {PSX::Mouse, {DeviceB, DeviceC}},
        {PSX::PSXLPT, {DeviceB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padType);
        controller.padType = c.padType;
        std::vector<GUID> devices = {DeviceB};
        controller.addBoundDevices(devices);
        EXPECT_EQ(devices, c.devices);
    }
}

}  // namespace
