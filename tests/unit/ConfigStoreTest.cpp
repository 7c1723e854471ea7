// Loading and saving the settings through both host stores.
#include "Config/ConfigFPSE.h"
#include "Config/ConfigPSEmuPro.h"

#include "FakeFPSEHost.h"
#include "FakePSXDevice.h"
#include "GoldenSettings.h"
#include "MemoryConfig.h"
#include "SimTest.h"
#include "StoredRecords.h"
#include "StoredValueNames.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const Key = ConfigPSEmuPro::RegistryKey;
const GUID Keyboard = filledGuid(0x11);
const GUID Joypad = filledGuid(0x22);
const GUID Mouse = filledGuid(0x33);
const GUID Wheel = filledGuid(0x44);
const GUID NoDevice = filledGuid(0x00);

model::Registry& registry() { return sim::machine().registry; }

// A host store as the tests plant values in it and look into it.
class StoreHarness {
public:
    virtual ~StoreHarness() = default;
    virtual std::unique_ptr<Config> makeConfig() = 0;
    virtual size_t valueCount() const = 0;
    virtual void plantDword(const std::string& name, DWORD value) = 0;
    virtual void plantBinary(const std::string& name, const std::vector<BYTE>& bytes) = 0;
    // A text where a number or bytes belong: REG_SZ in the registry, the raw
    // text in the FPSE store.
    virtual void plantText(const std::string& name, const std::string& text) = 0;
    // Whether a stored value has the form of its type.
    virtual bool isDword(const std::string& name) const = 0;
    virtual bool isBinary(const std::string& name) const = 0;
};

class RegistryStore : public StoreHarness {
public:
    std::unique_ptr<Config> makeConfig() override { return std::make_unique<ConfigPSEmuPro>(); }
    size_t valueCount() const override { return registry().valueCount(Key); }
    void plantDword(const std::string& name, DWORD value) override { registry().setDword(Key, name, value); }
    void plantBinary(const std::string& name, const std::vector<BYTE>& bytes) override
    {
        registry().setBinary(Key, name, bytes);
    }
    void plantText(const std::string& name, const std::string& text) override { registry().setString(Key, name, text); }
    bool isDword(const std::string& name) const override
    {
        const model::Registry::Value* value = registry().value(Key, name);
        return value != nullptr && value->type == REG_DWORD && value->data.size() == 4;
    }
    bool isBinary(const std::string& name) const override
    {
        const model::Registry::Value* value = registry().value(Key, name);
        return value != nullptr && value->type == REG_BINARY;
    }
};

class FPSEStore : public StoreHarness {
public:
    FakeFPSEHost host;

    std::unique_ptr<Config> makeConfig() override { return std::make_unique<ConfigFPSE>(&host.hostInterface); }
    size_t valueCount() const override { return host.texts.size(); }
    void plantDword(const std::string& name, DWORD value) override
    {
        host.texts[name] = std::to_string(static_cast<int32_t>(value));
    }
    void plantBinary(const std::string& name, const std::vector<BYTE>& bytes) override { host.texts[name] = hexText(bytes); }
    void plantText(const std::string& name, const std::string& text) override { host.texts[name] = text; }
    bool isDword(const std::string& name) const override
    {
        auto found = host.texts.find(name);
        return found != host.texts.end() && !found->second.empty() &&
               found->second.find_first_not_of("-0123456789") == std::string::npos;
    }
    bool isBinary(const std::string& name) const override
    {
        auto found = host.texts.find(name);
        return found != host.texts.end() && found->second.size() % 2 == 0 &&
               found->second.find_first_not_of("0123456789abcdef") == std::string::npos;
    }
};

enum class Store { PSEmuPro, FPSE };

std::unique_ptr<StoreHarness> makeStore(Store store)
{
    if (store == Store::PSEmuPro)
        return std::make_unique<RegistryStore>();
    return std::make_unique<FPSEStore>();
}

std::string storeName(Store store) { return store == Store::PSEmuPro ? "PSEmuPro" : "FPSE"; }

