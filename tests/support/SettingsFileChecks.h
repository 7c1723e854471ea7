// The checks of the settings file kept with the tests (tests/data/
// settings.reg), written once for every registry that holds the plugin's
// key: the simulated PC's and Wine's real one. `Registry` is a fixture that
// supplies
//   void importFile();                      // the file into the registry
//   golden::StoredValues storedValues();    // the values of the plugin's key
//   void eraseKey();                        // the plugin's key and its values
// Each build instantiates them with its registry:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, SettingsFileTest, RegistryFixture);
#pragma once

#include "Config/ConfigPSEmuPro.h"

#include "GoldenSettings.h"
#include "MemoryConfig.h"

#include <gtest/gtest.h>

template <class Registry> class SettingsFileTest : public Registry {
protected:
    golden::StoredValues fileValues()
    {
        this->importFile();
        golden::StoredValues values = this->storedValues();
        this->eraseKey();
        return values;
    }
};

TYPED_TEST_SUITE_P(SettingsFileTest);

TYPED_TEST_P(SettingsFileTest, FileHoldsEveryValueWithItsType)
{
    golden::expectEveryTypedValue(this->fileValues());
}

TYPED_TEST_P(SettingsFileTest, LoadsAsTheSettingsItDescribes)
{
    this->importFile();
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    golden::expectHeldBy(config);
}

TYPED_TEST_P(SettingsFileTest, TheSettingsSaveAsExactlyTheFile)
{
    const golden::StoredValues expected = this->fileValues();
    ConfigPSEmuPro config;
    golden::apply(config);
    ASSERT_TRUE(saveSettings(config));
    golden::expectSameValues(this->storedValues(), expected);
}

TYPED_TEST_P(SettingsFileTest, LoadingAndSavingAgainChangesNoByte)
{
    const golden::StoredValues expected = this->fileValues();
    this->importFile();
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    this->eraseKey();
    ASSERT_TRUE(saveSettings(config));
    golden::expectSameValues(this->storedValues(), expected);
}

REGISTER_TYPED_TEST_SUITE_P(SettingsFileTest, FileHoldsEveryValueWithItsType, LoadsAsTheSettingsItDescribes,
                            TheSettingsSaveAsExactlyTheFile, LoadingAndSavingAgainChangesNoByte);
