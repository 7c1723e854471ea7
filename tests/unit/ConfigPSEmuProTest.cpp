// The registry store and the About box.
#include "Config/ConfigPSEmuPro.h"

#include "FakePSXDevice.h"
#include "GoldenSettings.h"
#include "MemoryConfig.h"
#include "Plugin.h"
#include "SimTest.h"
#include "StoredRecords.h"
#include "StoredValueNames.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

const char* const Key = ConfigPSEmuPro::RegistryKey;
const GUID Keyboard = filledGuid(0x11);
const GUID Joypad = filledGuid(0x22);

class ConfigPSEmuProTest : public SimTest {
protected:
    model::Registry& registry() { return machine().registry; }

    std::vector<BYTE> stored(const char* name)
    {
        const model::Registry::Value* value = registry().value(Key, name);
        return value != nullptr ? value->data : std::vector<BYTE>{0xDE, 0xAD};
    }
};

TEST_F(ConfigPSEmuProTest, FirstLoadCreatesTheKeyAndClosesIt)
{
    ConfigPSEmuPro config;
    EXPECT_TRUE(config.load());
    EXPECT_TRUE(registry().hasKey("software\\VISION THING\\PSEmu Pro\\PAD\\padOstrakin"));
    EXPECT_EQ(registry().valueCount(Key), 0u);
    EXPECT_EQ(registry().openHandles(), 0u);
}

TEST_F(ConfigPSEmuProTest, DestroyingTheStoreClosesOpenKeys)
{
    {
        ConfigPSEmuPro config;
        ASSERT_TRUE(config.initForLoad());
        ASSERT_TRUE(config.initForSave());
        ASSERT_TRUE(config.initForSave());
        EXPECT_EQ(registry().openHandles(), 2u);
    }
    EXPECT_EQ(registry().openHandles(), 0u);
}