// Settings that differ from the defaults everywhere they can.
void fillReference(Config& config)
{
    PSXPort& first = config.ports[0];
    first.controller().padType = PSX::AnalogPad;
    first.setPort(0x3BC);
    first.setDAT(13);
    first.setSEL(6);
    first.setACK(15);
    first.setWait(7);
    first.controller().addKeyConfig(PadConfigType::Normal, 4, KeyConfig{KeyConfigTag, Keyboard, {0xC8, 0}});
    first.controller().addKeyConfig(PadConfigType::Normal, 4, KeyConfig{KeyConfigTag, Joypad, {32, 0}});
    first.controller().addKeyConfig(PadConfigType::Normal, 4, KeyConfig{KeyConfigTag, Keyboard, {0x48, 0}});
    first.controller().addKeyConfig(PadConfigType::Normal, 19, KeyConfig{KeyConfigTag, Joypad, {0, 0}});
    first.controller().addKeyConfig(PadConfigType::Normal, 5, KeyConfig{KeyConfigTag, Joypad, {4, -1}});
    first.controller().addVibrationConfig(VibrationConfig{Joypad, GUID_ConstantForce, GUID_Sine, ""});
    first.controller().addVibrationConfig(VibrationConfig{Wheel, GUID_NULL, GUID_SawtoothUp, ""});

    PSXPort& second = config.ports[1];
    second.controller().padType = PSX::Mouse;
    second.setPort(0x140);
    second.setSEL(8);
    second.setWait(0);
    second.controller().addKeyConfig(PadConfigType::Mouse, 11, KeyConfig{KeyConfigTag, Mouse, {12, 0}});
    second.controller().addKeyConfig(PadConfigType::Mouse, 17, KeyConfig{KeyConfigTag, Mouse, {0, 0}});
    second.controller().addVibrationConfig(VibrationConfig{Joypad, GUID_Square, GUID_SawtoothDown, ""});

    // A multitap on the first port; the second port's slots keep settings too.
    first.multitap = true;
    first.controller(1).padType = PSX::Dualshock;
    first.controller(1).addKeyConfig(PadConfigType::Normal, 14, KeyConfig{KeyConfigTag, Keyboard, {0x2D, 0}});
    first.controller(1).addVibrationConfig(VibrationConfig{Joypad, GUID_Sine, GUID_Square, ""});
    first.controller(3).padType = PSX::Mouse;
    first.controller(3).addKeyConfig(PadConfigType::Mouse, 10, KeyConfig{KeyConfigTag, Mouse, {12, 0}});
    second.controller(2).padType = PSX::AnalogJoystick;
    second.controller(2).addKeyConfig(PadConfigType::Normal, 20, KeyConfig{KeyConfigTag, Wheel, {4, 0}});

    config.vdiad = {DIAxisData{Joypad, 1200, 8800, ""}, DIAxisData{Wheel, 0, 10000, ""}};
}

class StoreTest : public SimTest {
protected:
    void useStore(Store kind) { store = makeStore(kind); }

    void saveReference()
    {
        std::unique_ptr<Config> config = store->makeConfig();
        fillReference(*config);
        saveSettings(*config);
        reference = storedSettings(*config);
    }

    std::unique_ptr<Config> loaded()
    {
        std::unique_ptr<Config> config = store->makeConfig();
        EXPECT_TRUE(config->load());
        return config;
    }

    std::unique_ptr<StoreHarness> store;
    StoredSettings reference;
};

class ConfigStoreTest : public StoreTest, public ::testing::WithParamInterface<Store> {
protected:
    ConfigStoreTest() { useStore(GetParam()); }
};

