// The FPSE host's text store and About structure.
#include "Config/ConfigFPSE.h"

#include "FakeFPSEHost.h"
#include "FakePSXDevice.h"
#include "MemoryConfig.h"
#include "Plugin.h"
#include "SimTest.h"

#include <cstring>
#include <string>

namespace {

// Drives a ConfigFPSE against a fake host whose texts map is the whole store, so each test can
// plant a text or inspect what was written. Settings go out through saveSettings and single values
// come back through loadKeyValue: binary values travel as hex digits and numbers as decimal text.
// The two text decoders are also called directly, without a host. Further tests cover a host that
// reads nothing, refuses writes or is absent, then the parent window and the About structure.
class ConfigFPSETest : public SimTest {
protected:
    FakeFPSEHost host;
    // Takes the address of a member of host, so host has to be declared, and thus constructed,
    // first.
    ConfigFPSE config{&host.hostInterface};
};

TEST_F(ConfigFPSETest, KeyRecordIsAFiftySixDigitText)
{
    config.ports[0].controller().addKeyConfig(PadConfigType::Normal, 4,
                                              KeyConfig{KeyConfigTag, filledGuid(0x11), {0x1E, 0}});
    saveSettings(config);
    EXPECT_EQ(host.texts["P1Normal04"], "20204944" + std::string(32, '1') + "1e000000" + "00000000");
    EXPECT_EQ(host.texts["P1Normal05"], "");
    EXPECT_EQ(host.sections, std::set<std::string>{"padOstrakin"});
}

TEST_F(ConfigFPSETest, NumbersAreSignedDecimalText)
{
    config.ports[1].controller().padType = static_cast<PSX::PadType>(-1);
    saveSettings(config);
    EXPECT_EQ(host.texts["Version"], "258");
    EXPECT_EQ(host.texts["P1PSXLPTPort"], "888");
    EXPECT_EQ(host.texts["P2PadType"], "-1");
}

TEST_F(ConfigFPSETest, HexTextDecodesTwoDigitsPerByte)
{
    struct Case {
        const char* text;
        std::vector<BYTE> bytes;
    };
    // Only full pairs count: "2020494" yields three bytes and drops the last 4, and "0" yields
    // none.
    const Case cases[] = {
        {"2020494", {0x20, 0x20, 0x49}},
        {"20A0ff", {0x20, 0xA0, 0xFF}},
        {"0", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host.texts["Value"] = c.text;
        BYTE buffer[8];
        // The fill makes a write past the returned length visible: buffer[read] must still be
        // 0xEE.
        std::memset(buffer, 0xEE, sizeof buffer);
        const DWORD read = config.loadKeyValue("Value", buffer, sizeof buffer);
        EXPECT_EQ(std::vector<BYTE>(buffer, buffer + read), c.bytes);
        EXPECT_EQ(buffer[read], 0xEE);
    }
}

TEST_F(ConfigFPSETest, HexTextLongerThanTheBufferReadsAsMissing)
{
    // Five bytes for a buffer of four: the value is refused whole rather than cut short.
    host.texts["Value"] = "0102030405";
    BYTE buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(config.loadKeyValue("Value", buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST_F(ConfigFPSETest, TextsOfAnyLengthTheHostHoldsAreReadWhole)
{
    const size_t longest = ConfigFPSE::HostTextSize - 1;
    for (size_t length : {size_t{15}, size_t{16}, size_t{17}, size_t{300}, longest}) {
        SCOPED_TRACE(length);
        // Leading zeros pad the text to the wanted length without changing the value or switching
        // it to octal.
        host.texts["Number"] = std::string(length - 3, '0') + "258";
        DWORD value = 0;
        EXPECT_NE(config.loadKeyValue("Number", value), 0u);
        EXPECT_EQ(value, 258u);

        // An odd length shifts the pairing. 16 digits end in the pair 7e; 15 digits end in f7 and
        // the single e is dropped, giving 7 bytes.
        host.texts["Bytes"] = std::string(length - 2, 'f') + "7e";
        std::vector<BYTE> buffer(Config::MaxBinaryValueSize);
        const DWORD read = config.loadKeyValue("Bytes", buffer.data(), Config::MaxBinaryValueSize);
        ASSERT_EQ(read, length / 2);
        EXPECT_EQ(buffer[read - 1], length % 2 == 0 ? 0x7E : 0xF7);
    }
}

TEST(ConfigFPSETextTest, AnyBytesDecodeWithinTheirLength)
{
    using namespace std::string_literals;
    BYTE buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // The s suffix keeps embedded nulls in the length. The first text begins with the valid pair
    // 20, yet the buffer must stay untouched because a later pair is bad.
    for (const std::string& text : {"20\0"s "1"s, "\xff\xfe"s, "2g"s, "\0\0"s})
        EXPECT_EQ(ConfigFPSE::decodeBinaryText(text, buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], 0xEE);
    // Only the view's bytes count, not what follows them.
    EXPECT_EQ(ConfigFPSE::decodeBinaryText(std::string_view("2049zz", 4), buffer, sizeof buffer), 2u);
    EXPECT_EQ(buffer[1], 0x49);
    DWORD value = 0;
    EXPECT_TRUE(ConfigFPSE::decodeNumberText(std::string_view("1234", 2), value));
    EXPECT_EQ(value, 12u);
    // The literal is split so that the 5 does not become part of the octal escape. A leading null
    // is no digit, so value keeps its 12.
    EXPECT_FALSE(ConfigFPSE::decodeNumberText("\0" "5"s, value));
    EXPECT_EQ(value, 12u);
}

TEST_F(ConfigFPSETest, DecimalTextReadsAsA32BitValue)
{
    struct Case {
        const char* text;
        bool read;
        DWORD value;
    };
    // Both signed and unsigned 32-bit ranges are accepted, so "-1" and "4294967295" give the same
    // bits. The last two numbers lie one step outside each range.
    const Case cases[] = {
        {"258", true, 258},        {"-1", true, 0xFFFFFFFF},  {"4294967295", true, 0xFFFFFFFF},
        {" 12", true, 12},         {"12abc", true, 12},        {"abc", false, 0},
        {"", false, 0},            {"-", false, 0},            {"4294967296", false, 0},
        {"-2147483649", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host.texts["Value"] = c.text;
        DWORD value = 0xCAFEF00D;
        EXPECT_EQ(config.loadKeyValue("Value", value) != 0, c.read);
        EXPECT_EQ(value, c.read ? c.value : 0xCAFEF00Du);
    }
}

TEST_F(ConfigFPSETest, HostThatWritesNothingYieldsTheDefaults)
{
    config.ports[0].controller().padType = PSX::Dualshock;
    config.ports[0].setWait(50);
    saveSettings(config);
    host.readsNothing = true;
    ConfigFPSE fresh(&host.hostInterface);
    ASSERT_TRUE(fresh.load());
    EXPECT_EQ(fresh.getPadType(0), PSX::DigitalPad);
    EXPECT_EQ(fresh.ports[0].lptConfigData.wait, 4u);
}

TEST_F(ConfigFPSETest, RefusedWritesReportFailure)
{
    host.refusesWrites = true;
    const BYTE bytes[2] = {1, 2};
    EXPECT_FALSE(config.saveKeyValue("Value", bytes, 2));
    EXPECT_FALSE(config.saveKeyValue("Value", 7u));
    // An empty value is written too, so its refusal must also be reported.
    EXPECT_FALSE(config.saveKeyValue("Empty", bytes, 0));
    host.refusesWrites = false;
    EXPECT_TRUE(config.saveKeyValue("Value", bytes, 2));
    EXPECT_TRUE(config.saveKeyValue("Number", 7u));
    EXPECT_TRUE(config.saveKeyValue("Empty", bytes, 0));
}

TEST_F(ConfigFPSETest, WithoutAHostInterfaceTheStoreCannotBeUsed)
{
    FPSEHostInterface noFunctions{};
    // Covers a null pointer as well as a structure whose function pointers are all null.
    for (FPSEHostInterface* hostInterface : {static_cast<FPSEHostInterface*>(nullptr), &noFunctions}) {
        ConfigFPSE lonely(hostInterface);
        EXPECT_FALSE(lonely.load());
        EXPECT_FALSE(lonely.initForSave());
        lonely.loadAll();
        lonely.saveAll();
        EXPECT_EQ(lonely.getPadType(0), PSX::DigitalPad);
        EXPECT_EQ(lonely.getParentWindow(), nullptr);
    }
}

TEST_F(ConfigFPSETest, ParentWindowIsTheHostsWindow)
{
    host.hostInterface.hWnd = machine().desktop.createWindow("FPSE");
    EXPECT_EQ(config.getParentWindow(), host.hostInterface.hWnd);
}

TEST_F(ConfigFPSETest, AboutFillsTheHostsStructure)
{
    FPSEWin32About about;
    std::memset(&about, 0xEE, sizeof about);
    EXPECT_TRUE(config.about(&about));
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&about);
    EXPECT_EQ(bytes[0], 0xEE);
    EXPECT_EQ(bytes[1], 1) << "the version's second number";
    EXPECT_EQ(bytes[2], 1) << "its first";
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 4), PluginAuthor);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 68), "Ostrakin Pad Plugin");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 132), PluginContact);
    EXPECT_FALSE(config.about(nullptr));
}

}  // namespace