TEST_F(ConfigPSEmuProTest, ValuesAreStoredInTheirRecordLayouts)
{
    ConfigPSEmuPro config;
    config.ports[0].controller().addKeyConfig(PadConfigType::Normal, 4, KeyConfig{0x1234, Keyboard, {0x1E, 0}});
    config.ports[0].controller().addKeyConfig(PadConfigType::Normal, 4, KeyConfig{0x1234, Keyboard, {0x20, 0}});
    config.ports[0].controller().addKeyConfig(PadConfigType::Normal, 4, KeyConfig{KeyConfigTag, Joypad, {8, -1}});
    config.ports[1].controller().addVibrationConfig(VibrationConfig{Joypad, GUID_Sine, GUID_NULL, "Joypad"});
    config.vdiad = {DIAxisData{Joypad, 1200, 8800, "Joypad"}, DIAxisData{Keyboard, 0, 10000, ""}};
    config.ports[1].lptConfigData.port = 0x2BC;
    saveSettings(config);

    // Every record carries the DirectInput tag, whatever its entry held.
    EXPECT_EQ(stored("P1Normal04"), keyRecord(Keyboard, 0x1E) + keyRecord(Keyboard, 0x20) + keyRecord(Joypad, 8, -1));
    EXPECT_EQ(stored("DIAxisDeadzone&Saturation"), axisRecord(Joypad, 1200, 8800) + axisRecord(Keyboard, 0, 10000));
    EXPECT_EQ(stored("P2DIFFB"), effectRecord(Joypad, GUID_Sine, GUID_NULL));
    EXPECT_EQ(stored("P1DIFFB"), std::vector<BYTE>{});
    EXPECT_EQ(stored("P2Mouse11"), std::vector<BYTE>{});
    EXPECT_EQ(stored("Version"), (std::vector<BYTE>{0x02, 0x01, 0, 0}));
    EXPECT_EQ(stored("P2PSXLPTPort"), (std::vector<BYTE>{0xBC, 0x02, 0, 0}));
    EXPECT_EQ(registry().value(Key, "P1Normal04")->type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(registry().value(Key, "P2PSXLPTPort")->type, static_cast<DWORD>(REG_DWORD));
}

TEST_F(ConfigPSEmuProTest, SettingsSurviveRegeditExportAndImport)
{
    ConfigPSEmuPro first;
    first.ports[1].controller().padType = PSX::Dualshock;
    first.ports[0].controller().addKeyConfig(PadConfigType::Mouse, 18, KeyConfig{KeyConfigTag, Joypad, {4, 0}});
    first.ports[0].controller().addVibrationConfig(VibrationConfig{Joypad, GUID_Square, GUID_Triangle, ""});
    first.vdiad = {DIAxisData{Joypad, 10000, 0, ""}};
    saveSettings(first);
    const std::string text = registry().exportText();

    registry().reset();
    ASSERT_TRUE(registry().importText(text));
    EXPECT_EQ(registry().valueCount(Key), StoredValueCount);
    ConfigPSEmuPro second;
    ASSERT_TRUE(second.load());
    EXPECT_EQ(second.getPadType(1), PSX::Dualshock);
    EXPECT_EQ(second.ports[0].controller().getKeyConfigList(PadConfigType::Mouse, 18)->size(), 1u);
    EXPECT_EQ(second.ports[0].controller().getLargeVibrationType(0), VibrationTriangle);
    ASSERT_EQ(second.vdiad.size(), 1u);
    EXPECT_EQ(second.vdiad[0].deadzone, 10000u);
    EXPECT_EQ(registry().exportText(), text);
}

TEST_F(ConfigPSEmuProTest, ReadOnlyRegistryWithoutTheKeyCannotLoad)
{
    registry().readOnly = true;
    ConfigPSEmuPro config;
    EXPECT_FALSE(config.load());
    EXPECT_FALSE(registry().hasKey(Key));
}

TEST_F(ConfigPSEmuProTest, KeyThatCannotBeOpenedFailsLoadAndSave)
{
    registry().setDword(Key, "P1PadType", PSX::Mouse);
    registry().createError = ERROR_ACCESS_DENIED;
    ConfigPSEmuPro config;
    EXPECT_FALSE(config.load());
    EXPECT_EQ(config.getPadType(0), PSX::DigitalPad);
    EXPECT_FALSE(saveSettings(config));
    EXPECT_EQ(registry().valueCount(Key), 1u);
}

TEST_F(ConfigPSEmuProTest, ReadOnlyRegistryLoadsButSavesNothing)
{
    registry().setDword(Key, "P1PadType", PSX::Mouse);
    registry().readOnly = true;
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.getPadType(0), PSX::Mouse);

    config.ports[0].controller().padType = PSX::AnalogPad;
    EXPECT_FALSE(saveSettings(config));
    EXPECT_EQ(registry().valueCount(Key), 1u);
    EXPECT_EQ(stored("P1PadType"), (std::vector<BYTE>{PSX::Mouse, 0, 0, 0}));
    EXPECT_EQ(registry().openHandles(), 0u);
}

TEST_F(ConfigPSEmuProTest, FailedWritesLeaveTheEarlierValues)
{
    ConfigPSEmuPro first;
    first.ports[1].controller().padType = PSX::AnalogJoystick;
    first.ports[0].controller().addKeyConfig(PadConfigType::Normal, 0, KeyConfig{KeyConfigTag, Keyboard, {1, 0}});
    saveSettings(first);

    registry().writeError = ERROR_ACCESS_DENIED;
    ConfigPSEmuPro second;
    ASSERT_TRUE(second.initForSave());
    EXPECT_FALSE(second.saveKeyValue("P2PadType", static_cast<DWORD>(PSX::Mouse)));
    const BYTE none = 0;
    EXPECT_FALSE(second.saveKeyValue("P1Normal00", &none, 0));
    second.saveAll();
    second.termForSave();

    EXPECT_EQ(stored("P2PadType"), (std::vector<BYTE>{PSX::AnalogJoystick, 0, 0, 0}));
    EXPECT_EQ(stored("P1Normal00"), keyRecord(Keyboard, 1));
    EXPECT_EQ(registry().valueCount(Key), StoredValueCount);
}

TEST_F(ConfigPSEmuProTest, RejectedReadsLeaveTheCallersVariable)
{
    registry().setBinary(Key, "Binary", std::vector<BYTE>(28, 0x77));
    registry().setString(Key, "Text", "ab");
    registry().setBinary(Key, "FourBytes", {1, 2, 3, 4});
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.initForLoad());

    BYTE buffer[27];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(config.loadKeyValue("Binary", buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], 0xEE);
    BYTE exact[28] = {};
    EXPECT_EQ(config.loadKeyValue("Binary", exact, sizeof exact), 28u);
    EXPECT_EQ(exact[27], 0x77);

    for (const char* name : {"Text", "FourBytes", "Binary", "Missing"}) {
        DWORD value = 0xCAFEF00D;
        EXPECT_EQ(config.loadKeyValue(name, value), 0u) << name;
        EXPECT_EQ(value, 0xCAFEF00Du) << name;
    }
    config.termForLoad();
}