TEST_P(ConfigStoreTest, EmptyStoreLoadsTheDefaults)
{
    std::unique_ptr<Config> config = loaded();
    for (int port = 0; port < 2; ++port) {
        SCOPED_TRACE(port);
        const PSXPort& settings = config->ports[port];
        EXPECT_EQ(config->getPadType(port), PSX::DigitalPad);
        EXPECT_EQ(settings.lptConfigData.port, 0x378);
        EXPECT_EQ(settings.lptConfigData.dat, 10u);
        EXPECT_EQ(settings.lptConfigData.sel, port == 0 ? 3u : 5u);
        EXPECT_EQ(settings.lptConfigData.ack, 12u);
        EXPECT_EQ(settings.lptConfigData.wait, 4u);
        EXPECT_EQ(settings.lptConfigData.cmd, 2u);
        EXPECT_EQ(settings.lptConfigData.clk, 4u);
        EXPECT_FALSE(settings.multitap);
        for (const ControllerSettings& controller : settings.controllers) {
            EXPECT_EQ(controller.padType, PSX::DigitalPad);
            for (const KeyConfigSet& set : controller.keyConfigSets) {
                for (const auto& list : set)
                    EXPECT_TRUE(list.empty());
            }
            EXPECT_TRUE(controller.vVibrationConfig.empty());
        }
    }
    EXPECT_TRUE(config->vdiad.empty());
}

TEST_P(ConfigStoreTest, SaveWritesExactlyEveryValueWithItsType)
{
    saveReference();
    EXPECT_EQ(store->valueCount(), StoredValueCount);
    for (const std::string& name : storedValueNames(REG_DWORD))
        EXPECT_TRUE(store->isDword(name)) << name;
    for (const std::string& name : storedValueNames(REG_BINARY))
        EXPECT_TRUE(store->isBinary(name)) << name;
}

TEST_P(ConfigStoreTest, DefaultsSavedAndLoadedAgainStayTheDefaults)
{
    std::unique_ptr<Config> first = loaded();
    saveSettings(*first);
    EXPECT_EQ(store->valueCount(), StoredValueCount);
    EXPECT_EQ(storedSettings(*loaded()), storedSettings(*first));
}

TEST_P(ConfigStoreTest, SavedSettingsLoadAsTheyWere)
{
    saveReference();
    std::unique_ptr<Config> config = loaded();
    EXPECT_EQ(storedSettings(*config), reference);
    EXPECT_EQ(config->getPadType(0), PSX::AnalogPad);
    EXPECT_EQ(config->getPadType(1), PSX::Mouse);
    EXPECT_TRUE(config->ports[0].multitap);
    EXPECT_EQ(config->ports[0].controller(1).padType, PSX::Dualshock);
    EXPECT_EQ(config->ports[1].controller(2).padType, PSX::AnalogJoystick);
}

// Slot A's values are the port's; the other slots' carry their letter after
// the port, and settings stored without them load with those slots empty.
TEST_P(ConfigStoreTest, EachSlotLoadsFromTheValuesNamedAfterIt)
{
    store->plantDword("P1PadType", PSX::AnalogPad);
    store->plantDword("P2Multitap", 1);
    store->plantDword("P2BPadType", PSX::Dualshock);
    store->plantBinary("P2BNormal14", keyRecord(Keyboard, 0x2D));
    store->plantBinary("P2DMouse10", keyRecord(Mouse, 12));
    store->plantBinary("P1CDIFFB", effectRecord(Joypad, GUID_Sine, GUID_Square));
    std::unique_ptr<Config> config = loaded();
    EXPECT_FALSE(config->ports[0].multitap);
    EXPECT_TRUE(config->ports[1].multitap);
    EXPECT_EQ(config->ports[0].controller(0).padType, PSX::AnalogPad);
    EXPECT_EQ(config->ports[1].controller(1).padType, PSX::Dualshock);
    EXPECT_EQ(config->ports[1].controller(0).padType, PSX::DigitalPad);
    EXPECT_EQ(config->ports[1].controller(1).getKeyConfigList(PadConfigType::Normal, 14)->size(), 1u);
    EXPECT_EQ(config->ports[1].controller(3).getKeyConfigList(PadConfigType::Mouse, 10)->size(), 1u);
    EXPECT_EQ(config->ports[0].controller(2).vVibrationConfig.size(), 1u);
    for (int slot : {0, 1, 3})
        EXPECT_TRUE(config->ports[0].controller(slot).vVibrationConfig.empty()) << slot;
    EXPECT_TRUE(config->ports[1].controller(0).getKeyConfigList(PadConfigType::Normal, 14)->empty());
}

