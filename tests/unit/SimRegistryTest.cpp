// The simulated registry: the Win32 calls' semantics and regedit text.
#include "RegistryChecks.h"
#include "SimTest.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class SimRegistryTest : public SimTest {
protected:
    model::Registry& registry() { return machine().registry; }

    HKEY open(const char* path, REGSAM access)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, nullptr), ERROR_SUCCESS);
        return key;
    }
};

TEST_F(SimRegistryTest, CreatingAKeyCreatesItsParentsAndReportsWhatHappened)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "A\\B\\C", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_TRUE(registry().hasKey("A"));
    EXPECT_TRUE(registry().hasKey("a\\b"));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "a\\b\\c", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(registry().openHandles(), 0u);
}

TEST_F(SimRegistryTest, QueryReportsTypeAndSizeAndAsksForMoreRoom)
{
    registry().setBinary("K", "Bytes", {1, 2, 3, 4, 5});
    HKEY key = open("K", KEY_READ);

    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "bytes", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, 5u);

    BYTE buffer[8] = {};
    size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Bytes", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buffer[0], 0);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Bytes", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buffer[4], 5);

    EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Bytes", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(nullptr, "Bytes", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    RegCloseKey(key);
}

TEST_F(SimRegistryTest, HandlesAllowOnlyTheirAccess)
{
    registry().setDword("K", "N", 1);
    HKEY reader = open("K", KEY_READ);
    HKEY writer = open("K", KEY_WRITE);
    const DWORD two = 2;
    const BYTE* data = reinterpret_cast<const BYTE*>(&two);
    EXPECT_EQ(RegSetValueExA(reader, "N", 0, REG_DWORD, data, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExA(writer, "N", nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExA(writer, "n", 0, REG_DWORD, data, 4), ERROR_SUCCESS);
    EXPECT_EQ(registry().valueNames("K"), std::vector<std::string>{"N"});
    EXPECT_EQ(registry().value("K", "N")->data, (std::vector<BYTE>{2, 0, 0, 0}));
    RegCloseKey(reader);
    RegCloseKey(writer);
}

TEST_F(SimRegistryTest, FailuresOnDemand)
{
    HKEY key = nullptr;
    registry().createError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_FALSE(registry().hasKey("K"));
    registry().createError = ERROR_SUCCESS;

    key = open("K", KEY_WRITE);
    registry().writeError = ERROR_ACCESS_DENIED;
    const BYTE byte = 1;
    EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_BINARY, &byte, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(registry().valueCount("K"), 0u);
    RegCloseKey(key);

    registry().readOnly = true;
    EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "New", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), ERROR_SUCCESS);
    key = open("K", KEY_READ);
    RegCloseKey(key);
}

TEST_F(SimRegistryTest, DeletingAValueAnswersAsWindowsDoes) { registrychecks::expectDeleteValueAnswers("K"); }

TEST_F(SimRegistryTest, LastWriteTimeAnswersAsWindowsDoes) { registrychecks::expectLastWriteTimeAnswers("K"); }

TEST_F(SimRegistryTest, DeletingAKeyAnswersAsWindowsDoes) { registrychecks::expectDeleteKeyAnswers("Software\\K"); }

// One write of a save fails, the others around it succeed.
TEST_F(SimRegistryTest, AScriptedWriteFailsOnce)
{
    HKEY key = open("K", KEY_WRITE);
    registry().failWrite(2, ERROR_NO_SYSTEM_RESOURCES);
    const BYTE byte = 1;
    EXPECT_EQ(RegSetValueExA(key, "A", 0, REG_BINARY, &byte, 1), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "B", 0, REG_BINARY, &byte, 1), ERROR_NO_SYSTEM_RESOURCES);
    EXPECT_EQ(RegSetValueExA(key, "C", 0, REG_BINARY, &byte, 1), ERROR_SUCCESS);
    EXPECT_EQ(registry().valueNames("K"), (std::vector<std::string>{"A", "C"}));
    RegCloseKey(key);
}

