#include "Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace padhost {
namespace {

struct Parsed {
    bool ok;
    Options options;
    std::string error;
};

Parsed parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "padhost");
    Parsed parsed;
    parsed.ok = parseOptions(static_cast<int>(arguments.size()), arguments.data(), parsed.options, parsed.error);
    return parsed;
}

TEST(PadhostOptionsTest, DefaultsToTheBuiltInSessionOnBothPortsWithThePluginNextToIt)
{
    Parsed parsed = parse({});
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.options.plugin, "");
    EXPECT_EQ(parsed.options.settings, "");
    EXPECT_EQ(parsed.options.script, "");
    EXPECT_FALSE(parsed.options.frames.has_value());
    EXPECT_EQ(parsed.options.ports, (std::vector<int>{1, 2}));
    EXPECT_FALSE(parsed.options.help);
}

TEST(PadhostOptionsTest, ReadsEveryOption)
{
    Parsed parsed = parse({"--plugin", "/tmp/pad.so", "--frames", "0", "--port", "2", "--settings", "my.reg",
                           "--script", "play.txt", "--help"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.plugin, "/tmp/pad.so");
    EXPECT_EQ(parsed.options.frames, 0);
    EXPECT_EQ(parsed.options.ports, (std::vector<int>{2}));
    EXPECT_EQ(parsed.options.settings, "my.reg");
    EXPECT_EQ(parsed.options.script, "play.txt");
    EXPECT_TRUE(parsed.options.help);
}

TEST(PadhostOptionsTest, PortsAreOneTwoOrBothAndTheLastChoiceWins)
{
    EXPECT_EQ(parse({"--port", "1"}).options.ports, (std::vector<int>{1}));
    EXPECT_EQ(parse({"--port", "2", "--port", "both"}).options.ports, (std::vector<int>{1, 2}));
    EXPECT_EQ(parse({"--port", "both", "--port", "1"}).options.ports, (std::vector<int>{1}));
}

TEST(PadhostOptionsTest, RefusesWhatItDoesNotUnderstand)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--port", "3"}, "--port takes 1, 2 or both, not 3"},
        {{"--port", "0"}, "--port takes 1, 2 or both, not 0"},
        {{"--port", "Both"}, "--port takes 1, 2 or both, not Both"},
        {{"--frames", "-1"}, "--frames takes a count from 0 to 1000000, not -1"},
        {{"--frames", "12x"}, "--frames takes a count from 0 to 1000000, not 12x"},
        {{"--frames", ""}, "--frames takes a count from 0 to 1000000, not "},
        {{"--frames", "99999999999999999999"}, "--frames takes a count from 0 to 1000000, not 99999999999999999999"},
        {{"--plugin"}, "--plugin needs a value"},
        {{"--settings"}, "--settings needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"pad.so"}, "unknown option pad.so"},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.ok) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
}  // namespace padhost