TEST_P(ConfigStoreTest, SavingAgainReplacesEveryValue)
{
    saveReference();
    std::unique_ptr<Config> config = loaded();
    config->ports[0].controller().eraseKeyConfig(PadConfigType::Normal, 4, 0);
    config->ports[1].controller().padType = PSX::Dualshock;
    config->vdiad.clear();
    saveSettings(*config);
    EXPECT_EQ(store->valueCount(), StoredValueCount);
    EXPECT_EQ(storedSettings(*loaded()), storedSettings(*config));
}

TEST_P(ConfigStoreTest, AnIdentifierFilledToTheLimitLoadsAsItWasHeld)
{
    std::unique_ptr<Config> config = store->makeConfig();
    ControllerSettings& controller = config->ports[1].controller();
    // Bindings from three devices in turn, until every one is refused.
    size_t accepted = 0;
    for (DWORD dwOfs = 0; dwOfs < 100; ++dwOfs) {
        for (const GUID& device : {Keyboard, Joypad, Wheel})
            accepted += controller.addKeyConfig(PadConfigType::Normal, 7, KeyConfig{KeyConfigTag, device, {dwOfs, 0}});
    }
    EXPECT_EQ(accepted, ControllerSettings::KeyConfigLimit);
    saveSettings(*config);

    std::unique_ptr<Config> reloaded = loaded();
    EXPECT_EQ(storedSettings(*reloaded), storedSettings(*config));
    EXPECT_FALSE(
        reloaded->ports[1].controller().addKeyConfig(PadConfigType::Normal, 7, KeyConfig{KeyConfigTag, Mouse, {0, 0}}));
}

// Each slot holds as many bindings as a port does.
TEST_P(ConfigStoreTest, EverySlotHasALimitOfItsOwn)
{
    std::unique_ptr<Config> config = store->makeConfig();
    for (ControllerSettings& controller : config->ports[0].controllers) {
        for (DWORD dwOfs = 0; dwOfs < ControllerSettings::KeyConfigLimit; ++dwOfs)
            EXPECT_TRUE(controller.addKeyConfig(PadConfigType::Normal, 7, KeyConfig{KeyConfigTag, Keyboard, {dwOfs, 0}}));
        EXPECT_FALSE(controller.addKeyConfig(PadConfigType::Normal, 7, KeyConfig{KeyConfigTag, Mouse, {0, 0}}));
    }
    saveSettings(*config);
    std::unique_ptr<Config> reloaded = loaded();
    EXPECT_EQ(storedSettings(*reloaded), storedSettings(*config));
    for (const char* name : {"P1Normal07", "P1BNormal07", "P1CNormal07", "P1DNormal07"})
        EXPECT_EQ(storedSettings(*reloaded).binaries.at(name).size(), ControllerSettings::KeyConfigLimit * 28) << name;
}

INSTANTIATE_TEST_SUITE_P(BothStores, ConfigStoreTest, ::testing::Values(Store::PSEmuPro, Store::FPSE),
                         [](const auto& info) { return storeName(info.param); });

// One stored value damaged, the others as saved: the damaged value loads as
// `expect` says and nothing else changes.
struct BadValue {
    std::string name;
    Store store;
    std::function<void(StoreHarness&)> plant;
    std::function<void(StoredSettings&)> expect;
};

void PrintTo(const BadValue& value, std::ostream* out) { *out << value.name; }

class BadStoredValueTest : public StoreTest, public ::testing::WithParamInterface<BadValue> {
protected:
    BadStoredValueTest() { useStore(GetParam().store); }
};

TEST_P(BadStoredValueTest, LoadsWhatCanBeLoadedAndKeepsTheRest)
{
    saveReference();
    GetParam().plant(*store);
    StoredSettings expected = reference;
    GetParam().expect(expected);
    EXPECT_EQ(storedSettings(*loaded()), expected);
}

const std::vector<BYTE> NoRecords;

