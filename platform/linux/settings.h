// The registry of HKEY_CURRENT_USER on Linux: a regedit text file,
// ${XDG_CONFIG_HOME:-~/.config}/padOstrakin/padOstrakin.reg, read when a key
// is first opened and written back, whole and atomically, when the last
// handle that wrote is closed.
#pragma once

#include "model/registry.h"
#include "settingstext.h"

#include <string>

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

private:
    model::Registry registry;
    std::string path;
    bool changed = false;
};

SettingsStore& settingsStore();

}  // namespace linuxhost
