#include "DefaultSession.h"
#include "GoldenSettings.h"
#include "Script.h"
#include "Settings.h"

#include "SimTest.h"
#include "StoredRecords.h"
#include "StoredValueNames.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace padhost {
namespace {

Settings parsedSettings(const std::string& text)
{
    Settings settings;
    std::string error;
    EXPECT_TRUE(Settings::parse(text, "my.reg", settings, error)) << error;
    return settings;
}

std::string pluginSettings(const std::string& values)
{
    return "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + std::string(PluginKey) + "]\n" + values;
}

bool sameRecord(const KeyConfig& record, const GUID& device, DWORD dwOfs, LONG dwInfo)
{
    return record.kind == KeyConfigTag && std::memcmp(&record.guid, &device, sizeof device) == 0 &&
           record.keyData.dwOfs == dwOfs && record.keyData.dwInfo == dwInfo;
}

// The identifiers of a port's set that carry this binding.
std::vector<int> boundIds(const Settings& settings, int port, PadConfigType set, const GUID& device, DWORD dwOfs,
                          LONG dwInfo = 0)
{
    std::vector<int> ids;
    for (int id = 0; id < ButtonAndAxisCount; ++id) {
        for (const KeyConfig& record : settings.bindings(port, set, id)) {
            if (sameRecord(record, device, dwOfs, dwInfo))
                ids.push_back(id);
        }
    }
    return ids;
}

class PadhostDefaultSettingsTest : public SimTest {
protected:
    PadhostDefaultSettingsTest()
    {
        std::string error;
        EXPECT_TRUE(Settings::parse(DefaultSettings, DefaultSettingsName, settings, error)) << error;
        EXPECT_TRUE(Script::parse(DefaultScript, DefaultScriptName, script, error)) << error;
    }

    Settings settings;
    Script script;
};

TEST_F(PadhostDefaultSettingsTest, BindEveryDeviceObjectThatTheDefaultScriptUses)
{
    using Action = ScriptEvent::Action;
    for (const ScriptEvent& event : script.events()) {
        SCOPED_TRACE(describe(event));
        switch (event.action) {
        case Action::Press:
        case Action::Release:
            if (event.device == Device::Mouse) {
                EXPECT_FALSE(boundIds(settings, 2, PadConfigType::Mouse, MouseGuid, event.offset).empty());
            } else {
                const GUID& device = event.device == Device::Keyboard ? KeyboardGuid : GamepadGuid;
                EXPECT_FALSE(boundIds(settings, 1, PadConfigType::Normal, device, event.offset).empty());
            }
            break;
        case Action::MoveAxis:
            EXPECT_FALSE(boundIds(settings, 1, PadConfigType::Normal, GamepadGuid, event.offset).empty());
            break;
        case Action::SetHat:
            if (event.angle != 0xFFFFFFFFu) {
                const LONG direction = static_cast<LONG>(event.angle);
                EXPECT_FALSE(
                    boundIds(settings, 1, PadConfigType::Normal, GamepadGuid, DIJOFS_POV(0), direction).empty());
            }
            break;
        case Action::MoveMouse:
            EXPECT_EQ(boundIds(settings, 2, PadConfigType::Mouse, MouseGuid, 0), std::vector<int>{RightStickXId});
            EXPECT_EQ(boundIds(settings, 2, PadConfigType::Mouse, MouseGuid, 4), std::vector<int>{RightStickYId});
            break;
        case Action::ModeChange: {
            Control control{};
            ASSERT_TRUE(settings.modeChangeControl(control));
            EXPECT_EQ(control.device, Device::Keyboard);
            EXPECT_EQ(control.offset, static_cast<DWORD>(DIK_M));
            break;
        }
        }
    }
}

TEST_F(PadhostDefaultSettingsTest, BindTheDpadToArrowsAndHatAndTheSticksToTheGamepadsAxes)
{
    const struct {
        int id;
        const GUID& device;
        DWORD dwOfs;
        LONG dwInfo;
    } bindings[] = {
        {4, KeyboardGuid, DIK_UP, 0},      {4, GamepadGuid, DIJOFS_POV(0), 0},
        {5, KeyboardGuid, DIK_RIGHT, 0},   {5, GamepadGuid, DIJOFS_POV(0), 9000},
        {6, KeyboardGuid, DIK_DOWN, 0},    {6, GamepadGuid, DIJOFS_POV(0), 18000},
        {7, KeyboardGuid, DIK_LEFT, 0},    {7, GamepadGuid, DIJOFS_POV(0), 27000},
        {3, KeyboardGuid, DIK_RETURN, 0},  {0, KeyboardGuid, DIK_SPACE, 0},
        {14, KeyboardGuid, DIK_X, 0},      {14, GamepadGuid, DIJOFS_BUTTON(0), 0},
        {LeftStickXId, GamepadGuid, DIJOFS_X, 0}, {LeftStickYId, GamepadGuid, DIJOFS_Y, 0},
        {RightStickXId, GamepadGuid, DIJOFS_Z, 0}, {RightStickYId, GamepadGuid, DIJOFS_RZ, 0},
    };
    for (const auto& binding : bindings) {
        SCOPED_TRACE(binding.id);
        EXPECT_EQ(boundIds(settings, 1, PadConfigType::Normal, binding.device, binding.dwOfs, binding.dwInfo),
                  std::vector<int>{binding.id});
    }
    EXPECT_EQ(boundIds(settings, 2, PadConfigType::Mouse, MouseGuid, DIMOFS_BUTTON0), std::vector<int>{11});
    EXPECT_EQ(boundIds(settings, 2, PadConfigType::Mouse, MouseGuid, DIMOFS_BUTTON1), std::vector<int>{10});
}