std::vector<BadValue> badValues()
{
    std::vector<BadValue> cases;
    for (Store kind : {Store::PSEmuPro, Store::FPSE}) {
        const auto both = [&](const std::string& name, std::function<void(StoreHarness&)> plant,
                              std::function<void(StoredSettings&)> expect) {
            cases.push_back(BadValue{name + "In" + storeName(kind), kind, std::move(plant), std::move(expect)});
        };
        both(
            "TruncatedKeyRecordIsCompletedWithZeros",
            [](StoreHarness& s) { s.plantBinary("P1Normal04", keyRecord(Keyboard, 0x1E) + std::vector<BYTE>{0xAB, 0xCD}); },
            [](StoredSettings& e) { e.binaries["P1Normal04"] = keyRecord(Keyboard, 0x1E) + keyRecord(NoDevice, 0); });
        both(
            "RepeatedKeyRecordLoadsOnce",
            [](StoreHarness& s) { s.plantBinary("P2Mouse10", keyRecord(Mouse, 13) + keyRecord(Mouse, 13)); },
            [](StoredSettings& e) { e.binaries["P2Mouse10"] = keyRecord(Mouse, 13); });
        // Saves write every record with the tag, so a record stored with
        // another one loads as tagged: what loads is what then saves and loads again.
        both(
            "UntaggedRepeatOfABindingLoadsOnce",
            [](StoreHarness& s) { s.plantBinary("P2Mouse10", keyRecord(Mouse, 13) + keyRecord(Mouse, 13, 0, 0)); },
            [](StoredSettings& e) { e.binaries["P2Mouse10"] = keyRecord(Mouse, 13); });
        both(
            "RecordWithAnotherTagJoinsItsDevicesBindings",
            [](StoreHarness& s) {
                s.plantBinary("P1Normal04", keyRecord(Keyboard, 0x1E) + keyRecord(Joypad, 32) +
                                                keyRecord(Keyboard, 0x1F, 0, 0x12345678));
            },
            [](StoredSettings& e) {
                e.binaries["P1Normal04"] = keyRecord(Keyboard, 0x1E) + keyRecord(Keyboard, 0x1F) + keyRecord(Joypad, 32);
            });
        both(
            "PortNotOfferedKeepsTheDefault", [](StoreHarness& s) { s.plantDword("P1PSXLPTPort", 0x379); },
            [](StoredSettings& e) { e.dwords["P1PSXLPTPort"] = 0x378; });
        both(
            "PortUpperBitsAreIgnored", [](StoreHarness& s) { s.plantDword("P1PSXLPTPort", 0xABCD0278); },
            [](StoredSettings& e) { e.dwords["P1PSXLPTPort"] = 0x278; });
        both(
            "WaitAbove100KeepsTheDefault", [](StoreHarness& s) { s.plantDword("P1PSXLPTWait", 101); },
            [](StoredSettings& e) { e.dwords["P1PSXLPTWait"] = 4; });
        both(
            "SecondPortSELZeroKeepsItsDefault", [](StoreHarness& s) { s.plantDword("P2PSXLPTSEL", 0); },
            [](StoredSettings& e) { e.dwords["P2PSXLPTSEL"] = 5; });
        both(
            "UnknownPadTypeLoadsAsStored", [](StoreHarness& s) { s.plantDword("P1PadType", 9); },
            [](StoredSettings& e) { e.dwords["P1PadType"] = 9; });
        both(
            "MultitapOtherThanZeroIsOnAndSavesAsOne", [](StoreHarness& s) { s.plantDword("P2Multitap", 7); },
            [](StoredSettings& e) { e.dwords["P2Multitap"] = 1; });
        both(
            "MultitapZeroIsOff", [](StoreHarness& s) { s.plantDword("P1Multitap", 0); },
            [](StoredSettings& e) { e.dwords["P1Multitap"] = 0; });
        both(
            "TextUnderADwordNameIsMissing", [](StoreHarness& s) { s.plantText("P1PSXLPTDAT", "abc"); },
            [](StoredSettings& e) { e.dwords["P1PSXLPTDAT"] = 10; });
    }

    const auto add = [&](const char* name, Store kind, std::function<void(StoreHarness&)> plant,
                         std::function<void(StoredSettings&)> expect) {
        cases.push_back(BadValue{name, kind, std::move(plant), std::move(expect)});
    };
    add(
        "StringUnderPadTypeIsMissing", Store::PSEmuPro, [](StoreHarness& s) { s.plantText("P1PadType", "4"); },
        [](StoredSettings& e) { e.dwords["P1PadType"] = 1; });
    add(
        "QwordUnderADwordNameIsMissing", Store::PSEmuPro,
        [](StoreHarness&) { registry().setQword(Key, "P2PSXLPTACK", 15); },
        [](StoredSettings& e) { e.dwords["P2PSXLPTACK"] = 12; });
    add(
        "BinaryUnderADwordNameIsMissing", Store::PSEmuPro,
        [](StoreHarness& s) { s.plantBinary("P1PSXLPTSEL", {5, 0, 0, 0}); },
        [](StoredSettings& e) { e.dwords["P1PSXLPTSEL"] = 3; });
    add(
        "DwordUnderABinaryNameIsMissing", Store::PSEmuPro, [](StoreHarness& s) { s.plantDword("P1Normal04", 0x1E); },
        [](StoredSettings& e) { e.binaries["P1Normal04"] = NoRecords; });
    add(
        "OversizedBinaryIsMissing", Store::PSEmuPro,
        [](StoreHarness& s) { s.plantBinary("DIAxisDeadzone&Saturation", std::vector<BYTE>(16301, 0x55)); },
        [](StoredSettings& e) { e.binaries["DIAxisDeadzone&Saturation"] = NoRecords; });
    add(
        "LargestBinaryLoads", Store::PSEmuPro,
        [](StoreHarness& s) { s.plantBinary("P1DIFFB", std::vector<BYTE>(16300, 0x55)); },
        [](StoredSettings& e) {
            // 339 full records and a partial one, all of one device: the last replaces the others.
            std::vector<BYTE> last(48, 0);
            std::fill(last.begin(), last.begin() + 28, 0x55);
            e.binaries["P1DIFFB"] = last;
        });
    add(
        "HexTextWithOtherCharactersIsMissing", Store::FPSE,
        [](StoreHarness& s) {
            std::string text = hexText(keyRecord(Keyboard, 0x1E));
            text[40] = 'z';
            s.plantText("P1Normal04", text);
        },
        [](StoredSettings& e) { e.binaries["P1Normal04"] = NoRecords; });
    add(
        "HexTextWithSeparatorsIsMissing", Store::FPSE,
        [](StoreHarness& s) { s.plantText("P1DIFFB", "20 20 49 44"); },
        [](StoredSettings& e) { e.binaries["P1DIFFB"] = NoRecords; });
    add(
        "OddLengthHexTextIgnoresTheLastDigit", Store::FPSE,
        [](StoreHarness& s) { s.plantText("P2DIFFB", hexText(effectRecord(Wheel, GUID_Sine, GUID_NULL)) + "7"); },
        [](StoredSettings& e) { e.binaries["P2DIFFB"] = effectRecord(Wheel, GUID_Sine, GUID_NULL); });
    add(
        "MinusOneIsAllBitsSet", Store::FPSE, [](StoreHarness& s) { s.plantText("P2PadType", "-1"); },
        [](StoredSettings& e) { e.dwords["P2PadType"] = 0xFFFFFFFF; });
    add(
        "NumberBeyond32BitsIsMissing", Store::FPSE, [](StoreHarness& s) { s.plantText("P2PadType", "99999999999"); },
        [](StoredSettings& e) { e.dwords["P2PadType"] = 1; });
    add(
        "EmptyNumberIsMissing", Store::FPSE, [](StoreHarness& s) { s.plantText("P1PadType", ""); },
        [](StoredSettings& e) { e.dwords["P1PadType"] = 1; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, BadStoredValueTest, ::testing::ValuesIn(badValues()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
