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
    const char* settingsLocation() const override { return "memory"; }
    bool initLoad() override { return opens; }
    bool initSave() override { return opens; }
    void termLoad() override { ++terms; }
    bool termSave() override
    {
        ++terms;
        return true;
    }

    DWORD loadKeyValue(const char* name, BYTE* buffer, DWORD size) override
    {
        ++reads;
        auto found = store.binaries.find(name);
        if (found == store.binaries.end() || found->second.size() > size)
            return 0;
        if (!found->second.empty())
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
    bool saveKeyValue(const char* name, const BYTE* data, DWORD count) override
    {
        store.binaries[name].assign(data, data + count);
        return true;
    }
    bool saveKeyValue(const char* name, DWORD value) override
    {
        store.dwords[name] = value;
        return true;
    }
    bool keepKeyValue(const char* name, KeptValue& value) override
    {
        value = KeptValue();
        if (auto found = store.dwords.find(name); found != store.dwords.end()) {
            const BYTE* bytes = reinterpret_cast<const BYTE*>(&found->second);
            value = KeptValue{true, REG_DWORD, std::vector<BYTE>(bytes, bytes + 4)};
        } else if (auto binary = store.binaries.find(name); binary != store.binaries.end()) {
            value = KeptValue{true, REG_BINARY, binary->second};
        }
        return true;
    }
    bool restoreKeyValue(const char* name, const KeptValue& value) override
    {
        store.dwords.erase(name);
        store.binaries.erase(name);
        if (value.exists && value.type == REG_DWORD)
            std::memcpy(&store.dwords[name], value.data.data(), 4);
        else if (value.exists)
            store.binaries[name] = value.data;
        return true;
    }
};

// Saves as the configuration dialog does: all or nothing.
inline bool saveSettings(Config& config)
{
    Config::SaveFailure failure;
    return config.saveWhole(failure);
}

// The settings of a configuration as they would be stored.
inline StoredSettings storedSettings(const Config& config)
{
    MemoryConfig memory;
    memory.ports = config.ports;
    memory.vdiad = config.vdiad;
    memory.absentDIAxisData = config.absentDIAxisData;
    memory.saveAll();
    return memory.store;
}
