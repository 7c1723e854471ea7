#include "Config/PSXPort.h"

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

std::vector<std::pair<BYTE, DWORD>> flatBindings(PSXPort& port, PadConfigType type, int id)
{
    return flat(*port.getKeyConfigList(type, id));
}

using Flat = std::vector<std::pair<BYTE, DWORD>>;

class PSXPortTest : public SimTest {
protected:
    PSXPort port;
};

TEST_F(PSXPortTest, NewPortIsADigitalPadWithDefaultWiringAndNoBindings)
{
    EXPECT_EQ(port.padType, PSX::DigitalPad);
    EXPECT_EQ(port.lptConfigData.port, 0x378);
    EXPECT_EQ(port.lptConfigData.dat, 10u);
    EXPECT_EQ(port.lptConfigData.cmd, 2u);
    EXPECT_EQ(port.lptConfigData.sel, 3u);
    EXPECT_EQ(port.lptConfigData.clk, 4u);
    EXPECT_EQ(port.lptConfigData.ack, 12u);
    EXPECT_EQ(port.lptConfigData.wait, 4u);
    ASSERT_EQ(port.keyConfigSets.size(), 2u);
    for (const KeyConfigSet& set : port.keyConfigSets) {
        for (const auto& list : set)
            EXPECT_TRUE(list.empty());
    }
    EXPECT_TRUE(port.vVibrationConfig.empty());
}

TEST_F(PSXPortTest, SettersStoreOnlyAcceptedValues)
{
    struct Case {
        const char* what;
        bool (PSXPort::*set)(DWORD);
        DWORD LPTConfigData::*field;
        DWORD value;
        bool accepted;
    };
    const Case cases[] = {
        {"DAT 1", &PSXPort::setDAT, &LPTConfigData::dat, 1, true},
        {"DAT 36", &PSXPort::setDAT, &LPTConfigData::dat, 36, true},
        {"DAT 0", &PSXPort::setDAT, &LPTConfigData::dat, 0, false},
        {"DAT 37", &PSXPort::setDAT, &LPTConfigData::dat, 37, false},
        {"SEL 36", &PSXPort::setSEL, &LPTConfigData::sel, 36, true},
        {"SEL 0", &PSXPort::setSEL, &LPTConfigData::sel, 0, false},
        {"ACK 15", &PSXPort::setACK, &LPTConfigData::ack, 15, true},
        {"ACK 0xFFFFFFFF", &PSXPort::setACK, &LPTConfigData::ack, 0xFFFFFFFF, false},
        {"Wait 0", &PSXPort::setWait, &LPTConfigData::wait, 0, true},
        {"Wait 100", &PSXPort::setWait, &LPTConfigData::wait, 100, true},
        {"Wait 101", &PSXPort::setWait, &LPTConfigData::wait, 101, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PSXPort fresh;
        const DWORD before = fresh.lptConfigData.*c.field;
        EXPECT_EQ((fresh.*c.set)(c.value), c.accepted);
        EXPECT_EQ(fresh.lptConfigData.*c.field, c.accepted ? c.value : before);
    }

    for (WORD base : {0x378, 0x278, 0x3BC, 0x2BC, 0x140}) {
        PSXPort fresh;
        EXPECT_TRUE(fresh.setPort(base));
        EXPECT_EQ(fresh.lptConfigData.port, base);
    }
    for (WORD base : {0x3BD, 0x0, 0x379}) {
        PSXPort fresh;
        EXPECT_FALSE(fresh.setPort(base));
        EXPECT_EQ(fresh.lptConfigData.port, 0x378);
    }
}

TEST_F(PSXPortTest, SameBindingTwiceIsStoredOnce)
{
    EXPECT_TRUE(port.addKeyConfig(Normal, 4, binding(DeviceA, 0x1E)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 4, binding(DeviceA, 0x1E)));
    EXPECT_EQ(flatBindings(port, Normal, 4), (Flat{{0xA1, 0x1E}}));
    // The other half of an axis is another binding.
    EXPECT_TRUE(port.addKeyConfig(Normal, 4, binding(DeviceA, 0x1E, 1)));
}

TEST_F(PSXPortTest, BindingsAreGroupedByDeviceInFirstBindingOrder)
{
    ASSERT_TRUE(port.addKeyConfig(Normal, 7, binding(DeviceA, 1)));
    ASSERT_TRUE(port.addKeyConfig(Normal, 7, binding(DeviceB, 2)));
    ASSERT_TRUE(port.addKeyConfig(Normal, 7, binding(DeviceA, 3)));

    ASSERT_EQ(port.getKeyConfigList(Normal, 7)->size(), 2u);
    EXPECT_EQ(flatBindings(port, Normal, 7), (Flat{{0xA1, 1}, {0xA1, 3}, {0xB2, 2}}));
}

TEST_F(PSXPortTest, EraseAddressesBindingsByFlatIndex)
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
        PSXPort fresh;
        fresh.addKeyConfig(Normal, 7, binding(DeviceA, 1));
        fresh.addKeyConfig(Normal, 7, binding(DeviceB, 2));
        fresh.addKeyConfig(Normal, 7, binding(DeviceA, 3));
        EXPECT_EQ(fresh.eraseKeyConfig(Normal, 7, c.index), c.erased);
        EXPECT_EQ(flatBindings(fresh, Normal, 7), c.left);
        EXPECT_EQ(fresh.getKeyConfigList(Normal, 7)->size(), c.devices);
    }
}

