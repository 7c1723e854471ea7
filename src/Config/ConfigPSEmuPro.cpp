#include "Config/ConfigPSEmuPro.h"

#include "Config/WrongTypeReport.h"
#include "Debug.h"
#include "Plugin.h"
#include "resources/resource.h"
#include "store.h"

#include <new>
#include <utility>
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

// After a read that failed: tells of a value that is there, but of another type.
void checkType(HKEY key, const char* name, DWORD wanted)
{
    DWORD type = REG_NONE;
    if (query(key, name, &type, nullptr, nullptr) == ERROR_SUCCESS && type != wanted)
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

// Opening a store that is already open replaces its handle.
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
    PAD_DIAG("ConfigPSEmuPro::initLoad() OK.\n");
    return true;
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

DWORD ConfigPSEmuPro::loadKeyValue(const char* name, BYTE* buffer, DWORD size)
{
    DWORD type = REG_NONE;
    DWORD length = 0;
    if (query(hKeyLoad, name, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        query(hKeyLoad, name, &type, nullptr, &length) != ERROR_SUCCESS || type != REG_BINARY || length > size ||
        query(hKeyLoad, name, nullptr, buffer, &length) != ERROR_SUCCESS) {
        PAD_DIAG("ConfigPSEmuPro::loadKeyValue() error.");
        checkType(hKeyLoad, name, REG_BINARY);
        return 0;
    }
    return length;
}

// Read into a local first: a value of another type must not reach the caller.
DWORD ConfigPSEmuPro::loadKeyValue(const char* name, DWORD& value)
{
    DWORD type = REG_NONE;
    DWORD data = 0;
    DWORD length = sizeof data;
    if (query(hKeyLoad, name, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        query(hKeyLoad, name, &type, reinterpret_cast<BYTE*>(&data), &length) != ERROR_SUCCESS ||
        length != sizeof data || type != REG_DWORD) {
        PAD_DIAG("ConfigPSEmuPro::loadKeyValue() error.");
        checkType(hKeyLoad, name, REG_DWORD);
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
    DWORD size = 0;
    const LONG found = query(hKeyLoad, name, &type, nullptr, &size);
    if (found == ERROR_FILE_NOT_FOUND) {
        kept = KeptValue();
        return true;
    }
    std::vector<BYTE> data(size);
    if (found != ERROR_SUCCESS ||
        (size > 0 && query(hKeyLoad, name, &type, data.data(), &size) != ERROR_SUCCESS)) {
        PAD_DIAG("ConfigPSEmuPro::keepKeyValue() error.");
        return false;
    }
    data.resize(size);
    kept = KeptValue{true, type, std::move(data)};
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
