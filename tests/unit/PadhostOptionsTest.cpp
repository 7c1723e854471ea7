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
    EXPECT_EQ(parsed.options.task, Task::Session);
    EXPECT_FALSE(parsed.options.storedSettings);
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

TEST(PadhostOptionsTest, ConfigureAndAboutTakeThePluginAndTheDialogItsSettings)
{
    struct Case {
        std::vector<const char*> arguments;
        Task task;
        const char* plugin;
        const char* settings;
    };
    const Case cases[] = {
        {{"--configure"}, Task::Configure, "", ""},
        {{"--configure", "--plugin", "pad.dll", "--settings", "my.reg"}, Task::Configure, "pad.dll", "my.reg"},
        {{"--settings", "my.reg", "--configure", "--configure"}, Task::Configure, "", "my.reg"},
        {{"--about"}, Task::About, "", ""},
        {{"--plugin", "pad.dll", "--about"}, Task::About, "pad.dll", ""},
        {{"--stored-settings", "--frames", "2"}, Task::Session, "", ""},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.arguments);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.options.task, c.task);
        EXPECT_EQ(parsed.options.plugin, c.plugin);
        EXPECT_EQ(parsed.options.settings, c.settings);
    }
    EXPECT_TRUE(parse({"--stored-settings"}).options.storedSettings);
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
        {{"--configure", "--about"}, "--configure and --about exclude each other"},
        {{"--about", "--configure"}, "--configure and --about exclude each other"},
        {{"--settings", "my.reg", "--stored-settings"}, "--settings and --stored-settings exclude each other"},
        {{"--configure", "--stored-settings"}, "--stored-settings does not go with --configure"},
        {{"--port", "1", "--configure"}, "--port does not go with --configure"},
        {{"--configure", "--frames", "3"}, "--frames does not go with --configure"},
        {{"--about", "--script", "play.txt"}, "--script does not go with --about"},
        {{"--about", "--settings", "my.reg"}, "--settings does not go with --about"},
        {{"--configure", "--plugin"}, "--plugin needs a value"},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.ok) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
}  // namespace padhost
