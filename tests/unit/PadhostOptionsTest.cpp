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

TEST(PadhostOptionsTest, DefaultsToFiveFramesOnPortOneWithThePluginNextToIt)
{
    Parsed parsed = parse({});
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.options.plugin, "");
    EXPECT_EQ(parsed.options.frames, 5);
    EXPECT_EQ(parsed.options.port, 1);
    EXPECT_FALSE(parsed.options.help);
}

TEST(PadhostOptionsTest, ReadsEveryOption)
{
    Parsed parsed = parse({"--plugin", "/tmp/pad.so", "--frames", "0", "--port", "2", "--help"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.plugin, "/tmp/pad.so");
    EXPECT_EQ(parsed.options.frames, 0);
    EXPECT_EQ(parsed.options.port, 2);
    EXPECT_TRUE(parsed.options.help);
}

TEST(PadhostOptionsTest, RefusesWhatItDoesNotUnderstand)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--port", "3"}, "--port takes 1 or 2, not 3"},
        {{"--port", "0"}, "--port takes 1 or 2, not 0"},
        {{"--frames", "-1"}, "--frames takes a count from 0 to 1000000, not -1"},
        {{"--frames", "12x"}, "--frames takes a count from 0 to 1000000, not 12x"},
        {{"--frames", ""}, "--frames takes a count from 0 to 1000000, not "},
        {{"--frames", "99999999999999999999"}, "--frames takes a count from 0 to 1000000, not 99999999999999999999"},
        {{"--plugin"}, "--plugin needs a value"},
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
