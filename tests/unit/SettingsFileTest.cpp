// The settings file kept with the tests on the simulated PC: it loads as the
// settings it describes, and those settings save as exactly its 100 values.
// The Windows build's checks hold Wine's registry to the same file, so
// settings written by either build load in the other.
#include "SettingsFileChecks.h"
#include "SimTest.h"

#include <string>

namespace {

const char* const Key = ConfigPSEmuPro::RegistryKey;
const std::string SettingsFile = std::string(PADOSTRAKIN_TEST_DATA_DIR) + "/settings.reg";

class SimulatedRegistry : public SimTest {
protected:
    sim::Registry& registry() { return machine().registry; }

    void importFile() { ASSERT_TRUE(registry().loadFile(SettingsFile)) << SettingsFile; }
    void eraseKey() { registry().reset(); }

    golden::StoredValues storedValues()
    {
        golden::StoredValues values;
        for (const std::string& name : registry().valueNames(Key)) {
            const sim::Registry::Value* value = registry().value(Key, name);
            values[name] = golden::StoredValue{value->type, value->data};
        }
        return values;
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(SimulatedPC, SettingsFileTest, SimulatedRegistry);

}  // namespace
