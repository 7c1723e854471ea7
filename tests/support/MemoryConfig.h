// A configuration whose store is two maps, for checking what the load and
// save functions do independent of a host store, and for comparing
// settings as what they store.
#pragma once

#include "Config/Config.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

struct StoredSettings {
    std::map<std::string, DWORD> dwords;
    std::map<std::string, std::vector<BYTE>> binaries;

    bool operator==(const StoredSettings& other) const { return dwords == other.dwords && binaries == other.binaries; }
};

inline void PrintTo(const StoredSettings& settings, std::ostream* out)
{
    char text[16];
    for (const auto& value : settings.dwords) {
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value.second));
        *out << "\n  " << value.first << " = " << text;
    }
    for (const auto& value : settings.binaries) {
        *out << "\n  " << value.first << " =";
        for (BYTE byte : value.second) {
            std::snprintf(text, sizeof text, " %02x", byte);
            *out << text;
        }
    }
}

class MemoryConfig : public Config {
public:
    MemoryConfig() : Config("MemoryConfig") {}

    StoredSettings store;
    bool opens = true;
    int reads = 0;
    int terms = 0;

    bool about(void*) override { return false; }
    HWND getParentWindow() override { return nullptr; }
    bool initLoad() override { return opens; }
    bool initSave() override { return opens; }
    void termLoad() override { ++terms; }
    void termSave() override { ++terms; }

    DWORD loadKeyValue(const char* name, BYTE* buffer, DWORD size) override
    {
        ++reads;
        auto found = store.binaries.find(name);
        if (found == store.binaries.end() || found->second.size() > size)
            return 0;
        std::memcpy(buffer, found->second.data(), found->second.size());
        return static_cast<DWORD>(found->second.size());
    }
    DWORD loadKeyValue(const char* name, DWORD& value) override
    {
        ++reads;
        auto found = store.dwords.find(name);
        if (found == store.dwords.end())
            return 0;
        value = found->second;
        return 4;
    }
    DWORD saveKeyValue(const char* name, const BYTE* data, DWORD count) override
    {
        store.binaries[name].assign(data, data + count);
        return count;
    }
    DWORD saveKeyValue(const char* name, DWORD value) override
    {
        store.dwords[name] = value;
        return 4;
    }
};

// Saves as the configuration dialog does, whether or not the store opens.
inline bool saveSettings(Config& config)
{
    const bool opened = config.initForSave();
    config.saveAll();
    config.termForSave();
    return opened;
}

// The settings of a configuration as they would be stored.
inline StoredSettings storedSettings(const Config& config)
{
    MemoryConfig memory;
    memory.ports = config.ports;
    memory.vdiad = config.vdiad;
    memory.saveAll();
    return memory.store;
}
