#include "Config/ConfigPSEmuPro.h"

#include "Config/WrongTypeReport.h"
#include "Debug.h"
#include "Plugin.h"
#include "resources/resource.h"
#include "store.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// A store that runs out of memory fails the load, as memory running out
// anywhere else does: the value is not missing.
LONG query(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size)
{
    const LONG result = RegQueryValueExA(key, name, nullptr, type, data, size);
    if (result == ERROR_NOT_ENOUGH_MEMORY || result == ERROR_OUTOFMEMORY)
        throw std::bad_alloc();
    return result;
}

WrongTypeReport wrongTypes;

// After a read that failed: tells of a value that is there, but of another
// type. The read's own answer tells, unless it found the value too long.
void checkType(HKEY key, const char* name, LONG result, DWORD type, DWORD wanted)
{
    if (result == ERROR_MORE_DATA)
        result = query(key, name, &type, nullptr, nullptr);
    if (result == ERROR_SUCCESS && type != wanted)
        wrongTypes.tell(name, type, wanted, ConfigPSEmuPro::RegistryPath);
}

INT_PTR CALLBACK aboutProcedure(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        char text[1024];
        SetDlgItemTextA(hDlg, IDC_ABOUT_NAME, PluginName);
        wsprintfA(text, "Version %d.%d.%d", PluginVersionMajor, PluginVersionRevision, PluginVersionBuild);
        SetDlgItemTextA(hDlg, IDC_ABOUT_VERSION, text);
        wsprintfA(text, "Written by %s\n\n%s", PluginAuthor, PluginContact);
        SetDlgItemTextA(hDlg, IDC_ABOUT_AUTHOR, text);
        return TRUE;
    }
    case WM_CLOSE:
        SendMessageA(hDlg, WM_COMMAND, IDC_ABOUT_OK, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDC_ABOUT_OK)
            return FALSE;
        EndDialog(hDlg, IDC_ABOUT_OK);
        return TRUE;
    default:
        return FALSE;
    }
}

bool lastWriteTime(HKEY key, uint64_t& written)
{
    FILETIME time = {};
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &time) != ERROR_SUCCESS)
        return false;
    written = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return true;
}

// The key's last-write time, if a write from now on cannot leave it as it
// is: the system clock stamps each write, so a time before the clock's
// present reading (taken first) stays behind every later write however
// coarse the clock. 0 when the key changed within the present reading.
uint64_t settledLastWrite(HKEY key)
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    uint64_t written = 0;
    if (!lastWriteTime(key, written) || written >= (uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime))
        return 0;
    return written;
}

}  // namespace

ConfigPSEmuPro::ConfigPSEmuPro() : Config("ConfigPSEmuPro"), hKeyLoad(nullptr), hKeySave(nullptr) {}

ConfigPSEmuPro::~ConfigPSEmuPro()
{
    termLoad();
    termSave();
}

bool ConfigPSEmuPro::about(void*)
{
    const INT_PTR result =
        DialogBoxParamA(pluginInstance, MAKEINTRESOURCEA(IDD_ABOUT), GetActiveWindow(), aboutProcedure, 0);
    if (result < 0) {
        PAD_DIAG("ConfigPSEmuPro::about() DialogBox() error.\n");
        return false;
    }
    return true;
}

HWND ConfigPSEmuPro::getParentWindow()
{
    HWND window = GetActiveWindow();
    return window != nullptr ? window : GetForegroundWindow();
}