// Each value comes in one query, with its type and data, whether it is there,
// missing or of another type: every value a save writes but "Version".
TEST_F(ConfigPSEmuProTest, ALoadQueriesEachValueOnce)
{
    ConfigPSEmuPro empty;
    const size_t read = empty.valuesToStore().size() - 1;
    size_t queries = registry().valueQueries();
    ASSERT_TRUE(empty.load());
    EXPECT_EQ(registry().valueQueries() - queries, read);

    ConfigPSEmuPro saved;
    saved.ports[0].controller().addKeyConfig(PadConfigType::Normal, 4, KeyConfig{KeyConfigTag, Keyboard, {0x1E, 0}});
    saveSettings(saved);
    registry().setString(Key, "P2PadType", "4");
    ConfigPSEmuPro loaded;
    queries = registry().valueQueries();
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(registry().valueQueries() - queries, read);
    EXPECT_EQ(loaded.ports[0].controller().getKeyConfigList(PadConfigType::Normal, 4)->size(), 1u);
    EXPECT_EQ(loaded.getPadType(1), PSX::DigitalPad);
}

// What a save keeps to put back comes in one query, or two for a value too
// long for any the plugin writes.
TEST_F(ConfigPSEmuProTest, AValueKeptForASaveIsQueriedAgainOnlyWhenTooLong)
{
    const std::vector<BYTE> longValue(Config::MaxBinaryValueSize + 100, 0x5A);
    registry().setBinary(Key, "Long", longValue);
    registry().setBinary(Key, "Short", {1, 2, 3});
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.initForLoad());
    for (const auto& value : {std::pair<const char*, size_t>{"Short", 1}, {"Long", 2}, {"Missing", 1}}) {
        SCOPED_TRACE(value.first);
        Config::KeptValue kept;
        const size_t queries = registry().valueQueries();
        ASSERT_TRUE(config.keepKeyValue(value.first, kept));
        EXPECT_EQ(registry().valueQueries() - queries, value.second);
        const model::Registry::Value* stored = registry().value(Key, value.first);
        EXPECT_EQ(kept.exists, stored != nullptr);
        if (stored != nullptr) {
            EXPECT_EQ(kept.data, stored->data);
        }
    }
    config.termForLoad();
}

// The store tells that nothing was written since a load by the key's
// last-write time, once that lies before the tick the load began in: a
// later write of other data, or a value removed, moves it; writing the data
// a value holds changes nothing.
TEST_F(ConfigPSEmuProTest, TheKeysLastWriteTimeTellsWhetherTheStoreChanged)
{
    registry().setDword(Key, "P1PadType", PSX::Mouse);
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    EXPECT_FALSE(config.unchangedSinceLoad()) << "written in the tick of the load";

    machine().clock.advance(1);
    ASSERT_TRUE(config.load());
    EXPECT_TRUE(config.unchangedSinceLoad());
    ASSERT_TRUE(config.load());
    EXPECT_TRUE(config.unchangedSinceLoad()) << "reading changes nothing";
    EXPECT_EQ(registry().openHandles(), 0u);

    registry().setDword(Key, "P1PadType", PSX::Mouse);
    EXPECT_TRUE(config.unchangedSinceLoad()) << "the same value written again";
    registry().setDword(Key, "P1PadType", PSX::AnalogPad);
    EXPECT_FALSE(config.unchangedSinceLoad()) << "another value, in the same tick as the load";
    machine().clock.advance(1);
    ASSERT_TRUE(config.load());
    ASSERT_TRUE(config.unchangedSinceLoad());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueA(key, "P1PadType"), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_FALSE(config.unchangedSinceLoad());
    EXPECT_FALSE(ConfigPSEmuPro().unchangedSinceLoad()) << "nothing loaded yet";
}

