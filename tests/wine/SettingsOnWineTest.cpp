// The settings file kept with the tests, imported into Wine's real registry
// with regedit: the registry store loads it as the settings it describes,
// and saving those settings leaves exactly its 100 values, types and bytes.
// The native unit tests hold the simulated PC to the same file, so settings
// written by either build load in the other.
//
//   SettingsOnWineTest PLUGIN.DLL SETTINGS.REG [gtest options]
#include "CheckMain.h"
#include "PluginHost.h"
#include "SettingsFileChecks.h"
#include "WineDesktop.h"

#include <string>
#include <vector>

namespace {

const char* pluginPath = nullptr;
const char* settingsFile = nullptr;
const char* const Key = ConfigPSEmuPro::RegistryKey;
constexpr DWORD RegeditTimeoutMs = 30000;

class WineRegistry : public ::testing::Test {
protected:
    void SetUp() override { eraseKey(); }
    void TearDown() override { eraseKey(); }

    void importFile()
    {
        ASSERT_TRUE(wine::runProgram(std::string("regedit.exe /s \"") + settingsFile + "\"", RegeditTimeoutMs))
            << "regedit could not import " << settingsFile;
    }

    void eraseKey() { RegDeleteTreeA(HKEY_CURRENT_USER, Key); }

    // Every value of the plugin's key, read back through the registry calls.
    golden::StoredValues storedValues()
    {
        golden::StoredValues values;
        for (const auto& [name, value] : wine::storedValues())
            values[name] = golden::StoredValue{value.type, value.data};
        return values;
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(WineRegistry, SettingsFileTest, WineRegistry);

}  // namespace

int main(int argc, char** argv)
{
    return wine::runChecks(argc, argv, {&pluginPath, &settingsFile}, "PLUGIN.DLL SETTINGS.REG");
}
