#include "Padhost.h"
#include "Settings.h"

#include "SimTest.h"
#include "StoredRecords.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace padhost {
namespace {

std::string pluginSettings(const std::string& values)
{
    return "REGEDIT4\n[HKEY_CURRENT_USER\\" + std::string(PluginKey) + "]\n" + values;
}

// padhost as a whole, on the plugin as built, on this process's simulated PC.
class PadhostProgramTest : public SimTest {
protected:
    ~PadhostProgramTest() override
    {
        for (const std::string& path : files)
            std::remove(path.c_str());
    }

    int run(std::vector<const char*> arguments)
    {
        arguments.insert(arguments.begin(), {"padhost", "--plugin", PADHOST_TEST_PLUGIN});
        std::ostringstream out;
        std::ostringstream err;
        const int code = runPadhost(static_cast<int>(arguments.size()), arguments.data(), out, err);
        output = out.str();
        errors = err.str();
        return code;
    }

    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        files.push_back(path);
        return path;
    }

    // The line that reports the read of one frame of one port.
    std::string record(int port, int frame) const
    {
        const std::string start = "frame " + std::to_string(frame) + ", PADreadPort" + std::to_string(port) + ": ";
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.compare(0, start.size(), start) == 0)
                return line.substr(start.size());
        }
        return "(no read of frame " + std::to_string(frame) + " on port " + std::to_string(port) + ")";
    }

    bool printed(const std::string& line) const
    {
        return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
    }

    std::string output;
    std::string errors;
    std::vector<std::string> files;
};

TEST_F(PadhostProgramTest, TheDefaultSessionShowsEveryScriptedPressAndStickMove)
{
    ASSERT_EQ(run({}), 0) << errors << output;
    EXPECT_EQ(errors, "");
    const struct {
        int port;
        int frame;
        const char* record;
    } reads[] = {
        {1, 1, "type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80"},
        {1, 2, "type 7 (analog pad), buttons FFEF pressed UP, right stick 80 80, left stick 80 80"},
        {1, 3, "type 7 (analog pad), buttons BFF7 pressed START Cross, right stick 80 80, left stick 80 80"},
        {1, 4, "type 7 (analog pad), buttons EFFF pressed Triangle, right stick 80 80, left stick 80 80"},
        {1, 5, "type 7 (analog pad), buttons FFDF pressed RIGHT, right stick 80 80, left stick 80 80"},
        {1, 6, "type 7 (analog pad), buttons FFFF pressed none, right stick 80 FF, left stick 00 80"},
        {1, 7, "type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80"},
        {1, 8, "type 4 (digital pad), buttons FFFF pressed none, right stick FF FF, left stick FF FF"},
        {1, 9, "type 4 (digital pad), buttons DFFF pressed Circle, right stick FF FF, left stick FF FF"},
        {1, 11, "type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80"},
        {1, 13, "type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80"},
        {2, 1, "type 1 (mouse), buttons FCFF pressed none, motion +0 +0"},
        {2, 2, "type 1 (mouse), buttons FCFF pressed none, motion +24 +0"},
        {2, 4, "type 1 (mouse), buttons FCFF pressed none, motion +0 -16"},
        {2, 5, "type 1 (mouse), buttons F4FF pressed Left Button, motion +0 +0"},
        {2, 7, "type 1 (mouse), buttons FCFF pressed none, motion -40 +10"},
        {2, 9, "type 1 (mouse), buttons F8FF pressed Right Button, motion +0 +0"},
        {2, 13, "type 1 (mouse), buttons FCFF pressed none, motion +0 +0"},
    };
    for (const auto& read : reads)
        EXPECT_EQ(record(read.port, read.frame), read.record) << "port " << read.port << ", frame " << read.frame;
    EXPECT_EQ(record(1, 14), "(no read of frame 14 on port 1)");
    EXPECT_TRUE(printed("frame 8: mode: key M down"));
    EXPECT_TRUE(printed("frame 9: mode: key M up"));
    EXPECT_TRUE(printed("--- port 2 ---"));
}

TEST_F(PadhostProgramTest, EachPortPlaysTheScriptFromRest)
{
    std::string values;
    for (const char* port : {"P1", "P2"}) {
        values += "\"" + std::string(port) + "PadType\"=dword:00000005\n";
        values += "\"" + std::string(port) + "Normal04\"=hex:" + regeditHex(keyRecord(KeyboardGuid, DIK_UP)) + "\n";
        values += "\"" + std::string(port) + "Normal19\"=hex:" + regeditHex(keyRecord(GamepadGuid, DIJOFS_X)) + "\n";
    }
    const std::string settings = file("twopads.reg", pluginSettings(values));
    const std::string script = file("held.script", "2 key UP down\n2 axis x 1\n");
    ASSERT_EQ(run({"--settings", settings.c_str(), "--script", script.c_str()}), 0) << errors;
    const char* const atRest = "type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80";
    const char* const held = "type 7 (analog pad), buttons FFEF pressed UP, right stick 80 80, left stick FF 80";
    EXPECT_EQ(record(1, 1), atRest);
    EXPECT_EQ(record(1, 2), held);
    EXPECT_EQ(record(1, 3), held) << "nothing in the script lets go";
    EXPECT_EQ(record(2, 1), atRest);
    EXPECT_EQ(record(2, 2), held);
}

