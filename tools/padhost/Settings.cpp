#include "Settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace padhost {

const char PluginKey[] = "Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin";

namespace {

constexpr size_t RecordSize = sizeof(KeyConfig);

std::string bindingName(int port, PadConfigType set, int id)
{
    char name[16];
    std::snprintf(name, sizeof name, "P%d%s%02d", port, set == PadConfigType::Mouse ? "Mouse" : "Normal", id);
    return name;
}

std::vector<std::string> bindingNames()
{
    std::vector<std::string> names;
    for (int port = 1; port <= 2; ++port) {
        for (PadConfigType set : {PadConfigType::Normal, PadConfigType::Mouse}) {
            // The mouse's set has no keys for a stick.
            const int ids = set == PadConfigType::Mouse ? ButtonAndAxisCount : BindingIdCount;
            for (int id = 0; id < ids; ++id)
                names.push_back(bindingName(port, set, id));
        }
    }
    return names;
}

bool isBindingName(const std::string& name)
{
    const std::vector<std::string> names = bindingNames();
    return std::any_of(names.begin(), names.end(), [&](const std::string& known) { return regedit::sameName(name, known); });
}

// One value of an open key; false when it is missing.
bool readValue(HKEY key, const std::string& name, regedit::Value& value)
{
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    value.name = name;
    value.data.resize(size);
    if (RegQueryValueExA(key, name.c_str(), nullptr, &value.type, value.data.data(), &size) != ERROR_SUCCESS)
        return false;
    value.data.resize(size);
    return true;
}

KeyConfig recordAt(const std::vector<BYTE>& data, size_t offset)
{
    KeyConfig record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data.data() + offset, std::min(RecordSize, data.size() - offset));
    return record;
}

std::string errorText(LONG code) { return "error " + std::to_string(code); }

}  // namespace

bool Settings::parse(const std::string& text, const std::string& source, Settings& settings, std::string& error)
{
    regedit::ParseError problem;
    if (!regedit::parse(text, settings.keys, problem)) {
        error = source + ":" + std::to_string(problem.line) + ": " + problem.message;
        return false;
    }
    return true;
}

bool Settings::readStored(Settings& settings, std::string& error)
{
    HKEY handle = nullptr;
    const LONG result =
        RegCreateKeyExA(HKEY_CURRENT_USER, PluginKey, 0, nullptr, 0, KEY_READ, nullptr, &handle, nullptr);
    if (result != ERROR_SUCCESS) {
        error = "cannot open the key " + std::string(PluginKey) + ": " + errorText(result);
        return false;
    }
    regedit::Key key{PluginKey, {}};
    for (const std::string& name : bindingNames()) {
        regedit::Value value;
        if (readValue(handle, name, value))
            key.values.push_back(value);
    }
    RegCloseKey(handle);
    settings.keys = {key};
    return true;
}

bool Settings::plant(std::string& error) const
{
    // What was stored before goes first, so that the plugin plays exactly these settings.
    const LONG emptied = RegDeleteKeyA(HKEY_CURRENT_USER, PluginKey);
    if (emptied != ERROR_SUCCESS && emptied != ERROR_FILE_NOT_FOUND) {
        error = "cannot empty the key " + std::string(PluginKey) + ": " + errorText(emptied);
        return false;
    }
    for (const regedit::Key& key : keys) {
        HKEY handle = nullptr;
        LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, key.path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                      &handle, nullptr);
        if (result != ERROR_SUCCESS) {
            error = "cannot create the key " + key.path + ": " + errorText(result);
            return false;
        }
        for (const regedit::Value& value : key.values) {
            result = RegSetValueExA(handle, value.name.c_str(), 0, value.type, value.data.data(),
                                    static_cast<DWORD>(value.data.size()));
            if (result != ERROR_SUCCESS) {
                error = "cannot write \"" + value.name + "\" in " + key.path + ": " + errorText(result);
                RegCloseKey(handle);
                return false;
            }
        }
        RegCloseKey(handle);
    }
    return true;
}

const regedit::Value* Settings::pluginValue(const std::string& name) const
{
    // As in the registry, a value written again later replaces the earlier one.
    const regedit::Value* found = nullptr;
    for (const regedit::Key& key : keys) {
        if (!regedit::sameName(key.path, PluginKey))
            continue;
        for (const regedit::Value& value : key.values) {
            if (regedit::sameName(value.name, name))
                found = &value;
        }
    }
    return found;
}

std::vector<KeyConfig> Settings::bindings(int port, PadConfigType set, int id) const
{
    std::vector<KeyConfig> records;
    const regedit::Value* value = pluginValue(bindingName(port, set, id));
    if (value == nullptr || value->type != REG_BINARY)
        return records;
    for (size_t offset = 0; offset < value->data.size(); offset += RecordSize)
        records.push_back(recordAt(value->data, offset));
    return records;
}

void Settings::leaveOut(const GUID& device)
{
    for (regedit::Key& key : keys) {
        if (!regedit::sameName(key.path, PluginKey))
            continue;
        for (regedit::Value& value : key.values) {
            if (value.type != REG_BINARY || !isBindingName(value.name))
                continue;
            std::vector<BYTE> kept;
            for (size_t offset = 0; offset < value.data.size(); offset += RecordSize) {
                const KeyConfig record = recordAt(value.data, offset);
                if (offset + RecordSize <= value.data.size() && std::memcmp(&record.guid, &device, sizeof device) == 0)
                    continue;
                kept.insert(kept.end(), value.data.begin() + offset,
                            value.data.begin() + std::min(offset + RecordSize, value.data.size()));
            }
            value.data = kept;
        }
    }
}

bool Settings::modeChangeControl(Control& control) const
{
    for (int port = 1; port <= 2; ++port) {
        for (const KeyConfig& record : bindings(port, PadConfigType::Normal, ModeChangeId)) {
            Device device;
            if (deviceOf(record.guid, device) && isPressable(device, record.keyData.dwOfs) &&
                record.keyData.dwInfo == 0) {
                control = Control{device, record.keyData.dwOfs};
                return true;
            }
        }
    }
    return false;
}

}  // namespace padhost
