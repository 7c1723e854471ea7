// The registry of HKEY_CURRENT_USER on Linux: a regedit text file,
// ${XDG_CONFIG_HOME:-~/.config}/padOstrakin/padOstrakin.reg (the home folder
// from the password database when HOME is not set), read when a key is
// first opened unless it is unchanged since it was last read, and written
// back, whole and atomically, when the last handle that wrote is closed.
#pragma once

#include "model/registry.h"
#include "settingstext.h"

#include <ctime>
#include <string>

namespace linuxhost {

// Where the settings live for the current environment.
std::string settingsPath();

// Larger files are not read: no settings file comes near it.
constexpr size_t LargestSettingsFile = 4 << 20;

// Writes a new file of its own beside the file, brings it onto the disk and
// renames it over the file, so that the old settings stay whole until the
// new ones are there; a file linked into place is written where the link
// points. A save while another writes the same folder is refused. False,
// with the reason on stderr and in lastSaveProblem(), when they could not
// be written.
bool saveSettingsFile(const std::string& path, const std::string& text);
// What stood in the way of the last save, naming the file; empty after one
// that succeeded.
const char* lastSaveProblem();

class SettingsStore {
public:
    LONG openKey(HKEY parent, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition);
    LONG queryValue(HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD size) const;
    LONG writeValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD size);
    LONG deleteValue(HKEY key, LPCSTR name);
    LONG closeKey(HKEY key);
    // Every key's last-write time is when the file was last read in, which
    // any change of it moves on; while writes wait to be saved, the present
    // moment.
    LONG queryInfo(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                   LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                   LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime) const;

private:
    // The file as it was when it was read in: its state as the system has
    // it, whether any change since must show in that, and when it was read.
    struct FileStamp {
        std::string state;
        bool settled = false;
        timespec readAt{};
    };
    static FileStamp stampOf(const std::string& path);
    bool holdsTheFile(const std::string& path) const;
    void readFile(const std::string& path);
    // Reads the file into the registry, telling what is wrong with it.
    void load();

    model::Registry registry;
    std::string path;
    FileStamp file;
    bool changed = false;
    size_t toldState = 0;  // of the file whose problems were told last
};

// The store of the process, made on first use.
SettingsStore& settingsStore();
// An unloading that let go of everything: the store goes too, so that a
// host that loads the library again and again keeps nothing of each load.
void releaseSettingsStore();

}  // namespace linuxhost