TEST_F(PSXPortTest, OneDeviceReachesTheLimitAndNoFurther)
{
    for (DWORD i = 0; i < 40; ++i)
        ASSERT_TRUE(port.addKeyConfig(Normal, 12, binding(DeviceA, i)));
    EXPECT_TRUE(port.addKeyConfig(Normal, 12, binding(DeviceA, 40)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 12, binding(DeviceA, 41)));
    EXPECT_EQ(flatBindings(port, Normal, 12).size(), 41u);
}

TEST_F(PSXPortTest, LimitCountsEveryDeviceOfTheIdentifier)
{
    for (DWORD i = 0; i < 40; ++i)
        ASSERT_TRUE(port.addKeyConfig(Normal, 12, binding(DeviceA, i)));
    EXPECT_TRUE(port.addKeyConfig(Normal, 12, binding(DeviceB, 0)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 12, binding(DeviceB, 1)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 12, binding(DeviceC, 0)));
    EXPECT_EQ(flatBindings(port, Normal, 12).size(), 41u);
    // Other identifiers and the other set have their own count.
    EXPECT_TRUE(port.addKeyConfig(Normal, 13, binding(DeviceB, 1)));
    EXPECT_TRUE(port.addKeyConfig(MouseSet, 12, binding(DeviceB, 1)));
}

TEST_F(PSXPortTest, LimitCountsEveryDeviceWhateverTheirOrder)
{
    // The first device's entry stays first in the list while the others fill it.
    ASSERT_TRUE(port.addKeyConfig(Normal, 12, binding(DeviceA, 0)));
    for (DWORD i = 0; i < 40; ++i)
        ASSERT_TRUE(port.addKeyConfig(Normal, 12, binding(DeviceB, i)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 12, binding(DeviceA, 1)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 12, binding(DeviceB, 40)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 12, binding(DeviceC, 0)));
    EXPECT_EQ(flatBindings(port, Normal, 12).size(), PSXPort::KeyConfigLimit);
    // Removing one makes room for one, from any device.
    ASSERT_TRUE(port.eraseKeyConfig(Normal, 12, 5));
    EXPECT_TRUE(port.addKeyConfig(Normal, 12, binding(DeviceC, 0)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 12, binding(DeviceA, 1)));
}

TEST_F(PSXPortTest, KindsOfOneDeviceAreSeparateEntries)
{
    EXPECT_TRUE(port.addKeyConfig(Normal, 0, binding(DeviceA, 5, 0, KeyConfigTag)));
    EXPECT_TRUE(port.addKeyConfig(Normal, 0, binding(DeviceA, 5, 0, 0x12345678)));
    const auto& list = *port.getKeyConfigList(Normal, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, KeyConfigTag);
    EXPECT_EQ(list[1].kind, 0x12345678u);
}

