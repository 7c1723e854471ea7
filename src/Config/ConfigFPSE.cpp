#include "Config/ConfigFPSE.h"

#include "Debug.h"
#include "Plugin.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Room for the text of the largest binary value and its terminator.
constexpr size_t BinaryTextSize = 2 * Config::MaxBinaryValueSize + 1;
constexpr size_t NumberTextSize = 16;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHexText(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (hexDigit(text[i]) < 0)
            return false;
    }
    return true;
}

template <size_t N>
void copyText(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

}  // namespace

ConfigFPSE::ConfigFPSE(FPSEHostInterface* hostInterface) : Config("ConfigFPSE"), hostInterface(hostInterface) {}

ConfigFPSE::~ConfigFPSE() = default;

bool ConfigFPSE::about(void* hostParameter)
{
    FPSEWin32About* info = static_cast<FPSEWin32About*>(hostParameter);
    if (info == nullptr) {
        PAD_DIAG("OstrakinManager::about() not set FPSEWin32About*.\n");
        return false;
    }
    info->minorVersion = PluginVersionMinor;
    info->majorVersion = PluginVersionMajor;
    copyText(info->author, PluginAuthor);
    copyText(info->name, PluginName);
    copyText(info->contact, PluginContact);
    return true;
}

HWND ConfigFPSE::getParentWindow() { return hostInterface != nullptr ? hostInterface->hWnd : nullptr; }

bool ConfigFPSE::usable() const
{
    return hostInterface != nullptr && hostInterface->readCfg != nullptr && hostInterface->writeCfg != nullptr;
}

bool ConfigFPSE::initLoad() { return usable(); }

bool ConfigFPSE::initSave() { return usable(); }

void ConfigFPSE::termLoad() {}

void ConfigFPSE::termSave() {}

bool ConfigFPSE::readText(const char* name, char* text, size_t size)
{
    text[0] = '\0';
    if (!usable())
        return false;
    hostInterface->readCfg(Section, name, text);
    text[size - 1] = '\0';
    return text[0] != '\0';
}

bool ConfigFPSE::writeText(const char* name, const char* text)
{
    return usable() && hostInterface->writeCfg(Section, name, text) == 0;
}

// Two digits per byte; a trailing single digit is ignored. A text with any
// character that is not a hexadecimal digit counts as missing.
DWORD ConfigFPSE::loadKeyValue(const char* name, BYTE* buffer, DWORD size)
{
    std::vector<char> text(BinaryTextSize);
    if (!readText(name, text.data(), text.size()))
        return 0;
    const size_t length = std::strlen(text.data());
    const size_t count = length / 2;
    if (count > size)
        return 0;
    if (!isHexText(text.data(), length)) {
        PAD_DIAG("ConfigFPSE::loadKeyValue() not a hexadecimal text.\n");
        return 0;
    }
    for (size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<BYTE>(hexDigit(text[2 * i]) * 16 + hexDigit(text[2 * i + 1]));
    return static_cast<DWORD>(count);
}

// A signed decimal number, as written, or the unsigned form of the same 32
// bits; a text without a number or beyond 32 bits counts as missing.
DWORD ConfigFPSE::loadKeyValue(const char* name, DWORD& value)
{
    char text[NumberTextSize];
    if (!readText(name, text, sizeof text))
        return 0;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || number < INT32_MIN || number > static_cast<long long>(UINT32_MAX))
        return 0;
    value = static_cast<DWORD>(number);
    return 1;
}

DWORD ConfigFPSE::saveKeyValue(const char* name, const BYTE* data, DWORD count)
{
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (DWORD i = 0; i < count; ++i) {
        text += Digits[data[i] >> 4];
        text += Digits[data[i] & 0x0F];
    }
    return writeText(name, text.c_str()) ? count : 0;
}

DWORD ConfigFPSE::saveKeyValue(const char* name, DWORD value)
{
    char text[NumberTextSize];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(value)));
    return writeText(name, text) ? sizeof value : 0;
}