HKEY ConfigPSEmuPro::openKey(REGSAM access)
{
    SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, RegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, &security, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool ConfigPSEmuPro::closeKey(HKEY& key)
{
    if (key == nullptr)
        return true;
    const bool closed = RegCloseKey(key) == ERROR_SUCCESS;
    key = nullptr;
    return closed;
}

// Opening a store that is already open replaces its handle. What is read
// from here on holds every change up to the key's last-write time.
bool ConfigPSEmuPro::initLoad()
{
    PAD_DIAG("ConfigPSEmuPro::initLoad() enter.\n");
    termLoad();
    hKeyLoad = openKey(KEY_READ);
    if (hKeyLoad == nullptr) {
        PAD_DIAG("ConfigPSEmuPro::initLoad() error.");
        return false;
    }
    wrongTypes.loadStarts();
    lastChangeLoaded = settledLastWrite(hKeyLoad);
    PAD_DIAG("ConfigPSEmuPro::initLoad() OK.\n");
    return true;
}

bool ConfigPSEmuPro::unchangedSinceLoad() const
{
    if (lastChangeLoaded == 0)
        return false;
    HKEY key = openKey(KEY_READ);
    uint64_t written = 0;
    const bool read = key != nullptr && lastWriteTime(key, written);
    closeKey(key);
    return read && written == lastChangeLoaded;
}

bool ConfigPSEmuPro::initSave()
{
    PAD_DIAG("ConfigPSEmuPro::initSave() enter.\n");
    termSave();
    hKeySave = openKey(KEY_WRITE);
    if (hKeySave == nullptr) {
        PAD_DIAG("ConfigPSEmuPro::initSave() error.");
        return false;
    }
    return true;
}

void ConfigPSEmuPro::termLoad()
{
    if (hKeyLoad != nullptr)
        wrongTypes.loadEnds();
    closeKey(hKeyLoad);
}

bool ConfigPSEmuPro::termSave() { return closeKey(hKeySave); }

const char* ConfigPSEmuPro::settingsLocation() const { return RegistryPath; }

const char* ConfigPSEmuPro::writeOutProblem() const { return storeWriteOutProblem(); }

LONG ConfigPSEmuPro::queryValue(const char* name, DWORD& type, DWORD& length, bool wholeValue)
{
    if (valueData.size() < MaxBinaryValueSize)
        valueData.resize(MaxBinaryValueSize);
    length = static_cast<DWORD>(valueData.size());
    LONG result = query(hKeyLoad, name, &type, valueData.data(), &length);
    if (result == ERROR_MORE_DATA && wholeValue) {
        valueData.resize(length);
        result = query(hKeyLoad, name, &type, valueData.data(), &length);
    }
    return result;
}

// Only a value of the type asked for, that fits, reaches the caller.
DWORD ConfigPSEmuPro::loadKeyValue(const char* name, BYTE* buffer, DWORD size)
{
    DWORD type = REG_NONE;
    DWORD length = 0;
    const LONG result = queryValue(name, type, length, false);
    if (result != ERROR_SUCCESS || type != REG_BINARY || length > size) {
        PAD_DIAG("ConfigPSEmuPro::loadKeyValue() error.");
        checkType(hKeyLoad, name, result, type, REG_BINARY);
        return 0;
    }
    std::copy(valueData.begin(), valueData.begin() + length, buffer);
    return length;
}

DWORD ConfigPSEmuPro::loadKeyValue(const char* name, DWORD& value)
{
    DWORD type = REG_NONE;
    DWORD data = 0;
    DWORD length = sizeof data;
    const LONG result = query(hKeyLoad, name, &type, reinterpret_cast<BYTE*>(&data), &length);
    if (result != ERROR_SUCCESS || length != sizeof data || type != REG_DWORD) {
        PAD_DIAG("ConfigPSEmuPro::loadKeyValue() error.");
        checkType(hKeyLoad, name, result, type, REG_DWORD);
        return 0;
    }
    value = data;
    return sizeof data;
}

bool ConfigPSEmuPro::saveKeyValue(const char* name, const BYTE* data, DWORD count)
{
    if (RegSetValueExA(hKeySave, name, 0, REG_BINARY, data, count) != ERROR_SUCCESS) {
        PAD_DIAG("ConfigPSEmuPro::saveKeyValue() error.");
        return false;
    }
    return true;
}

bool ConfigPSEmuPro::saveKeyValue(const char* name, DWORD value)
{
    if (RegSetValueExA(hKeySave, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) !=
        ERROR_SUCCESS) {
        PAD_DIAG("ConfigPSEmuPro::saveKeyValue() error.");
        return false;
    }
    return true;
}

bool ConfigPSEmuPro::keepKeyValue(const char* name, KeptValue& kept)
{
    DWORD type = REG_NONE;
    DWORD length = 0;
    const LONG found = queryValue(name, type, length, true);
    if (found == ERROR_FILE_NOT_FOUND) {
        kept = KeptValue();
        return true;
    }
    if (found != ERROR_SUCCESS) {
        PAD_DIAG("ConfigPSEmuPro::keepKeyValue() error.");
        return false;
    }
    kept = KeptValue{true, type, std::vector<BYTE>(valueData.begin(), valueData.begin() + length)};
    return true;
}

bool ConfigPSEmuPro::restoreKeyValue(const char* name, const KeptValue& kept)
{
    if (!kept.exists) {
        const LONG removed = RegDeleteValueA(hKeySave, name);
        return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
    }
    return RegSetValueExA(hKeySave, name, 0, kept.type, kept.data.data(), static_cast<DWORD>(kept.data.size())) ==
           ERROR_SUCCESS;
}
