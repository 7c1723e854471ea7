// The settings file kept with the tests, imported into Wine's real registry
// with regedit: the registry store loads it as the settings it describes,
// and saving those settings leaves exactly its 100 values, types and bytes.
// The native unit tests hold the simulated PC to the same file, so settings
// written by either build load in the other.
//
//   SettingsOnWineTest PLUGIN.DLL SETTINGS.REG [gtest options]
#include "Config/ConfigPSEmuPro.h"

#include "GoldenSettings.h"
#include "MemoryConfig.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const char* settingsFile = nullptr;
const char* const Key = ConfigPSEmuPro::RegistryKey;
constexpr DWORD RegeditTimeoutMs = 30000;

void eraseKey() { RegDeleteTreeA(HKEY_CURRENT_USER, Key); }

// Every value of the plugin's key, read back through the registry calls.
golden::StoredValues storedValues()
{
    golden::StoredValues values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data(Config::MaxBinaryValueSize);
        DWORD size = static_cast<DWORD>(data.size());
        const LONG result = RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data.data(), &size);
        if (result != ERROR_SUCCESS) {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS) << "value " << index;
            break;
        }
        data.resize(size);
        values[std::string(name, nameLength)] = golden::StoredValue{type, data};
    }
    RegCloseKey(key);
    return values;
}

class SettingsOnWineTest : public ::testing::Test {
protected:
    void SetUp() override { eraseKey(); }
    void TearDown() override { eraseKey(); }

    void importFile()
    {
        ASSERT_TRUE(wine::runProgram(std::string("regedit.exe /s \"") + settingsFile + "\"", RegeditTimeoutMs))
            << "regedit could not import " << settingsFile;
    }

    golden::StoredValues fileValues()
    {
        importFile();
        golden::StoredValues values = storedValues();
        eraseKey();
        return values;
    }
};

TEST_F(SettingsOnWineTest, FileHoldsTheHundredValuesWithTheirTypes)
{
    golden::expectHundredTypedValues(fileValues());
}

TEST_F(SettingsOnWineTest, LoadsAsTheSettingsItDescribes)
{
    importFile();
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    golden::expectHeldBy(config);
}

TEST_F(SettingsOnWineTest, TheSettingsSaveAsExactlyTheFile)
{
    const golden::StoredValues expected = fileValues();
    ConfigPSEmuPro config;
    golden::apply(config);
    ASSERT_TRUE(saveSettings(config));
    golden::expectSameValues(storedValues(), expected);
}

TEST_F(SettingsOnWineTest, LoadingAndSavingAgainChangesNoByte)
{
    const golden::StoredValues expected = fileValues();
    importFile();
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    eraseKey();
    ASSERT_TRUE(saveSettings(config));
    golden::expectSameValues(storedValues(), expected);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLUGIN.DLL SETTINGS.REG [gtest options]\n", argv[0]);
        return 2;
    }
    settingsFile = argv[2];
    return RUN_ALL_TESTS();
}