const char Exported[] = "REGEDIT4\n"
                        "\n"
                        "[HKEY_CURRENT_USER\\Software]\n"
                        "\n"
                        "[HKEY_CURRENT_USER\\Software\\Tool]\n"
                        "\"Number\"=dword:00000102\n"
                        "\"Bytes\"=hex:20,20,49,44\n"
                        "\"Empty\"=hex:\n"
                        "\"Big\"=hex(b):01,00,00,00,00,00,00,80\n"
                        "\"Path\"=\"C:\\\\Games \\\"PSX\\\"\"\n"
                        "@=\"default\"\n";

TEST_F(SimRegistryTest, ExportsAsRegeditText)
{
    registry().setDword("Software\\Tool", "Number", 0x102);
    registry().setBinary("Software\\Tool", "Bytes", {0x20, 0x20, 0x49, 0x44});
    registry().setBinary("Software\\Tool", "Empty", {});
    registry().setQword("Software\\Tool", "Big", 0x8000000000000001ull);
    registry().setString("Software\\Tool", "Path", "C:\\Games \"PSX\"");
    registry().setString("Software\\Tool", "", "default");
    EXPECT_EQ(registry().exportText(), Exported);
}

TEST_F(SimRegistryTest, ImportsWhatItExports)
{
    ASSERT_TRUE(registry().importText(Exported));
    EXPECT_EQ(registry().exportText(), Exported);
    EXPECT_EQ(registry().value("software\\tool", "BIG")->type, static_cast<DWORD>(REG_QWORD));
    EXPECT_EQ(registry().value("Software\\Tool", "Path")->data.size(), 15u);
}

TEST_F(SimRegistryTest, ImportsVersion5TextWithContinuedLines)
{
    const std::string text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                             "\r\n"
                             "; settings\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Tool]\r\n"
                             "\"Bytes\"=hex:01,02,\\\r\n"
                             "  03,04\r\n"
                             "\"Text\"=hex(1):41,00\r\n";
    ASSERT_TRUE(registry().importText(text));
    EXPECT_EQ(registry().value("Software\\Tool", "Bytes")->data, (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(registry().value("Software\\Tool", "Text")->type, static_cast<DWORD>(REG_SZ));
}

TEST_F(SimRegistryTest, TextThatIsNotUnderstoodChangesNothing)
{
    registry().setDword("Software\\Tool", "Kept", 1);
    const char* const texts[] = {
        "",
        "REGEDIT3\n[HKEY_CURRENT_USER\\A]\n",
        "REGEDIT4\n\"Orphan\"=dword:1\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n",
        "REGEDIT4\n[HKEY_CURRENT_USERS\\Software]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex:1,2,zz\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex:01,\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=\"unterminated\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=-\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\A]\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(registry().importText(text));
        EXPECT_FALSE(registry().hasKey("A"));
    }
    EXPECT_EQ(registry().valueCount("Software\\Tool"), 1u);
}

TEST_F(SimRegistryTest, SettingsFileKeepsTheRegistry)
{
    const std::string path = ::testing::TempDir() + "sim-registry.reg";
    ASSERT_TRUE(registry().importText(Exported));
    ASSERT_TRUE(registry().saveFile(path));
    registry().reset();
    ASSERT_TRUE(registry().loadFile(path));
    EXPECT_EQ(registry().exportText(), Exported);
    std::remove(path.c_str());
    EXPECT_FALSE(registry().loadFile(path));
}

TEST_F(SimRegistryTest, ImportMergesIntoWhatIsThere)
{
    registry().setDword("Software\\Tool", "Kept", 1);
    registry().setDword("Software\\Tool", "Number", 7);
    ASSERT_TRUE(registry().importText("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Tool]\n\"Number\"=dword:8\n"));
    EXPECT_EQ(registry().value("Software\\Tool", "Kept")->data[0], 1);
    EXPECT_EQ(registry().value("Software\\Tool", "Number")->data[0], 8);
}

}  // namespace
