// The in-memory registry: HKEY_CURRENT_USER with typed values, the
// handles the registry calls open on it, failures on demand, and regedit
// export text for settings that outlive one run.
#pragma once

#include "model/nocase.h"
#include "regedit/RegeditText.h"
#include "win32/win32.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace model {

class Registry {
public:
    struct Value {
        DWORD type;
        std::vector<BYTE> data;
    };

    // Key paths are relative to HKEY_CURRENT_USER, components separated by
    // backslashes; keys and value names compare without regard to case.
    // Setting a value creates its key and every key above it.
    void setValue(const std::string& key, const std::string& name, DWORD type, const std::vector<BYTE>& data);
    void setDword(const std::string& key, const std::string& name, DWORD value);
    void setQword(const std::string& key, const std::string& name, uint64_t value);
    void setBinary(const std::string& key, const std::string& name, const std::vector<BYTE>& data);
    void setString(const std::string& key, const std::string& name, const std::string& text);
    void createKey(const std::string& key);

    bool hasKey(const std::string& key) const;
    // The value, or null when the key or the value does not exist.
    const Value* value(const std::string& key, const std::string& name) const;
    // Value names of a key in the order they were first written.
    std::vector<std::string> valueNames(const std::string& key) const;
    size_t valueCount(const std::string& key) const;
    // Handles opened by RegCreateKeyExA and not yet closed.
    size_t openHandles() const { return handles.size(); }
    // RegQueryValueExA calls answered since the last reset.
    size_t valueQueries() const { return queries; }

    // The system time (as a FILETIME counts) that stamps each change of a
    // key: creating it or a key below it, setting one of its values to
    // other data or removing one. Without it every key keeps the time 0.
    std::function<uint64_t()> systemTime;
    // When the key last changed; 0 when it does not exist.
    uint64_t lastWriteTime(const std::string& key) const;

    // Failures on demand. `createError` is what every RegCreateKeyExA answers
    // while it is not ERROR_SUCCESS, `writeError` likewise for RegSetValueExA.
    // A read-only registry opens existing keys for reading only: opening
    // with write access, creating a key or writing a value is denied.
    LONG createError = ERROR_SUCCESS;
    LONG writeError = ERROR_SUCCESS;
    bool readOnly = false;
    // The nth RegSetValueExA from now (1: the next one) answers `error`,
    // once, as when the system runs short of resources in the middle of a
    // save; the writes before and after it succeed.
    void failWrite(size_t nth, LONG error);

    // The whole registry as regedit export text ("REGEDIT4"), and merging
    // such text back in. Import also accepts "Windows Registry Editor
    // Version 5.00" text; it changes nothing unless all of the text is
    // understood. Keys of other hives than HKEY_CURRENT_USER are refused.
    std::string exportText() const;
    bool importText(const std::string& text);
    // Merges keys as regedit text holds them.
    void import(const std::vector<regedit::Key>& parsed);
    bool saveFile(const std::string& path) const;
    bool loadFile(const std::string& path);

    void reset();

    // --- called by the Win32 functions ---
    LONG openKey(HKEY parent, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition);
    LONG queryValue(HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD size) const;
    LONG writeValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD size);
    LONG deleteValue(HKEY key, LPCSTR name);
    // Deletes a key that has no subkeys; the handles open on it answer
    // ERROR_KEY_DELETED from then on.
    LONG deleteKey(HKEY parent, LPCSTR subKey);
    LONG closeKey(HKEY key);
    // The key's values and last-write time; a question about its class,
    // subkeys or security descriptor, which the model does not keep, is not
    // answered (ERROR_CALL_NOT_IMPLEMENTED).
    LONG queryInfo(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                   LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                   LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime) const;

private:
    // Its values in the order they were first written, found by name
    // through the index of their positions.
    struct Key {
        std::string path;  // as first spelled
        std::vector<std::pair<std::string, Value>> values;
        std::map<std::string, size_t, LessNoCase> positions;
        uint64_t lastWrite = 0;

        Value* find(const std::string& name);
        const Value* find(const std::string& name) const;
        void set(const std::string& name, DWORD type, const std::vector<BYTE>& data);
        bool remove(const std::string& name);
    };
    struct Handle {
        std::string path;
        REGSAM access;
        bool deleted = false;
    };

    Key& makeKey(const std::string& path);
    void touch(Key& key) const { key.lastWrite = systemTime ? systemTime() : 0; }
    const Key* findKey(const std::string& path) const;
    const Handle* handle(HKEY key) const;
    LONG use(HKEY key, const Handle*& open) const;

    std::map<std::string, Key, LessNoCase> keys;
    std::map<HKEY, Handle> handles;
    uintptr_t nextHandle = 0x2000;
    size_t writesBeforeFailure = 0;
    mutable size_t queries = 0;
    LONG scriptedWriteError = ERROR_SUCCESS;
};

}  // namespace model
