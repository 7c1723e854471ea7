// The configuration kept in the registry area of the PSEmu Pro host, and the
// plugin's About box. Its dialog offers every controller kind: the host
// interface passes the game's own exchange on (PADstartPoll, PADpoll), so
// motors and a real controller on the parallel port both take part.
#pragma once

#include "Config/Config.h"

class ConfigPSEmuPro : public Config {
public:
    // Under HKEY_CURRENT_USER.
    static constexpr const char* RegistryKey = "Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin";

    ConfigPSEmuPro();
    ~ConfigPSEmuPro() override;

    // Shows the About box; the argument is not used.
    bool about(void* hostParameter) override;
    // The active window of the thread, or else the foreground window.
    HWND getParentWindow() override;

    bool initLoad() override;
    bool initSave() override;
    void termLoad() override;
    void termSave() override;
    DWORD loadKeyValue(const char* name, BYTE* buffer, DWORD size) override;
    DWORD loadKeyValue(const char* name, DWORD& value) override;
    DWORD saveKeyValue(const char* name, const BYTE* data, DWORD count) override;
    DWORD saveKeyValue(const char* name, DWORD value) override;

private:
    // Opens the key, creating it when it does not exist yet.
    static HKEY openKey(REGSAM access);
    static void closeKey(HKEY& key);

    HKEY hKeyLoad;
    HKEY hKeySave;
};