TEST_F(ConfigPSEmuProTest, ParentWindowIsTheActiveWindow)
{
    ConfigPSEmuPro config;
    EXPECT_EQ(config.getParentWindow(), nullptr);
    HWND host = machine().desktop.createWindow("emulator");
    machine().desktop.setForeground(host);
    EXPECT_EQ(config.getParentWindow(), host);
}

class AboutBoxTest : public SimTest {
protected:
    AboutBoxTest()
    {
        module = machine().kernel.loadModule("padOstrakin", model::pluginResources);
        pluginInstance = module;
    }
    ~AboutBoxTest() override
    {
        pluginInstance = nullptr;
        machine().kernel.unloadModule(module);
    }

    const model::Desktop::ShownDialog& lastDialog() { return machine().desktop.dialogsShown().back(); }

    HINSTANCE module;
    ConfigPSEmuPro config;
};

TEST_F(AboutBoxTest, TemplateComesFromTheResourceScript)
{
    const model::DialogTemplate* about = model::pluginResources.dialog(101);
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->caption, "About");
    EXPECT_STREQ(about->fontName, "Terminal");
    EXPECT_EQ(about->pointSize, 10);
    EXPECT_EQ(about->style, 0x80C800C0u);
    EXPECT_EQ(about->cx, 177);
    EXPECT_EQ(about->cy, 111);
    ASSERT_EQ(about->controlCount, 4u);
    const model::ControlTemplate& ok = about->controls[0];
    EXPECT_EQ(ok.id, 2);
    EXPECT_STREQ(ok.className, "Button");
    EXPECT_STREQ(ok.text, "OK");
    EXPECT_EQ(ok.style, 0x50010001u);
    EXPECT_EQ(ok.x, 69);
    EXPECT_EQ(ok.y, 88);
    EXPECT_EQ(ok.cx, 43);
    EXPECT_EQ(ok.cy, 15);
    EXPECT_EQ(about->controls[3].id, 1002);
    EXPECT_EQ(about->controls[3].style, 0x50001001u);
}

TEST_F(AboutBoxTest, ShowsNameVersionAndAuthorAndEndsWithOK)
{
    std::string caption, name, version, author;
    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        caption = dialog.caption();
        name = dialog.text(1000);
        version = dialog.text(1001);
        author = dialog.text(1002);
        dialog.click(2);
        EXPECT_TRUE(dialog.ended());
    });
    EXPECT_TRUE(config.about(nullptr));
    EXPECT_EQ(caption, "About");
    EXPECT_EQ(name, "Ostrakin Pad Plugin");
    EXPECT_EQ(version, "Version 1.1.2");
    EXPECT_EQ(author, std::string("Written by ") + PluginAuthor + "\n\n" + PluginContact);
    ASSERT_EQ(machine().desktop.dialogsShown().size(), 1u);
    EXPECT_EQ(lastDialog().templateId, 101);
    EXPECT_EQ(lastDialog().result, 2);
}

TEST_F(AboutBoxTest, CloseBoxEndsItLikeOK)
{
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.close(); });
    EXPECT_TRUE(config.about(nullptr));
    EXPECT_EQ(lastDialog().result, 2);
}

TEST_F(AboutBoxTest, WithoutAUserItIsClosedAtOnce)
{
    EXPECT_TRUE(config.about(nullptr));
    EXPECT_EQ(lastDialog().result, 2);
}

TEST_F(AboutBoxTest, OwnedByTheActiveWindowWhichGetsTheFocusBack)
{
    HWND host = machine().desktop.createWindow("emulator");
    machine().desktop.setForeground(host);
    HWND active = nullptr;
    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        active = GetActiveWindow();
        EXPECT_EQ(dialog.owner(), host);
    });
    EXPECT_TRUE(config.about(nullptr));
    EXPECT_NE(active, host);
    EXPECT_EQ(lastDialog().owner, host);
    EXPECT_EQ(GetActiveWindow(), host);
}

TEST_F(AboutBoxTest, FailsWithoutItsTemplate)
{
    HINSTANCE bare = machine().kernel.loadModule("bare");
    pluginInstance = bare;
    EXPECT_FALSE(config.about(nullptr));
    pluginInstance = nullptr;
    EXPECT_FALSE(config.about(nullptr));
    machine().kernel.unloadModule(bare);
    EXPECT_TRUE(machine().desktop.dialogsShown().empty());
}

}  // namespace
