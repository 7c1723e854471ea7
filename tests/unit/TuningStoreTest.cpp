// What a player tuned, stored per controller as 32-bit values after the
// controller's prefix, and the stick keys as binding values 21 to 28.
#include "Config/TuningValues.h"

#include "MemoryConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ControllerTuning everythingTuned()
{
    ControllerTuning tuning;
    tuning.startDigital = true;
    tuning.stickDrivesDpad = true;
    tuning.modeHold = 750;
    tuning.sticks[ControllerTuning::LeftStick] = StickTuning{12, 34, 133, true, false, true};
    tuning.sticks[ControllerTuning::RightStick] = StickTuning{100, 0, 50, false, true, false};
    tuning.turboButtons = (1u << 14) | (1u << 3);
    tuning.turboRate = 30;
    tuning.motors = MotorTuning{0, 200, true};
    return tuning;
}

// The names and values written, as a user finds them in the store.
TEST(TuningStoreTest, EverySettingIsAValueNamedAfterTheController)
{
    MemoryConfig config;
    config.ports[1].controller().tuning = everythingTuned();
    ASSERT_TRUE(config.saveAll());
    const std::map<std::string, DWORD> expected = {
        {"P2StartMode", 1},       {"P2StickDPad", 1},        {"P2ModeHold", 750},        {"P2StickLDeadZone", 12},
        {"P2StickLAntiDeadZone", 34}, {"P2StickLScale", 133}, {"P2StickLSquare", 1},     {"P2StickLInvertX", 0},
        {"P2StickLInvertY", 1},   {"P2StickRDeadZone", 100}, {"P2StickRAntiDeadZone", 0}, {"P2StickRScale", 50},
        {"P2StickRSquare", 0},    {"P2StickRInvertX", 1},    {"P2StickRInvertY", 0},     {"P2TurboButtons", 0x4008},
        {"P2TurboRate", 30},      {"P2RumbleSmall", 0},      {"P2RumbleLarge", 200},     {"P2RumbleSwap", 1},
    };
    for (const auto& [name, value] : expected) {
        ASSERT_EQ(config.store.dwords.count(name), 1u) << name;
        EXPECT_EQ(config.store.dwords.at(name), value) << name;
    }
    EXPECT_EQ(config.store.dwords.at("P1StickLScale"), 100u);
    EXPECT_EQ(config.store.dwords.at("P1TurboRate"), 10u);
    EXPECT_EQ(config.store.dwords.at("P1RumbleLarge"), 100u);
    EXPECT_EQ(TuningValueCount, 20u);
}

TEST(TuningStoreTest, WhatIsSavedLoadsAgain)
{
    MemoryConfig saved;
    saved.ports[0].controller().tuning = everythingTuned();
    ASSERT_TRUE(saved.saveAll());
    MemoryConfig loaded;
    loaded.store = saved.store;
    loaded.loadAll();
    EXPECT_EQ(loaded.ports[0].controller().tuning, everythingTuned());
    EXPECT_EQ(loaded.ports[1].controller().tuning, ControllerTuning());
}

// Settings stored before there was tuning load as the controller untuned;
// a value out of its range keeps its default, a switch is on at any value
// but 0.
TEST(TuningStoreTest, MissingAndOutOfRangeValuesKeepTheirDefaults)
{
    MemoryConfig config;
    config.store.dwords = {{"P1PadType", 5},         {"P1StickLScale", 49},  {"P1StickRScale", 201},
                           {"P1StickLDeadZone", 101}, {"P1TurboRate", 0},     {"P1ModeHold", 5001},
                           {"P1RumbleLarge", 201},   {"P1TurboButtons", 0x10000}, {"P1StartMode", 7},
                           {"P1RumbleSwap", 0xFFFFFFFF}, {"P2TurboRate", 31}, {"P2ModeHold", 5000}};
    config.loadAll();
    ControllerTuning expected;
    expected.startDigital = true;
    expected.motors.swapped = true;
    EXPECT_EQ(config.ports[0].controller().tuning, expected);
    ControllerTuning second;
    second.modeHold = 5000;
    EXPECT_EQ(config.ports[1].controller().tuning, second);
}

// A load starts from the defaults: nothing of an earlier load stays.
TEST(TuningStoreTest, ALoadForgetsWhatWasTunedBefore)
{
    MemoryConfig config;
    config.ports[0].controller().tuning = everythingTuned();
    config.loadAll();
    EXPECT_EQ(config.ports[0].controller().tuning, ControllerTuning());
}

// The stick keys are the Normal set's identifiers 21 to 28; the mouse has none.
TEST(TuningStoreTest, StickKeysAreStoredAsBindingValuesOfTheirIdentifiers)
{
    MemoryConfig config;
    const GUID keyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    ControllerSettings& controller = config.ports[0].controller();
    ASSERT_TRUE(controller.addKeyConfig(PadConfigType::Normal, stickKeyId(LeftStickXId, false),
                                        KeyConfig{KeyConfigTag, keyboard, {0xCB, 0}}));
    ASSERT_TRUE(controller.addKeyConfig(PadConfigType::Normal, stickKeyId(LeftStickXId, true),
                                        KeyConfig{KeyConfigTag, keyboard, {0xCD, 0}}));
    ASSERT_TRUE(config.saveAll());
    EXPECT_EQ(config.store.binaries.at("P1Normal25").size(), sizeof(KeyConfig));
    EXPECT_EQ(config.store.binaries.at("P1Normal26").size(), sizeof(KeyConfig));
    EXPECT_TRUE(config.store.binaries.at("P1Normal28").empty());
    EXPECT_EQ(config.store.binaries.count("P1Mouse21"), 0u);
    EXPECT_EQ(config.store.binaries.count("P1Normal29"), 0u);

    MemoryConfig loaded;
    loaded.store = config.store;
    loaded.loadAll();
    const auto* keys = loaded.ports[0].controller().getKeyConfigList(PadConfigType::Normal, 26);
    ASSERT_EQ(keys->size(), 1u);
    EXPECT_EQ(keys->front().keyDataList, (std::vector<PSX::KeyData>{{0xCD, 0}}));
}

}  // namespace
