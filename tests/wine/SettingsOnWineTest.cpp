// The settings file kept with the tests, imported into Wine's real registry
// with regedit, in its REGEDIT4 form and in the form today's regedit writes
// (version 5.00, UTF-16LE): the registry store loads it as the settings it
// describes, and saving those settings leaves exactly its values, types
// and bytes. The native unit tests hold the simulated PC to the same files,
// so settings written by either build load in the other.
//
//   SettingsOnWineTest PLUGIN.DLL SETTINGS.REG SETTINGS5.REG [gtest options]
#include "CheckMain.h"
#include "PluginHost.h"
#include "RegistryChecks.h"
#include "SettingsFileChecks.h"
#include "Utf16Text.h"
#include "WineDesktop.h"

#include "regedit/RegeditText.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

const char* pluginPath = nullptr;
const char* regedit4File = nullptr;
const char* regedit5File = nullptr;
const char* const Key = ConfigPSEmuPro::RegistryKey;
constexpr DWORD RegeditTimeoutMs = 30000;

class WineRegistry : public ::testing::Test {
protected:
    explicit WineRegistry(const char* settingsFile) : settingsFile(settingsFile) {}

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

    const char* const settingsFile;
};

class Regedit4File : public WineRegistry {
protected:
    Regedit4File() : WineRegistry(regedit4File) {}
};

class Regedit5File : public WineRegistry {
protected:
    Regedit5File() : WineRegistry(regedit5File) {}
};

using BothForms = ::testing::Types<Regedit4File, Regedit5File>;
INSTANTIATE_TYPED_TEST_SUITE_P(WineRegistry, SettingsFileTest, BothForms);

// In a version 5.00 file the hex data of the text types is UTF-16: what
// regedit stores from it, read back through the 8-bit calls, is what the
// regedit text reader of padhost and the simulated PC makes of the file.
// (Beyond ASCII the two part: the calls give the ANSI code page, the
// reader UTF-8.)
TEST(RegeditOnWine, TextTypesOfVersion5FilesReadAsTheTextReaderReadsThem)
{
    const std::string testKey = "Software\\padOstrakin regedit check";
    const std::string file = Utf16ByteOrderMark +
                             utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + testKey +
                                   "]\r\n\"Expand\"=hex(2):25,00,41,00,00,00\r\n"
                                   "\"Multi\"=hex(7):61,00,00,00,62,00,63,00,00,00,00,00\r\n"
                                   "\"Text\"=\"plain\"\r\n\"Bytes\"=hex:41,00\r\n");
    std::vector<regedit::Key> keys;
    regedit::ParseError error;
    ASSERT_TRUE(regedit::parse(file, keys, error)) << error.line << ": " << error.message;
    ASSERT_EQ(keys.size(), 1u);

    char directory[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, directory), 0u);
    const std::string path = std::string(directory) + "padostrakin-regedit5.reg";
    std::ofstream(path, std::ios::binary) << file;
    RegDeleteTreeA(HKEY_CURRENT_USER, testKey.c_str());
    ASSERT_TRUE(wine::runProgram("regedit.exe /s \"" + path + "\"", RegeditTimeoutMs));
    DeleteFileA(path.c_str());

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, testKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const regedit::Value& value : keys[0].values) {
        SCOPED_TRACE(value.name);
        DWORD type = REG_NONE;
        BYTE data[64];
        DWORD size = sizeof data;
        EXPECT_EQ(RegQueryValueExA(key, value.name.c_str(), nullptr, &type, data, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, value.type);
        EXPECT_EQ(std::vector<BYTE>(data, data + size), value.data);
    }
    RegCloseKey(key);
    RegDeleteTreeA(HKEY_CURRENT_USER, testKey.c_str());
}

TEST(RegistryOnWine, DeletingAValueAnswersAsTheSimulatedPCDoes)
{
    const char* const testKey = "Software\\padOstrakin delete check";
    RegDeleteTreeA(HKEY_CURRENT_USER, testKey);
    registrychecks::expectDeleteValueAnswers(testKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, testKey);
}

TEST(RegistryOnWine, DeletingAKeyAnswersAsTheSimulatedPCDoes)
{
    const char* const testKey = "Software\\padOstrakin delete key check";
    RegDeleteTreeA(HKEY_CURRENT_USER, testKey);
    registrychecks::expectDeleteKeyAnswers(testKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, testKey);
}

TEST(RegistryOnWine, LastWriteTimeAnswersAsTheSimulatedPCDoes)
{
    const char* const testKey = "Software\\padOstrakin last-write check";
    RegDeleteTreeA(HKEY_CURRENT_USER, testKey);
    registrychecks::expectLastWriteTimeAnswers(testKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, testKey);
}

}  // namespace

int main(int argc, char** argv)
{
    return wine::runChecks(argc, argv, {&pluginPath, &regedit4File, &regedit5File},
                           "PLUGIN.DLL SETTINGS.REG SETTINGS5.REG");
}
