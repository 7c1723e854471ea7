#include "model/registry.h"

#include "model/nocase.h"

#include "regedit/RegeditText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>

namespace model {

namespace {

// "a\\b\\" and "\\a\\b" both name the key a\b.
std::string normalPath(const std::string& path)
{
    std::string result;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) {
            if (!result.empty())
                result += '\\';
            result.append(path, start, end - start);
        }
        start = end + 1;
    }
    return result;
}

std::string joinPath(const std::string& parent, const std::string& child)
{
    if (parent.empty() || child.empty())
        return parent + child;
    return parent + '\\' + child;
}

// --- export text ------------------------------------------------------------

std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + '"';
}

std::string hexBytes(const std::vector<BYTE>& data)
{
    std::string result;
    char byte[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : ",%02x", data[i]);
        result += byte;
    }
    return result;
}

// A REG_SZ holds one terminated text without inner terminators; anything
// else is exported byte for byte.
bool isPlainString(const Registry::Value& value)
{
    return value.type == REG_SZ && !value.data.empty() && value.data.back() == 0 &&
           std::find(value.data.begin(), value.data.end() - 1, 0) == value.data.end() - 1;
}

std::string valueText(const Registry::Value& value)
{
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number;
        std::memcpy(&number, value.data.data(), 4);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        return text;
    }
    if (isPlainString(value))
        return quoted(std::string(value.data.begin(), value.data.end() - 1));
    if (value.type == REG_BINARY)
        return "hex:" + hexBytes(value.data);
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    return prefix + hexBytes(value.data);
}

}  // namespace

Registry::Value* Registry::Key::find(const std::string& name)
{
    auto found = positions.find(name);
    return found == positions.end() ? nullptr : &values[found->second].second;
}

const Registry::Value* Registry::Key::find(const std::string& name) const
{
    return const_cast<Key*>(this)->find(name);
}

void Registry::Key::set(const std::string& name, DWORD type, const std::vector<BYTE>& data)
{
    const auto [position, added] = positions.emplace(name, values.size());
    if (!added) {
        values[position->second].second = Value{type, data};
        return;
    }
    try {
        values.emplace_back(name, Value{type, data});
    } catch (...) {
        positions.erase(position);
        throw;
    }
}

bool Registry::Key::remove(const std::string& name)
{
    auto found = positions.find(name);
    if (found == positions.end())
        return false;
    const size_t removed = found->second;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(removed));
    positions.erase(found);
    for (auto& entry : positions) {
        if (entry.second > removed)
            --entry.second;
    }
    return true;
}

// Every key's parents exist, so only the keys below the deepest one that
// exists are new: finding that one from the end keeps a deep key cheap to
// reach again.
Registry::Key& Registry::makeKey(const std::string& path)
{
    const std::string normal = normalPath(path);
    size_t existing = normal.size();
    auto found = keys.find(normal);
    while (found == keys.end() && existing > 0) {
        const size_t parentEnd = normal.rfind('\\', existing - 1);
        existing = parentEnd == std::string::npos ? 0 : parentEnd;
        found = keys.find(normal.substr(0, existing));
    }
    Key* key = found != keys.end() ? &found->second : &keys.emplace(std::string(), Key{}).first->second;
    while (existing < normal.size()) {
        touch(*key);
        const size_t next = normal.find('\\', existing + 1);
        existing = next == std::string::npos ? normal.size() : next;
        const std::string prefix = normal.substr(0, existing);
        key = &keys.emplace(prefix, Key{prefix, {}, {}, 0}).first->second;
        touch(*key);
    }
    return *key;
}

const Registry::Key* Registry::findKey(const std::string& path) const
{
    auto found = keys.find(normalPath(path));
    return found == keys.end() ? nullptr : &found->second;
}

void Registry::setValue(const std::string& key, const std::string& name, DWORD type, const std::vector<BYTE>& data)
{
    Key& target = makeKey(key);
    const Value* existing = target.find(name);
    if (existing != nullptr && existing->type == type && existing->data == data)
        return;
    target.set(name, type, data);
    touch(target);
}

void Registry::setDword(const std::string& key, const std::string& name, DWORD value)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    setValue(key, name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value));
}

void Registry::setQword(const std::string& key, const std::string& name, uint64_t value)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    setValue(key, name, REG_QWORD, std::vector<BYTE>(bytes, bytes + sizeof value));
}

