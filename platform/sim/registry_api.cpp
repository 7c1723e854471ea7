// The registry calls of Win32, answered by the simulated PC's registry.
#include "sim/machine.h"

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

LONG WINAPI RegCloseKey(HKEY key) { return registry().closeKey(key); }

// The model keeps no security descriptors.
LONG WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                             LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                             LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                             PFILETIME lastWriteTime)
{
    if (reserved != nullptr || (keyClass != nullptr && classLength == nullptr))
        return ERROR_INVALID_PARAMETER;
    if (securityDescriptorSize != nullptr)
        return ERROR_CALL_NOT_IMPLEMENTED;
    model::Registry::KeyInfo info{};
    const LONG result = registry().queryInfo(key, info);
    if (result != ERROR_SUCCESS)
        return result;
    if (keyClass != nullptr && *classLength > 0)
        keyClass[0] = '\0';
    const auto answer = [](LPDWORD field, DWORD value) {
        if (field != nullptr)
            *field = value;
    };
    answer(classLength, 0);
    answer(subKeys, info.subKeys);
    answer(maxSubKeyLength, info.maxSubKeyLength);
    answer(maxClassLength, 0);
    answer(values, info.values);
    answer(maxValueNameLength, info.maxValueNameLength);
    answer(maxValueLength, info.maxValueLength);
    if (lastWriteTime != nullptr) {
        lastWriteTime->dwLowDateTime = static_cast<DWORD>(info.lastWriteTime);
        lastWriteTime->dwHighDateTime = static_cast<DWORD>(info.lastWriteTime >> 32);
    }
    return ERROR_SUCCESS;
}

}