TEST_F(PadhostProgramTest, SettingsWithoutModeChangeLeaveTheModeEventsOut)
{
    const std::string settings = file("nomode.reg", pluginSettings("\"P1PadType\"=dword:00000005\n\"P1Normal04\"=hex:" +
                                                                   regeditHex(keyRecord(KeyboardGuid, DIK_UP)) + "\n"));
    ASSERT_EQ(run({"--settings", settings.c_str(), "--port", "1"}), 0) << errors;
    EXPECT_TRUE(
        printed("note: the settings bind no key or button to Mode Change: the script's mode events are left out"));
    EXPECT_EQ(output.find(": mode"), std::string::npos);
    EXPECT_EQ(record(1, 2), "type 7 (analog pad), buttons FFEF pressed UP, right stick 80 80, left stick 80 80");
    EXPECT_EQ(record(1, 8), "type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80");
    EXPECT_EQ(record(1, 11), "type 7 (analog pad), buttons FFFF pressed none, right stick 80 80, left stick 80 80")
        << "the session still lasts until the last mode event's frame has passed";
}

TEST_F(PadhostProgramTest, BadFilesAndLinesAreNamedAndEndTheRunWithCodeTwo)
{
    const std::string badScript = file("bad.script", "# play\n2 key UP down\n3 key UP sideways\n");
    const std::string badSettings = file("bad.reg", "REGEDIT4\n\"P1PadType\"=dword:5\n");
    const std::string missing = ::testing::TempDir() + "missing.reg";
    struct Case {
        std::vector<const char*> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--script", badScript.c_str()}, "padhost: " + badScript + ":3: down or up expected, not \"sideways\"\n"},
        {{"--settings", badSettings.c_str()}, "padhost: " + badSettings + ":2: a value before the first [key]\n"},
        {{"--settings", missing.c_str()}, "padhost: cannot read " + missing + "\n"},
        {{"--script", missing.c_str()}, "padhost: cannot read " + missing + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(run(c.arguments), 2);
        EXPECT_EQ(errors, c.error);
        EXPECT_EQ(output.find("PADinit"), std::string::npos);
    }
    EXPECT_EQ(run({"--frames", "many"}), 2);
    EXPECT_EQ(errors, "padhost: --frames takes a count from 0 to 1000000, not many\n"
                      "usage: padhost [--configure | --about] [OPTION...]; padhost --help lists the options\n");
}

TEST_F(PadhostProgramTest, APluginThatDoesNotStartEndsTheRunWithCodeOne)
{
    const std::string settings = file(
        "unknown-kind.reg", pluginSettings("\"P1Normal04\"=hex:" + regeditHex(keyRecord(KeyboardGuid, DIK_UP)) +
                                           "\n\"P2PadType\"=dword:00000009\n"));
    EXPECT_EQ(run({"--settings", settings.c_str(), "--frames", "1"}), 1);
    EXPECT_TRUE(printed("PADopen(window): 0")) << "port 1's settings can play";
    EXPECT_TRUE(printed("PADinit(2) failed (-1): the plugin could not start with its stored settings"));
}

// Settings written into the registry as an earlier run or the dialog left them.
void storeSettings(const std::string& values)
{
    Settings settings;
    std::string error;
    ASSERT_TRUE(Settings::parse(pluginSettings(values), "stored.reg", settings, error)) << error;
    ASSERT_TRUE(settings.plant(error)) << error;
}

std::vector<BYTE> storedValue(const char* name)
{
    HKEY key = nullptr;
    std::vector<BYTE> data(64);
    DWORD size = static_cast<DWORD>(data.size());
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, PluginKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (RegQueryValueExA(key, name, nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS)
        size = 0;
    RegCloseKey(key);
    data.resize(size);
    return data;
}

std::vector<BYTE> dword(DWORD value) { return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)}; }

TEST_F(PadhostProgramTest, StoredSettingsPlayAsTheyAreWithTheirModeChangeKey)
{
    storeSettings("\"P1PadType\"=dword:00000004\n\"P1Normal04\"=hex:" + regeditHex(keyRecord(KeyboardGuid, DIK_UP)) +
                  "\n\"P1Normal16\"=hex:" + regeditHex(keyRecord(KeyboardGuid, DIK_Q)) + "\n");
    const std::string script = file("stored.script", "2 key UP down\n3 key UP up\n4 mode\n");
    ASSERT_EQ(run({"--stored-settings", "--port", "1", "--script", script.c_str()}), 0) << errors << output;
    EXPECT_TRUE(printed("settings: those stored in the registry"));
    EXPECT_TRUE(printed("frame 4: mode: key Q down"));
    EXPECT_EQ(record(1, 2), "type 7 (analog pad), buttons FFEF pressed UP, right stick 80 80, left stick 80 80");
    EXPECT_EQ(record(1, 5), "type 5 (analog joystick), buttons FFFF pressed none, right stick 80 80, left stick 80 80")
        << "the analog pad's mode change goes on to the joystick mode";
    EXPECT_EQ(storedValue("P1PadType"), dword(4)) << "nothing is written";
    EXPECT_EQ(storedValue("P2PadType"), std::vector<BYTE>());
}

