// The configuration kept in the FPSE host's text store: binary values as
// hexadecimal text, 32-bit values as decimal text, all in one section.
#pragma once

#include "Config/Config.h"

#include <cstddef>
#include <string>
#include <string_view>

// The host's interface as the plugin receives it. Only three members are
// used; the others belong to the host.
struct FPSEHostInterface {
    void* hostMembers[9];
    // Copies the text of a key into `value`, a terminated string; the
    // result is not used.
    int(CDECL* readCfg)(const char* section, const char* key, char* value);
    // Stores the text of a key; 0 on success.
    int(CDECL* writeCfg)(const char* section, const char* key, const char* value);
    void* hostMember;
    // Owner window of the configuration dialog.
    HWND hWnd;
};
static_assert(sizeof(void*) != 4 ||
                  (offsetof(FPSEHostInterface, readCfg) == 0x24 && offsetof(FPSEHostInterface, writeCfg) == 0x28 &&
                   offsetof(FPSEHostInterface, hWnd) == 0x30),
              "the host reaches these members at fixed offsets");

// The host's About structure, as far as the plugin fills it.
struct FPSEWin32About {
    BYTE hostData;
    BYTE minorVersion;
    BYTE majorVersion;
    BYTE unused;
    char author[64];
    char name[64];
    char contact[64];  // the host defines its size; the plugin's line is shorter
};
static_assert(offsetof(FPSEWin32About, minorVersion) == 1 && offsetof(FPSEWin32About, majorVersion) == 2 &&
                  offsetof(FPSEWin32About, author) == 4 && offsetof(FPSEWin32About, name) == 68 &&
                  offsetof(FPSEWin32About, contact) == 132,
              "the host reads these fields at fixed offsets");

class ConfigFPSE : public Config {
public:
    static constexpr const char* Section = "padOstrakin";
    // The size of the buffer every read hands the host, which writes the
    // whole text it holds into it: room for the text of the largest binary
    // value and its terminator.
    static constexpr size_t HostTextSize = 2 * MaxBinaryValueSize + 1;

    // The host interface must outlive the configuration. Without one, or
    // without its two functions, the store cannot be used.
    explicit ConfigFPSE(FPSEHostInterface* hostInterface);
    ~ConfigFPSE() override;

    // Fills the FPSEWin32About the argument points to; false without one.
    bool about(void* hostParameter) override;
    HWND getParentWindow() override;

    const char* settingsLocation() const override;

    bool initLoad() override;
    bool initSave() override;
    void termLoad() override;
    bool termSave() override;
    DWORD loadKeyValue(const char* name, BYTE* buffer, DWORD size) override;
    DWORD loadKeyValue(const char* name, DWORD& value) override;
    bool saveKeyValue(const char* name, const BYTE* data, DWORD count) override;
    bool saveKeyValue(const char* name, DWORD value) override;
    // The host offers no removal: a missing value goes back as the empty
    // text, which every read takes for missing.
    bool keepKeyValue(const char* name, KeptValue& value) override;
    bool restoreKeyValue(const char* name, const KeptValue& value) override;

    // The texts as the store reads them, for any bytes. Binary: two
    // hexadecimal digits per byte, a trailing single digit ignored; 0 with
    // `buffer` untouched for any other character or more bytes than `size`.
    static DWORD decodeBinaryText(std::string_view text, BYTE* buffer, DWORD size);
    // A signed decimal number, or the unsigned form of the same 32 bits;
    // false with `value` untouched for a text without one or beyond 32 bits.
    static bool decodeNumberText(std::string_view text, DWORD& value);

private:
    bool usable() const;
    // The key's text, up to its terminator or the end of the buffer; empty
    // when the host holds none.
    std::string readText(const char* name);
    bool writeText(const char* name, const char* text);

    FPSEHostInterface* hostInterface;
};
