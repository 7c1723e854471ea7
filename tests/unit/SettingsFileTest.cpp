// The settings file kept with the tests on the simulated PC, in both forms
// regedit writes: it loads as the settings it describes, and those settings
// save as exactly its values.
// The Windows build's checks hold Wine's registry to the same file, so
// settings written by either build load in the other.
#include "SettingsFileChecks.h"
#include "SimTest.h"

#include <string>

namespace {

const char* const Key = ConfigPSEmuPro::RegistryKey;

class SimulatedRegistry : public SimTest {
protected:
    explicit SimulatedRegistry(const char* fileName)
        : settingsFile(std::string(PADOSTRAKIN_TEST_DATA_DIR) + "/" + fileName)
    {
    }

    model::Registry& registry() { return machine().registry; }

    void importFile() { ASSERT_TRUE(registry().loadFile(settingsFile)) << settingsFile; }
    void eraseKey() { registry().reset(); }

    golden::StoredValues storedValues()
    {
        golden::StoredValues values;
        for (const std::string& name : registry().valueNames(Key)) {
            const model::Registry::Value* value = registry().value(Key, name);
            values[name] = golden::StoredValue{value->type, value->data};
        }
        return values;
    }

    const std::string settingsFile;
};

// The file in its REGEDIT4 form, and as today's regedit writes it.
class Regedit4File : public SimulatedRegistry {
protected:
    Regedit4File() : SimulatedRegistry("settings.reg") {}
};

class Regedit5File : public SimulatedRegistry {
protected:
    Regedit5File() : SimulatedRegistry("settings-regedit5.reg") {}
};

using BothForms = ::testing::Types<Regedit4File, Regedit5File>;
INSTANTIATE_TYPED_TEST_SUITE_P(SimulatedPC, SettingsFileTest, BothForms);

}  // namespace