void Registry::setBinary(const std::string& key, const std::string& name, const std::vector<BYTE>& data)
{
    setValue(key, name, REG_BINARY, data);
}

void Registry::setString(const std::string& key, const std::string& name, const std::string& text)
{
    std::vector<BYTE> data(text.begin(), text.end());
    data.push_back(0);
    setValue(key, name, REG_SZ, data);
}

void Registry::createKey(const std::string& key) { makeKey(key); }

bool Registry::hasKey(const std::string& key) const { return findKey(key) != nullptr; }

const Registry::Value* Registry::value(const std::string& key, const std::string& name) const
{
    const Key* found = findKey(key);
    return found == nullptr ? nullptr : found->find(name);
}

std::vector<std::string> Registry::valueNames(const std::string& key) const
{
    std::vector<std::string> names;
    if (const Key* found = findKey(key)) {
        for (const auto& entry : found->values)
            names.push_back(entry.first);
    }
    return names;
}

size_t Registry::valueCount(const std::string& key) const
{
    const Key* found = findKey(key);
    return found == nullptr ? 0 : found->values.size();
}

std::string Registry::exportText() const
{
    std::string text = std::string(regedit::Regedit4Header) + "\n";
    for (const auto& entry : keys) {
        const Key& key = entry.second;
        if (key.path.empty() && key.values.empty())
            continue;
        text += "\n[" + joinPath(regedit::CurrentUserRoot, key.path) + "]\n";
        for (const auto& value : key.values)
            text += (value.first.empty() ? "@" : quoted(value.first)) + "=" + valueText(value.second) + "\n";
    }
    return text;
}

bool Registry::importText(const std::string& text)
{
    std::vector<regedit::Key> parsed;
    regedit::ParseError error;
    if (!regedit::parse(text, parsed, error))
        return false;
    import(parsed);
    return true;
}

void Registry::import(const std::vector<regedit::Key>& parsed)
{
    for (const regedit::Key& key : parsed) {
        Key& target = makeKey(key.path);
        for (const regedit::Value& value : key.values)
            target.set(value.name, value.type, value.data);
    }
}

bool Registry::saveFile(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << exportText();
    return static_cast<bool>(file.flush());
}