TEST_F(PadhostDefaultSettingsTest, AreWrittenIntoTheRegistryOfTheCurrentUser)
{
    std::string error;
    ASSERT_TRUE(settings.plant(error)) << error;
    const model::Registry::Value* padType = machine().registry.value(PluginKey, "P1PadType");
    ASSERT_NE(padType, nullptr);
    EXPECT_EQ(padType->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(padType->data, (std::vector<BYTE>{5, 0, 0, 0}));
    EXPECT_EQ(machine().registry.value(PluginKey, "P2PadType")->data, (std::vector<BYTE>{2, 0, 0, 0}));
    const model::Registry::Value* up = machine().registry.value(PluginKey, "P1Normal04");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(up->data, keyRecord(KeyboardGuid, DIK_UP) + keyRecord(GamepadGuid, DIJOFS_POV(0), 0));
    EXPECT_EQ(machine().registry.valueCount(PluginKey), 27u);
}

TEST_F(PadhostDefaultSettingsTest, WithoutTheGamepadKeepEveryOtherRecord)
{
    settings.leaveOut(GamepadGuid);
    std::string error;
    ASSERT_TRUE(settings.plant(error)) << error;
    EXPECT_EQ(machine().registry.value(PluginKey, "P1Normal04")->data, keyRecord(KeyboardGuid, DIK_UP));
    EXPECT_TRUE(machine().registry.value(PluginKey, "P1Normal19")->data.empty());
    EXPECT_EQ(machine().registry.value(PluginKey, "P2Mouse17")->data, keyRecord(MouseGuid, 0));
    EXPECT_EQ(machine().registry.value(PluginKey, "P1PadType")->data, (std::vector<BYTE>{5, 0, 0, 0}));
}

TEST_F(PadhostDefaultSettingsTest, NameTheDevicesOfTheSimulatedPc)
{
    EXPECT_EQ(KeyboardGuid, GUID_SysKeyboard);
    EXPECT_EQ(MouseGuid, GUID_SysMouse);
    Device device;
    ASSERT_TRUE(deviceOf(GamepadGuid, device));
    EXPECT_EQ(device, Device::Gamepad);
    EXPECT_FALSE(deviceOf(GUID_NULL, device));
}

class PadhostSettingsTest : public SimTest {};

TEST_F(PadhostSettingsTest, ARecordCutShortIsCompletedWithZeroBytes)
{
    const std::vector<BYTE> record = keyRecord(KeyboardGuid, DIK_A);
    Settings settings = parsedSettings(pluginSettings("\"P2Normal13\"=hex:" + regeditHex(record) + ",07,00\n"));
    const std::vector<KeyConfig> records = settings.bindings(2, PadConfigType::Normal, 13);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(sameRecord(records[0], KeyboardGuid, DIK_A, 0));
    EXPECT_EQ(records[1].kind, 7u);
    EXPECT_EQ(records[1].keyData.dwOfs, 0u);
    EXPECT_TRUE(settings.bindings(1, PadConfigType::Normal, 13).empty());
    EXPECT_TRUE(settings.bindings(2, PadConfigType::Mouse, 13).empty());
}

TEST_F(PadhostSettingsTest, ALaterValueOfTheSameNameWinsAsInTheRegistry)
{
    const std::string first = "\"P1Normal04\"=hex:" + regeditHex(keyRecord(KeyboardGuid, DIK_UP)) + "\n";
    const std::string second = "\"p1normal04\"=hex:" + regeditHex(keyRecord(KeyboardGuid, DIK_W)) + "\n";
    Settings settings = parsedSettings(pluginSettings(first) + "[HKEY_CURRENT_USER\\software\\vision thing\\psemu pro\\"
                                                               "pad\\PADOSTRAKIN]\n" + second);
    const std::vector<KeyConfig> records = settings.bindings(1, PadConfigType::Normal, 4);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(sameRecord(records[0], KeyboardGuid, DIK_W, 0));
}

TEST_F(PadhostSettingsTest, ModeChangeIsTheFirstKeyOrButtonBoundToIt)
{
    struct Case {
        const char* name;
        std::string values;
        bool found;
        Device device;
        DWORD offset;
    };
    const std::string axis = regeditHex(keyRecord(GamepadGuid, DIJOFS_X, 1));
    const std::string hat = regeditHex(keyRecord(GamepadGuid, DIJOFS_POV(0), 9000));
    const std::string stranger = regeditHex(keyRecord(model::testGuid(7), DIJOFS_BUTTON(1)));
    const std::string button = regeditHex(keyRecord(GamepadGuid, DIJOFS_BUTTON(4)));
    const std::string key = regeditHex(keyRecord(KeyboardGuid, DIK_TAB));
    const Case cases[] = {
        {"nothing bound", "", false, Device::Keyboard, 0},
        {"only an axis half, a hat and a stranger's button",
         "\"P1Normal16\"=hex:" + axis + "," + hat + "," + stranger + "\n", false, Device::Keyboard, 0},
        {"a button after an axis half", "\"P1Normal16\"=hex:" + axis + "," + button + "\n", true, Device::Gamepad,
         DIJOFS_BUTTON(4)},
        {"port 2 when port 1 has none", "\"P2Normal16\"=hex:" + key + "\n", true, Device::Keyboard, DIK_TAB},
        {"port 1 before port 2", "\"P2Normal16\"=hex:" + key + "\n\"P1Normal16\"=hex:" + button + "\n", true,
         Device::Gamepad, DIJOFS_BUTTON(4)},
        {"not from the mouse set", "\"P1Mouse16\"=hex:" + key + "\n", false, Device::Keyboard, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control control{Device::Mouse, 99};
        EXPECT_EQ(parsedSettings(pluginSettings(c.values)).modeChangeControl(control), c.found);
        if (c.found) {
            EXPECT_EQ(control.device, c.device);
            EXPECT_EQ(control.offset, c.offset);
        }
    }
}

TEST_F(PadhostSettingsTest, TextThatRegeditWouldRefuseIsNamedByFileAndLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "my.reg:1: the text must start with \"REGEDIT4\" or \"Windows Registry Editor Version 5.00\""},
        {"REGEDIT4\n\n\"P1PadType\"=dword:5\n", "my.reg:3: a value before the first [key]"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n; note\n\"V\"=hex:01,\\\n  02,zz\n",
         "my.reg:4: hex data must be bytes of one or two hex digits separated by commas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings settings;
        std::string error;
        EXPECT_FALSE(Settings::parse(c.text, "my.reg", settings, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(PadhostSettingsTest, AFileOfTodaysRegeditPlantsWhatItsRegedit4FormPlants)
{
    const auto planted = [&](const char* fileName) {
        const std::string path = std::string(PADOSTRAKIN_TEST_DATA_DIR) + "/" + fileName;
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        Settings settings;
        std::string error;
        EXPECT_TRUE(Settings::parse(text.str(), path, settings, error)) << error;
        machine().registry.reset();
        EXPECT_TRUE(settings.plant(error)) << error;
        return machine().registry.exportText();
    };
    const std::string regedit4 = planted("settings.reg");
    EXPECT_EQ(machine().registry.valueCount(PluginKey), StoredValueCount);
    EXPECT_EQ(planted("settings-regedit5.reg"), regedit4);
}

TEST_F(PadhostSettingsTest, PlantingSaysWhatTheRegistryRefused)
{
    Settings settings = parsedSettings(pluginSettings("\"P1PadType\"=dword:00000005\n"));
    std::string error;
    machine().registry.writeError = ERROR_ACCESS_DENIED;
    EXPECT_FALSE(settings.plant(error));
    EXPECT_EQ(error, "cannot write \"P1PadType\" in " + std::string(PluginKey) + ": error 5");
    EXPECT_EQ(machine().registry.openHandles(), 0u);

    machine().registry.createError = ERROR_ACCESS_DENIED;
    EXPECT_FALSE(settings.plant(error));
    EXPECT_EQ(error, "cannot create the key " + std::string(PluginKey) + ": error 5");
}

TEST_F(PadhostSettingsTest, PlantingEmptiesThePluginsKeyFirst)
{
    machine().registry.setDword(PluginKey, "P1PadTyp", 2);
    Settings settings = parsedSettings(pluginSettings("\"P1PadType\"=dword:00000005\n"));
    std::string error;
    ASSERT_TRUE(settings.plant(error)) << error;
    EXPECT_EQ(machine().registry.valueNames(PluginKey), std::vector<std::string>{"P1PadType"});

    // A key below the plugin's, which the plugin never makes, keeps it from going.
    machine().registry.createKey(std::string(PluginKey) + "\\Below");
    EXPECT_FALSE(settings.plant(error));
    EXPECT_EQ(error, "cannot empty the key " + std::string(PluginKey) + ": error 5");
}

}  // namespace
}  // namespace padhost
