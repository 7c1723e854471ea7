// The configuration kept in the registry area of the PSEmu Pro host, and the
// plugin's About box. Its dialog offers every controller kind: the host
// interface passes the game's own exchange on (PADstartPoll, PADpoll), so
// motors and a real controller on the parallel port both take part.
#pragma once

#include "Config/Config.h"

#include <vector>

class ConfigPSEmuPro : public Config {
public:
    // The key as regedit names it, and its path below HKEY_CURRENT_USER.
    static constexpr const char* RegistryPath =
        "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin";
    static constexpr const char* RegistryKey = RegistryPath + sizeof "HKEY_CURRENT_USER\\" - 1;

    ConfigPSEmuPro();
    ~ConfigPSEmuPro() override;

    // Shows the About box; the argument is not used.
    bool about(void* hostParameter) override;
    // The active window of the thread, or else the foreground window.
    HWND getParentWindow() override;

    // The registry key, as regedit names it.
    const char* settingsLocation() const override;
    // The platform's store off Windows, which keeps the key in a file.
    const char* writeOutProblem() const override;

    bool initLoad() override;
    bool initSave() override;
    void termLoad() override;
    bool termSave() override;
    DWORD loadKeyValue(const char* name, BYTE* buffer, DWORD size) override;
    DWORD loadKeyValue(const char* name, DWORD& value) override;
    bool saveKeyValue(const char* name, const BYTE* data, DWORD count) override;
    bool saveKeyValue(const char* name, DWORD value) override;
    bool keepKeyValue(const char* name, KeptValue& value) override;
    bool restoreKeyValue(const char* name, const KeptValue& value) override;

    // The key's last-write time is the one the last load found.
    bool unchangedSinceLoad() const override;

private:
    // Opens the key, creating it when it does not exist yet.
    static HKEY openKey(REGSAM access);
    static bool closeKey(HKEY& key);
    // One query of a value into a buffer of the store's own, which fits any
    // value a save writes, made larger only for a value that does not fit.
    LONG queryValue(const char* name, DWORD& type, DWORD& length, bool wholeValue);

    HKEY hKeyLoad;
    HKEY hKeySave;
    std::vector<BYTE> valueData;
};
