// The registry calls of Win32, answered by the simulated PC's registry.
#include "sim/machine.h"
#include "store.h"

namespace {

model::Registry& registry() { return sim::machine().registry; }

}  // namespace

extern "C" {

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                            PHKEY result, LPDWORD disposition)
{
    return registry().openKey(key, subKey, access, result, disposition);
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (reserved != nullptr)
        return ERROR_INVALID_PARAMETER;
    return registry().queryValue(key, name, type, data, size);
}

LONG WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    return registry().writeValue(key, name, type, data, size);
}

LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR name) { return registry().deleteValue(key, name); }

LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey) { return registry().deleteKey(key, subKey); }

LONG WINAPI RegCloseKey(HKEY key) { return registry().closeKey(key); }

LONG WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                             LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                             LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                             PFILETIME lastWriteTime)
{
    return registry().queryInfo(key, keyClass, classLength, reserved, subKeys, maxSubKeyLength, maxClassLength, values,
                                maxValueNameLength, maxValueLength, securityDescriptorSize, lastWriteTime);
}

}

// The simulated registry is written out by nobody.
const char* storeWriteOutProblem() { return ""; }