TEST_F(PSXPortTest, TheTwoSetsAreSeparate)
{
    EXPECT_TRUE(port.addKeyConfig(MouseSet, 11, binding(DeviceA, 12)));
    EXPECT_TRUE(port.getKeyConfigList(Normal, 11)->empty());
    EXPECT_EQ(flatBindings(port, MouseSet, 11), (Flat{{0xA1, 12}}));
    EXPECT_EQ(port.getKeyConfigSet(MouseSet), &port.keyConfigSets[1]);
}

TEST_F(PSXPortTest, UnknownSetOrIdentifierFindsNoList)
{
    const PadConfigType noSet = static_cast<PadConfigType>(2);
    EXPECT_EQ(port.getKeyConfigSet(noSet), nullptr);
    EXPECT_EQ(port.getKeyConfigSet(static_cast<PadConfigType>(-1)), nullptr);
    EXPECT_EQ(port.getKeyConfigList(Normal, 21), nullptr);
    EXPECT_EQ(port.getKeyConfigList(Normal, -1), nullptr);
    EXPECT_FALSE(port.addKeyConfig(noSet, 0, binding(DeviceA, 1)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 21, binding(DeviceA, 1)));
    EXPECT_FALSE(port.eraseKeyConfig(noSet, 0, 0));
    EXPECT_FALSE(port.eraseKeyConfig(Normal, 21, 0));
}

TEST_F(PSXPortTest, EffectSettingOfAListedDeviceReplacesItsEntryInPlace)
{
    port.addVibrationConfig(effects(DeviceA, GUID_Sine, GUID_Square, "A"));
    port.addVibrationConfig(effects(DeviceB, GUID_Sine, GUID_Square, "B"));
    port.addVibrationConfig(effects(DeviceA, GUID_Triangle, GUID_NULL, "A2"));

    ASSERT_EQ(port.vVibrationConfig.size(), 2u);
    EXPECT_EQ(port.getSmallVibrationType(0), VibrationTriangle);
    EXPECT_EQ(port.getLargeVibrationType(0), VibrationNone);
    EXPECT_STREQ(port.getVibrationName(0), "A2");
    EXPECT_STREQ(port.getVibrationName(1), "B");
}

TEST_F(PSXPortTest, ErasingAnEffectSettingMovesLaterOnesUp)
{
    port.addVibrationConfig(effects(DeviceA, GUID_Sine, GUID_Sine));
    port.addVibrationConfig(effects(DeviceB, GUID_Sine, GUID_Sine));
    port.addVibrationConfig(effects(DeviceC, GUID_Sine, GUID_Sine));
    port.eraseVibrationConfig(1);
    port.eraseVibrationConfig(5);
    ASSERT_EQ(port.vVibrationConfig.size(), 2u);
    EXPECT_EQ(port.getVibrationConfig(1)->guid, DeviceC);
    EXPECT_EQ(port.getVibrationConfig(2), nullptr);
}

TEST_F(PSXPortTest, EffectKindsConvertBothWays)
{
    const GUID* const kinds[] = {&GUID_NULL,     &GUID_ConstantForce, &GUID_Square,      &GUID_Sine,
                                 &GUID_Triangle, &GUID_SawtoothUp,    &GUID_SawtoothDown};
    port.addVibrationConfig(effects(DeviceA, GUID_NULL, GUID_NULL));
    for (int type = 0; type < VibrationTypeCount; ++type) {
        SCOPED_TRACE(type);
        port.setSmallVibrationType(0, static_cast<VibrationType>(type));
        port.setLargeVibrationType(0, static_cast<VibrationType>(VibrationTypeCount - 1 - type));
        EXPECT_EQ(port.getVibrationConfig(0)->smallGuid, *kinds[type]);
        EXPECT_EQ(port.getSmallVibrationType(0), type);
        EXPECT_EQ(port.getLargeVibrationType(0), VibrationTypeCount - 1 - type);
    }

    port.setSmallVibrationType(0, static_cast<VibrationType>(7));
    EXPECT_EQ(port.getVibrationConfig(0)->smallGuid, GUID_NULL);
    port.addVibrationConfig(effects(DeviceA, GUID_RampForce, DeviceB));
    EXPECT_EQ(port.getSmallVibrationType(0), -1);
    EXPECT_EQ(port.getLargeVibrationType(0), -1);
}

