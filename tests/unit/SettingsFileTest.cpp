// The settings file kept with the tests, which the Windows build's checks
// load into and compare with Wine's real registry: on the simulated PC it
// loads as the settings it describes, and those settings save as exactly
// its 100 values.
#include "Config/ConfigPSEmuPro.h"

#include "GoldenSettings.h"
#include "MemoryConfig.h"
#include "SimTest.h"

#include <string>

namespace {

const char* const Key = ConfigPSEmuPro::RegistryKey;
const std::string SettingsFile = std::string(PADOSTRAKIN_TEST_DATA_DIR) + "/settings.reg";

class SettingsFileTest : public SimTest {
protected:
    sim::Registry& registry() { return machine().registry; }

    void importFile() { ASSERT_TRUE(registry().loadFile(SettingsFile)) << SettingsFile; }

    golden::StoredValues storedValues()
    {
        golden::StoredValues values;
        for (const std::string& name : registry().valueNames(Key)) {
            const sim::Registry::Value* value = registry().value(Key, name);
            values[name] = golden::StoredValue{value->type, value->data};
        }
        return values;
    }

    golden::StoredValues fileValues()
    {
        importFile();
        golden::StoredValues values = storedValues();
        registry().reset();
        return values;
    }
};

TEST_F(SettingsFileTest, FileHoldsTheHundredValuesWithTheirTypes)
{
    golden::expectHundredTypedValues(fileValues());
}

TEST_F(SettingsFileTest, LoadsAsTheSettingsItDescribes)
{
    importFile();
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    golden::expectHeldBy(config);
}

TEST_F(SettingsFileTest, TheSettingsSaveAsExactlyTheFile)
{
    const golden::StoredValues expected = fileValues();
    ConfigPSEmuPro config;
    golden::apply(config);
    ASSERT_TRUE(saveSettings(config));
    golden::expectSameValues(storedValues(), expected);
}

TEST_F(SettingsFileTest, LoadingAndSavingAgainChangesNoByte)
{
    const golden::StoredValues expected = fileValues();
    importFile();
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    registry().reset();
    ASSERT_TRUE(saveSettings(config));
    golden::expectSameValues(storedValues(), expected);
}

}  // namespace
