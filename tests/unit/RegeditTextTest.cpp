/*
 * Holds the reader of regedit's text files to the keys, values and problems it must give back. A
 * strict parse either fills the list of keys or fails with the line and message of its first
 * problem, while the lenient one keeps what it understands and lists each problem it met. The
 * tests write their texts inline and feed many of them twice, once as plain bytes and once as
 * UTF-16 behind a byte order mark, so that both encodings are held to the same answer. Small
 * helpers build the UTF-16 and flatten keys into comparable lines.
 */
#include "regedit/RegeditText.h"

#include "Utf16Text.h"

#include <gtest/gtest.h>

namespace regedit {
namespace {

// Code units as little-endian byte pairs.
std::string utf16Units(std::initializer_list<unsigned> units)
{
    // Low byte first: 0x20AC becomes AC 20. A unit holds 16 bits, so a character above 0xFFFF has
    // to be passed as its two surrogates. Nothing here checks the pairing, which lets the tests
    // build broken text on purpose.
    std::string bytes;
    for (unsigned unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::vector<Key> parsed(const std::string& text)
{
    // A failed parse is recorded with its line and message but does not stop the caller, which
    // goes on with whatever keys came back.
    std::vector<Key> keys;
    ParseError error;
    EXPECT_TRUE(parse(text, keys, error)) << error.line << ": " << error.message;
    return keys;
}

// A key and its values in one line, for comparing what two texts hold.
std::vector<std::string> described(const std::vector<Key>& keys)
{
    std::vector<std::string> lines;
    for (const Key& key : keys) {
        lines.push_back("[" + key.path + "]");
        // The type is printed as its number and the data as raw bytes, terminators included. A
        // dword of 1 named V reads "V=4:" followed by the bytes 01 00 00 00.
        for (const Value& value : key.values)
            lines.push_back(value.name + "=" + std::to_string(value.type) + ":" +
                            std::string(value.data.begin(), value.data.end()));
    }
    return lines;
}

// The first and third headers name the same key, the third with its root in lower case. They stay
// two entries in the order of the text and are not merged, and a header without values still gives
// an entry.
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
    // 0x2a is 42, stored as four bytes with the lowest first.
    EXPECT_EQ(keys[0].values[0].data, (std::vector<BYTE>{42, 0, 0, 0}));
    // The default value, written as @, is the one with an empty name.
    EXPECT_EQ(keys[0].values[1].name, "");
    // Quoted text is stored with its terminating zero, so seven letters give eight bytes.
    EXPECT_EQ(keys[0].values[1].data, (std::vector<BYTE>{'d', 'e', 'f', 'a', 'u', 'l', 't', 0}));
    // The path leaves out the root, so the root itself has an empty path.
    EXPECT_EQ(keys[1].path, "");
    EXPECT_TRUE(keys[1].values.empty());
    // The backslash joins the next line to the hex data, and the indent before "02" is skipped.
    EXPECT_EQ(keys[2].values[0].data, (std::vector<BYTE>{1, 2}));
    EXPECT_EQ(keys[2].values[1].type, 7u);
    EXPECT_TRUE(sameName(keys[2].path, keys[0].path));
}

TEST(RegeditTextTest, TodaysRegeditTextInUtf16ReadsAsItsRegedit4Form)
{
    const std::string values = "\r\n[HKEY_CURRENT_USER\\Software\\Tool]\r\n"
                               "\"Count\"=dword:0000002a\r\n"
                               "; a comment\r\n"
                               "\"Bytes\"=hex:01,\\\r\n"
                               "  02\r\n"
                               "@=\"default\"\r\n";
    // The plain REGEDIT4 reading is the yardstick. It is checked for its single key first, because
    // two empty results would also compare equal.
    const std::vector<Key> regedit4 = parsed("REGEDIT4" + values);
    ASSERT_EQ(regedit4.size(), 1u);
    // The header and the encoding vary independently: the newer header in UTF-16, the old header
    // in UTF-16, and the newer header behind a UTF-8 byte order mark. Line ends, the comment line
    // and the continued hex data must not change the result.
    EXPECT_EQ(described(parsed(Utf16ByteOrderMark + utf16("Windows Registry Editor Version 5.00" + values))),
              described(regedit4));
    EXPECT_EQ(described(parsed(Utf16ByteOrderMark + utf16("REGEDIT4" + values))), described(regedit4));
    EXPECT_EQ(described(parsed("\xEF\xBB\xBFWindows Registry Editor Version 5.00" + values)), described(regedit4));
}

// The last character lies above 0xFFFF and so takes two units: 0x1F3AE less 0x10000 is 0xF3AE,
// whose upper ten bits give D83C and lower ten DFAE. Both units together must become one four-byte
// UTF-8 sequence, F0 9F 8E AE, not two of three bytes.
TEST(RegeditTextTest, Utf16CharactersReachNamesAndTextsAsUtf8)
{
    // "Pad\u00C4"=dword:1 and @="\u20AC\U0001F3AE" under [HKEY_CURRENT_USER\\\u00DF].
    const std::string text = Utf16ByteOrderMark + utf16("REGEDIT4\r\n[HKEY_CURRENT_USER\\") + utf16Units({0xDF}) +
                             utf16("]\r\n\"Pad") + utf16Units({0xC4}) + utf16("\"=dword:1\r\n@=\"") +
                             utf16Units({0x20AC, 0xD83C, 0xDFAE}) + utf16("\"\r\n");
    const std::vector<Key> keys = parsed(text);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].path, "\xC3\x9F");
    ASSERT_EQ(keys[0].values.size(), 2u);
    EXPECT_EQ(keys[0].values[0].name, "Pad\xC3\x84");
    EXPECT_EQ(keys[0].values[1].data, (std::vector<BYTE>{0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x8E, 0xAE, 0}));
}

TEST(RegeditTextTest, TextTypesInVersion5HexDataAreUtf16)
{
    struct Case {
        const char* header;
        const char* data;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    const char* const Version5 = "Windows Registry Editor Version 5.00";
    // Under the newer header the hex bytes of types 1, 2 and 7 are UTF-16 and come back as UTF-8:
    // 25,00,41,00,00,00 shrinks to '%', 'A', 0. Binary and dword data keep their bytes, and so
    // does REGEDIT4 text, which has one byte per character already. Empty data stays empty, with
    // no terminator added.
    const Case cases[] = {
        {Version5, "hex(2):25,00,41,00,00,00", REG_EXPAND_SZ, {'%', 'A', 0}},
        {Version5, "hex(7):61,00,00,00,ac,20,00,00,00,00", 7, {'a', 0, 0xE2, 0x82, 0xAC, 0, 0}},
        {Version5, "hex(1):", REG_SZ, {}},
        {Version5, "hex:41,00", REG_BINARY, {0x41, 0}},
        {Version5, "hex(4):41,00,00,00", REG_DWORD, {0x41, 0, 0, 0}},
        {"REGEDIT4", "hex(2):25,41,00", REG_EXPAND_SZ, {'%', 'A', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.data);
        const std::string text = std::string(c.header) + "\n[HKEY_CURRENT_USER\\A]\n\"V\"=" + c.data + "\n";
        // The header alone decides how hex data is read. Writing the whole file in UTF-16 must not
        // turn REGEDIT4's single-byte data into UTF-16 data.
        for (const std::vector<Key>& keys : {parsed(text), parsed(Utf16ByteOrderMark + utf16(text))}) {
            ASSERT_EQ(keys.size(), 1u);
            ASSERT_EQ(keys[0].values.size(), 1u);
            EXPECT_EQ(keys[0].values[0].type, c.type);
            EXPECT_EQ(keys[0].values[0].data, c.bytes);
        }
    }
}

TEST(RegeditTextTest, UnreadableUtf16IsReportedWithItsLine)
{
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* message;
    };
    const std::string start = Utf16ByteOrderMark + utf16("REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"V\"=\"");
    const char* const half = "UTF-16 must not hold half of a surrogate pair";
    const std::string version5 = Utf16ByteOrderMark + utf16("Windows Registry Editor Version 5.00\n");
    const Case cases[] = {
        {"odd number of bytes", start + utf16("x\"\r\n") + "x", 4,
         "UTF-16 must end with a whole character"},
        {"lone second half", start + utf16Units({0xDC00}), 3, half},
        {"first half before another character", start + utf16Units({0xD800, 0x41}), 3, half},
        {"first half at the end", start + utf16Units({0xD800}), 3, half},
        {"odd text data", version5 + utf16("\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex(2):41,\\\n 00,42\n"), 4,
         "the data of a text type: UTF-16 must end with a whole character"},
        {"half a pair in text data", version5 + utf16("[HKEY_CURRENT_USER\\A]\n\"V\"=hex(7):3d,d8\n"), 3,
         "the data of a text type: UTF-16 must not hold half of a surrogate pair"},
        {"big-endian", "\xFE\xFF" + utf16Units({0x5200}), 1,
         "the text must start with \"REGEDIT4\" or \"Windows Registry Editor Version 5.00\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One key is put in beforehand, so the empty list at the end shows that a failed parse
        // clears what the caller passed.
        std::vector<Key> keys(1);
        ParseError error;
        EXPECT_FALSE(parse(c.text, keys, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.message, c.message);
        EXPECT_TRUE(keys.empty());
    }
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
        // The same text as today's regedit writes it: the same problem on the same line.
        for (const std::string& text : {std::string(c.text), Utf16ByteOrderMark + utf16(c.text)}) {
            std::vector<Key> keys(1);
            ParseError error;
            EXPECT_FALSE(parse(text, keys, error));
            EXPECT_EQ(error.line, c.line);
            EXPECT_EQ(error.message, c.message);
            EXPECT_TRUE(keys.empty());
        }
    }
}

// Read leniently, a damaged text keeps all it understands; each problem
// says on which line it is and what it left out.
TEST(RegeditTextTest, ALenientReadLeavesOutOnlyWhatEachProblemNames)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> kept;
        std::vector<std::pair<int, LeftOut>> problems;
    };
    // Ends its own line, so a case can put it after the header and count on from there.
    const std::string key = "[HKEY_CURRENT_USER\\A]\n";
    // A key that is not understood takes its values with it as one problem; they are not reported
    // one by one. Text cut inside a character loses its whole last line, even though "dword:1"
    // would read as a value, because the missing rest could have been more digits. The s suffix
    // keeps the zero bytes in the expected strings, which would otherwise end at the first one.
    const Case cases[] = {
        {"a whole text", "REGEDIT4\n" + key + "\"V\"=dword:1\n", {"[A]", "V=4:\x01\0\0\0"s}, {}},
        {"a value not understood", "REGEDIT4\n" + key + "\"V\"=dword:x\n\"W\"=dword:2\n",
         {"[A]", "W=4:\x02\0\0\0"s}, {{3, LeftOut::Line}}},
        {"a value continued over lines", "REGEDIT4\n" + key + "\"V\"=hex:01,\\\n  zz\n\"W\"=hex:02\n",
         {"[A]", "W=3:\x02"}, {{3, LeftOut::Line}}},
        {"a value before the first key", "REGEDIT4\n\"V\"=dword:1\n" + key + "\"W\"=dword:2\n",
         {"[A]", "W=4:\x02\0\0\0"s}, {{2, LeftOut::Line}}},
        {"a key not understood, with its values",
         "REGEDIT4\n[HKEY_LOCAL_MACHINE\\B]\n\"V\"=dword:1\n" + key + "\"W\"=dword:2\n\"X\"=-\n",
         {"[A]", "W=4:\x02\0\0\0"s}, {{2, LeftOut::KeyAndItsValues}, {6, LeftOut::Line}}},
        {"UTF-16 cut in half", Utf16ByteOrderMark + utf16("REGEDIT4\n" + key + "\"W\"=dword:2\n\"V\"=dword:1") + "\x31",
         {"[A]", "W=4:\x02\0\0\0"s}, {{4, LeftOut::Rest}}},
        {"UTF-16 broken in its header", Utf16ByteOrderMark + utf16("REGED") + "\x49", {}, {{1, LeftOut::Everything}}},
        {"no header", "[HKEY_CURRENT_USER\\A]\n\"V\"=dword:1\n", {}, {{1, LeftOut::Everything}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists start with a leftover entry, so the comparisons also show that the call
        // replaces their contents.
        std::vector<Key> keys(1);
        std::vector<ParseError> problems(1);
        parseLeniently(c.text, keys, problems);
        EXPECT_EQ(described(keys), c.kept);
        std::vector<std::pair<int, LeftOut>> found;
        for (const ParseError& problem : problems)
            found.emplace_back(problem.line, problem.leftOut);
        EXPECT_EQ(found, c.problems);

        // The two readers must agree: the strict one succeeds exactly when the lenient one finds
        // no problem, and otherwise reports the lenient one's first problem with the same line and
        // message.
        std::vector<Key> strictKeys;
        ParseError error;
        EXPECT_EQ(parse(c.text, strictKeys, error), c.problems.empty());
        if (!problems.empty()) {
            EXPECT_EQ(error.line, problems[0].line);
            EXPECT_EQ(error.message, problems[0].message);
        }
    }
}

}  // namespace
}  // namespace regedit