bool Registry::loadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    return importText(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

void Registry::reset()
{
    keys.clear();
    handles.clear();
    nextHandle = 0x2000;
    createError = ERROR_SUCCESS;
    writeError = ERROR_SUCCESS;
    readOnly = false;
    writesBeforeFailure = 0;
    queries = 0;
}

void Registry::failWrite(size_t nth, LONG error)
{
    writesBeforeFailure = nth;
    scriptedWriteError = error;
}

// HKEY_CURRENT_USER itself is always open with full access.
const Registry::Handle* Registry::handle(HKEY key) const
{
    static const Handle Root{std::string(), KEY_ALL_ACCESS};
    if (key == HKEY_CURRENT_USER)
        return &Root;
    auto open = handles.find(key);
    return open == handles.end() ? nullptr : &open->second;
}

// A handle whose key was deleted stays dead, even once a key of the same
// name is made again.
LONG Registry::use(HKEY key, const Handle*& open) const
{
    open = handle(key);
    if (open == nullptr)
        return ERROR_INVALID_HANDLE;
    return open->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

LONG Registry::openKey(HKEY parent, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (createError != ERROR_SUCCESS)
        return createError;
    const Handle* base = nullptr;
    if (const LONG unusable = use(parent, base))
        return unusable;
    const std::string path = joinPath(base->path, normalPath(subKey != nullptr ? subKey : ""));
    const bool exists = findKey(path) != nullptr;
    if (readOnly && (!exists || (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0))
        return ERROR_ACCESS_DENIED;
    makeKey(path);
    HKEY opened = reinterpret_cast<HKEY>(nextHandle);
    nextHandle += 4;
    handles.emplace(opened, Handle{path, access});
    *result = opened;
    if (disposition != nullptr)
        *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

LONG Registry::queryValue(HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD size) const
{
    ++queries;
    const Handle* open = nullptr;
    if (const LONG unusable = use(key, open))
        return unusable;
    if ((open->access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    if (data != nullptr && size == nullptr)
        return ERROR_INVALID_PARAMETER;
    const Value* found = value(open->path, name != nullptr ? name : "");
    if (found == nullptr)
        return ERROR_FILE_NOT_FOUND;
    const DWORD length = static_cast<DWORD>(found->data.size());
    if (type != nullptr)
        *type = found->type;
    if (data != nullptr && *size < length) {
        *size = length;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr)
        std::copy(found->data.begin(), found->data.end(), data);
    if (size != nullptr)
        *size = length;
    return ERROR_SUCCESS;
}

LONG Registry::writeValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD size)
{
    const Handle* open = nullptr;
    if (const LONG unusable = use(key, open))
        return unusable;
    if (readOnly || (open->access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    if (writeError != ERROR_SUCCESS)
        return writeError;
    if (data == nullptr && size != 0)
        return ERROR_INVALID_PARAMETER;
    if (writesBeforeFailure > 0 && --writesBeforeFailure == 0)
        return scriptedWriteError;
    setValue(open->path, name != nullptr ? name : "", type, std::vector<BYTE>(data, data + size));
    return ERROR_SUCCESS;
}

LONG Registry::deleteValue(HKEY key, LPCSTR name)
{
    const Handle* open = nullptr;
    if (const LONG unusable = use(key, open))
        return unusable;
    if (readOnly || (open->access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    auto found = keys.find(normalPath(open->path));
    if (found == keys.end() || !found->second.remove(name != nullptr ? name : ""))
        return ERROR_FILE_NOT_FOUND;
    touch(found->second);
    return ERROR_SUCCESS;
}

uint64_t Registry::lastWriteTime(const std::string& key) const
{
    const Key* found = findKey(key);
    return found == nullptr ? 0 : found->lastWrite;
}

// Lengths count characters without the terminator. The handle needs
// KEY_QUERY_VALUE, as Microsoft documents it (Wine does not ask for it).
LONG Registry::queryInfo(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                         LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime) const
{
    if (reserved != nullptr)
        return ERROR_INVALID_PARAMETER;
    for (const void* unanswered : {static_cast<const void*>(keyClass), static_cast<const void*>(classLength),
                                   static_cast<const void*>(subKeys), static_cast<const void*>(maxSubKeyLength),
                                   static_cast<const void*>(maxClassLength),
                                   static_cast<const void*>(securityDescriptorSize)}) {
        if (unanswered != nullptr)
            return ERROR_CALL_NOT_IMPLEMENTED;
    }
    const Handle* open = nullptr;
    if (const LONG unusable = use(key, open))
        return unusable;
    if ((open->access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    const Key* found = findKey(open->path);
    if (found == nullptr)
        return ERROR_INVALID_HANDLE;
    DWORD longestName = 0;
    DWORD longestValue = 0;
    for (const auto& value : found->values) {
        longestName = std::max(longestName, static_cast<DWORD>(value.first.size()));
        longestValue = std::max(longestValue, static_cast<DWORD>(value.second.data.size()));
    }
    if (values != nullptr)
        *values = static_cast<DWORD>(found->values.size());
    if (maxValueNameLength != nullptr)
        *maxValueNameLength = longestName;
    if (maxValueLength != nullptr)
        *maxValueLength = longestValue;
    if (lastWriteTime != nullptr)
        *lastWriteTime = FILETIME{static_cast<DWORD>(found->lastWrite), static_cast<DWORD>(found->lastWrite >> 32)};
    return ERROR_SUCCESS;
}

LONG Registry::deleteKey(HKEY parent, LPCSTR subKey)
{
    if (subKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    const Handle* base = nullptr;
    if (const LONG unusable = use(parent, base))
        return unusable;
    const std::string path = joinPath(base->path, normalPath(subKey));
    if (path.empty() || readOnly)
        return ERROR_ACCESS_DENIED;
    auto found = keys.find(path);
    if (found == keys.end())
        return ERROR_FILE_NOT_FOUND;
    // Keys sort by their path: the first at or after "path\\" is a subkey if there is one.
    const std::string below = path + '\\';
    auto sub = keys.lower_bound(below);
    if (sub != keys.end() && equalNoCase(sub->first.substr(0, below.size()), below))
        return ERROR_ACCESS_DENIED;
    keys.erase(found);
    const size_t parentEnd = path.rfind('\\');
    touch(keys[parentEnd == std::string::npos ? std::string() : path.substr(0, parentEnd)]);
    for (auto& open : handles) {
        if (equalNoCase(normalPath(open.second.path), path))
            open.second.deleted = true;
    }
    return ERROR_SUCCESS;
}

LONG Registry::closeKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    return handles.erase(key) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace model
