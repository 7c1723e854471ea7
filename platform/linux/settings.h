// The registry of HKEY_CURRENT_USER on Linux: a regedit text file,
// ${XDG_CONFIG_HOME:-~/.config}/padOstrakin/padOstrakin.reg, read when a key
// is first opened unless it is unchanged since it was last read, and
// written back, whole and atomically, when the last handle that wrote is
// closed.
#pragma once

#include "model/registry.h"
#include "settingstext.h"

#include <ctime>
#include <string>
#include <sys/types.h>

namespace linuxhost {

// Where the settings live for the current environment.
std::string settingsPath();

// Writes beside the file and renames over it, so that the old settings stay
// whole until the new ones are on the disk; a file linked into place is
// written where the link points. False, with the reason on stderr, when they
// could not be written.
bool saveSettingsFile(const std::string& path, const std::string& text);

class SettingsStore {
public:
    LONG openKey(HKEY parent, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition);
    LONG queryValue(HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD size) const;
    LONG writeValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD size);
    LONG deleteValue(HKEY key, LPCSTR name);
    LONG closeKey(HKEY key);
    // Every key's last-write time is the file's change time, once a change
    // since would show; until then, and while writes wait to be saved, it
    // is the present moment.
    LONG queryInfo(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                   LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                   LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime) const;

private:
    // The file as it was when it was read: which file, its size and change
    // time, and whether any change since must show in them.
    struct FileState {
        bool known = false;
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec changed{};
        bool settled = false;
    };
    static FileState fileState(const std::string& path);
    bool holdsTheFile(const std::string& path) const;
    void readFile(const std::string& path);

    model::Registry registry;
    std::string path;
    FileState file;
    bool changed = false;
};

SettingsStore& settingsStore();

}  // namespace linuxhost
