#include "StoredValues.h"

#include "Config/ConfigPSEmuPro.h"
#include "MemoryConfig.h"
#include "sim/machine.h"

namespace {

constexpr DWORD FuzzedTypes[] = {REG_DWORD, REG_BINARY, REG_SZ, REG_QWORD, REG_NONE};
constexpr size_t FuzzedTypeCount = sizeof FuzzedTypes / sizeof FuzzedTypes[0];
constexpr size_t LongestText = 2 * Config::MaxBinaryValueSize;
constexpr uint16_t OwnName = 0x8000;

}  // namespace

const std::vector<StoredName>& storedNames()
{
    static const std::vector<StoredName> names = [] {
        MemoryConfig defaults;
        defaults.saveAll();
        std::vector<StoredName> all;
        for (const auto& value : defaults.store.dwords)
            all.push_back(StoredName{value.first, REG_DWORD});
        for (const auto& value : defaults.store.binaries)
            all.push_back(StoredName{value.first, REG_BINARY});
        return all;
    }();
    return names;
}

FuzzedValue nextValue(FuzzInput& input)
{
    FuzzedValue value;
    const uint16_t choice = input.word();
    const StoredName* const known = (choice & OwnName) != 0 ? nullptr : &storedNames()[choice % storedNames().size()];
    value.name = known != nullptr ? known->name : input.text(input.byte());
    const size_t type = input.byte();
    if (type == 0)
        value.type = known != nullptr ? known->type : REG_BINARY;
    else if (type <= FuzzedTypeCount)
        value.type = FuzzedTypes[type - 1];
    else
        value.type = input.dword();
    value.data = input.bytes(input.word());
    return value;
}

void plantInRegistry(FuzzInput& input)
{
    while (!input.empty()) {
        const FuzzedValue value = nextValue(input);
        sim::machine().registry.setValue(ConfigPSEmuPro::RegistryKey, value.name, value.type, value.data);
    }
}

void plantInHost(FuzzInput& input, FakeFPSEHost& host)
{
    while (!input.empty()) {
        const FuzzedValue value = nextValue(input);
        host.texts[value.name] = std::string(value.data.begin(), value.data.begin() +
                                             std::min(value.data.size(), LongestText));
    }
}
