#include "regedit/RegeditText.h"

#include <gtest/gtest.h>

namespace regedit {
namespace {

TEST(RegeditTextTest, ReadsKeysAndTheirValuesInTheOrderOfTheText)
{
    const std::string text = "REGEDIT4\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\Software\\Tool]\n"
                             "\"Count\"=dword:0000002a\n"
                             "@=\"default\"\n"
                             "[HKEY_CURRENT_USER]\n"
                             "[hkey_current_user\\Software\\Tool]\n"
                             "\"Bytes\"=hex:01,\\\n"
                             "  02\n"
                             "\"Raw\"=hex(7):41,00,00\n";
    std::vector<Key> keys;
    ParseError error;
    ASSERT_TRUE(parse(text, keys, error)) << error.line << ": " << error.message;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].path, "Software\\Tool");
    ASSERT_EQ(keys[0].values.size(), 2u);
    EXPECT_EQ(keys[0].values[0].name, "Count");
    EXPECT_EQ(keys[0].values[0].type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(keys[0].values[0].data, (std::vector<BYTE>{42, 0, 0, 0}));
    EXPECT_EQ(keys[0].values[1].name, "");
    EXPECT_EQ(keys[0].values[1].data, (std::vector<BYTE>{'d', 'e', 'f', 'a', 'u', 'l', 't', 0}));
    EXPECT_EQ(keys[1].path, "");
    EXPECT_TRUE(keys[1].values.empty());
    EXPECT_EQ(keys[2].values[0].data, (std::vector<BYTE>{1, 2}));
    EXPECT_EQ(keys[2].values[1].type, 7u);
    EXPECT_TRUE(sameName(keys[2].path, keys[0].path));
}

TEST(RegeditTextTest, TheFirstProblemIsReportedWithItsLine)
{
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const char* const header = "the text must start with \"REGEDIT4\" or \"Windows Registry Editor Version 5.00\"";
    const Case cases[] = {
        {"", 1, header},
        {"\n; only a comment\nREGEDIT3\n", 3, header},
        {"REGEDIT4\n\n\"Orphan\"=dword:1\n", 3, "a value before the first [key]"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n", 2,
         "a key of HKEY_CURRENT_USER expected, not [HKEY_LOCAL_MACHINE\\Software]"},
        {"REGEDIT4\n[-HKEY_CURRENT_USER\\A]\n", 2, "a key of HKEY_CURRENT_USER expected, not [-HKEY_CURRENT_USER\\A]"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\nV=1\n", 3,
         "a value starts with its quoted name, or @ for the default value"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\" dword:1\n", 3, "\"=\" expected after the value's name"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=-\n", 3,
         "the data must be a quoted text, dword:, hex: or hex(type):"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=dword:123456789\n", 3, "dword: takes one to eight hex digits"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=qword:1\n", 3, "unknown kind of data \"qword:\""},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex(x):01\n", 3,
         "hex(type): takes the type as one to eight hex digits"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=\"open\n", 3, "a text value must be one quoted text"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex:01,\\\n  02,\\\n  zz\n\"W\"=dword:1\n", 3,
         "hex data must be bytes of one or two hex digits separated by commas"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex:01,\\\n  02\n\"W\"=dword:\n", 5,
         "dword: takes one to eight hex digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Key> keys(1);
        ParseError error;
        EXPECT_FALSE(parse(c.text, keys, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.message, c.message);
        EXPECT_TRUE(keys.empty());
    }
}

}  // namespace
}  // namespace regedit