// A settings file replaces what was stored: a value it misspells leaves the
// default, and a binding stored before presses nothing.
TEST_F(PadhostProgramTest, ASettingsFilePlaysExactlyWhatItHolds)
{
    storeSettings("\"P1PadType\"=dword:00000005\n\"P1Normal00\"=hex:" + regeditHex(keyRecord(KeyboardGuid, DIK_SPACE)) +
                  "\n");
    const std::string settings = file("misspelt.reg", pluginSettings("\"P1PadTyp\"=dword:00000002\n\"P1Normal03\"=hex:" +
                                                                      regeditHex(keyRecord(KeyboardGuid, DIK_RETURN)) +
                                                                      "\n"));
    const std::string script = file("select-start.script", "2 key SPACE down\n2 key RETURN down\n");
    ASSERT_EQ(run({"--settings", settings.c_str(), "--script", script.c_str(), "--port", "1"}), 0) << errors << output;
    EXPECT_EQ(record(1, 2), "type 4 (digital pad), buttons FFF7 pressed START, right stick FF FF, left stick FF FF");
    EXPECT_EQ(storedValue("P1PadType"), std::vector<BYTE>());
    EXPECT_EQ(storedValue("P1Normal00"), std::vector<BYTE>());
}

TEST_F(PadhostProgramTest, TheDialogWithNoOneAtItClosesAndKeepsTheStoredSettings)
{
    const std::string settings = file("mouse.reg", pluginSettings("\"P1PadType\"=dword:00000002\n"));
    ASSERT_EQ(run({"--configure", "--settings", settings.c_str()}), 0) << errors << output;
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(printed("note: no one sits at the simulated PC: the dialog closes at once with its close box"));
    EXPECT_TRUE(printed("PADconfigure: 0 (the dialog has closed: OK saved the settings of both ports, Cancel and the "
                        "close box kept the stored ones)"));
    EXPECT_EQ(output.find("PADinit"), std::string::npos);
    ASSERT_EQ(machine().desktop.dialogsShown().size(), 1u);
    EXPECT_EQ(machine().desktop.dialogsShown()[0].templateId, 102);
    EXPECT_EQ(storedValue("P1PadType"), dword(2));
    EXPECT_EQ(storedValue("Version"), std::vector<BYTE>()) << "nothing was saved";
}

TEST_F(PadhostProgramTest, SettingsSavedWithOkAreWhatTheNextSessionPlays)
{
    storeSettings("\"P1PadType\"=dword:00000004\n\"P1Normal04\"=hex:" + regeditHex(keyRecord(KeyboardGuid, DIK_UP)) +
                  "\n");
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.click(1003); });
    ASSERT_EQ(run({"--configure"}), 0) << errors << output;
    EXPECT_EQ(storedValue("Version"), dword(0x102)) << "OK saved every value";
    ASSERT_EQ(run({"--stored-settings", "--port", "1", "--frames", "2"}), 0) << errors << output;
    EXPECT_EQ(record(1, 2), "type 7 (analog pad), buttons FFEF pressed UP, right stick 80 80, left stick 80 80");
}

TEST_F(PadhostProgramTest, TheAboutBoxIsShownAndClosed)
{
    ASSERT_EQ(run({"--about"}), 0) << errors << output;
    EXPECT_TRUE(printed("PADabout: done (the About box has closed)"));
    ASSERT_EQ(machine().desktop.dialogsShown().size(), 1u);
    EXPECT_EQ(machine().desktop.dialogsShown()[0].templateId, 101);
    EXPECT_EQ(output.find("PADinit"), std::string::npos);
}

TEST_F(PadhostProgramTest, HelpExplainsTheOptionsTheScriptAndTheDevices)
{
    EXPECT_EQ(run({"--help"}), 0);
    for (const char* topic : {"--settings FILE", "--script FILE", "--port 1|2|both", "--frames N", "key <key> down|up",
                              "mousebutton left|right|middle", "{8A3F1C52-6B0D-4E7A-9C21-5D4B3A2F1E08}", "xdotool",
                              "--stored-settings", "padhost --configure", "padhost --about", "Exit codes"})
        EXPECT_NE(output.find(topic), std::string::npos) << topic;
}

}  // namespace
}  // namespace padhost