TEST_F(PSXPortTest, EffectOperationsPastTheEndChangeNothing)
{
    port.addVibrationConfig(effects(DeviceA, GUID_Sine, GUID_Square, "A"));
    EXPECT_EQ(port.getSmallVibrationType(1), -1);
    EXPECT_EQ(port.getLargeVibrationType(static_cast<size_t>(-1)), -1);
    EXPECT_EQ(port.getVibrationName(1), nullptr);
    port.setSmallVibrationType(1, VibrationTriangle);
    port.setLargeVibrationType(1, VibrationTriangle);
    port.setVibrationName(1, "other");
    ASSERT_EQ(port.vVibrationConfig.size(), 1u);
    EXPECT_EQ(port.getSmallVibrationType(0), VibrationSine);
    EXPECT_EQ(port.getLargeVibrationType(0), VibrationSquare);
    EXPECT_STREQ(port.getVibrationName(0), "A");
}

TEST_F(PSXPortTest, AbsentDevicesBindingsAndEffectSettingsAreSetAside)
{
    port.addKeyConfig(Normal, 4, binding(DeviceB, 1));
    port.addKeyConfig(Normal, 4, binding(DeviceA, 2));
    port.addKeyConfig(Normal, 4, binding(DeviceC, 3));
    port.addKeyConfig(MouseSet, 17, binding(DeviceB, 0));
    port.addVibrationConfig(effects(DeviceB, GUID_Sine, GUID_Sine));
    port.addVibrationConfig(effects(DeviceC, GUID_Sine, GUID_Sine));
    port.addVibrationConfig(effects(DeviceA, GUID_Sine, GUID_Sine));
    port.addVibrationConfig(effects(DeviceB, GUID_Sine, GUID_Sine));

    FakePSXDevice device;
    device.present = {DeviceA};
    port.setAsideNotFoundConfig(device);

    EXPECT_EQ(flatBindings(port, Normal, 4), (Flat{{0xA1, 2}}));
    EXPECT_TRUE(port.getKeyConfigList(MouseSet, 17)->empty());
    ASSERT_EQ(port.vVibrationConfig.size(), 1u);
    EXPECT_EQ(port.vVibrationConfig[0].guid, DeviceA);

    EXPECT_EQ(flat(*port.getAbsentKeyConfigList(Normal, 4)), (Flat{{0xB2, 1}, {0xC3, 3}}));
    EXPECT_EQ(flat(*port.getAbsentKeyConfigList(MouseSet, 17)), (Flat{{0xB2, 0}}));
    ASSERT_EQ(port.absentVibrationConfig.size(), 2u);
    EXPECT_EQ(port.absentVibrationConfig[0].guid, DeviceB);
    EXPECT_EQ(port.absentVibrationConfig[1].guid, DeviceC);

    // The limit counts what was set aside: two more bindings of A reach it.
    for (DWORD n = 0; n < PSXPort::KeyConfigLimit - 3; ++n)
        ASSERT_TRUE(port.addKeyConfig(Normal, 4, binding(DeviceA, 100 + n)));
    EXPECT_FALSE(port.addKeyConfig(Normal, 4, binding(DeviceA, 99)));

    port.clearSetAside();
    EXPECT_TRUE(port.getAbsentKeyConfigList(Normal, 4)->empty());
    EXPECT_TRUE(port.absentVibrationConfig.empty());
    EXPECT_TRUE(port.addKeyConfig(Normal, 4, binding(DeviceA, 99)));
}

TEST_F(PSXPortTest, InputSourceWithoutDevicesKeepsEverything)
{
    port.addKeyConfig(Normal, 4, binding(DeviceB, 1));
    port.addVibrationConfig(effects(DeviceC, GUID_Sine, GUID_Sine));
    DummyPSXDevice dummy;
    port.setAsideNotFoundConfig(dummy);
    EXPECT_EQ(flatBindings(port, Normal, 4).size(), 1u);
    EXPECT_EQ(port.vVibrationConfig.size(), 1u);
}

}  // namespace
