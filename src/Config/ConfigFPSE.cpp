#include "Config/ConfigFPSE.h"

#include "Debug.h"
#include "Plugin.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Room for the decimal text of any 32-bit value.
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

bool isHexText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return hexDigit(c) >= 0; });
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
    info->minorVersion = PluginVersionRevision;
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

bool ConfigFPSE::termSave() { return true; }

const char* ConfigFPSE::settingsLocation() const { return "the host's settings, section padOstrakin"; }

std::string ConfigFPSE::readText(const char* name)
{
    if (!usable())
        return std::string();
    std::vector<char> text(HostTextSize, '\0');
    hostInterface->readCfg(Section, name, text.data());
    return std::string(text.begin(), std::find(text.begin(), text.end(), '\0'));
}

bool ConfigFPSE::writeText(const char* name, const char* text)
{
    return usable() && hostInterface->writeCfg(Section, name, text) == 0;
}

DWORD ConfigFPSE::decodeBinaryText(std::string_view text, BYTE* buffer, DWORD size)
{
    const size_t count = text.size() / 2;
    if (count > size)
        return 0;
    if (!isHexText(text)) {
        PAD_DIAG("ConfigFPSE::loadKeyValue() not a hexadecimal text.\n");
        return 0;
    }
    for (size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<BYTE>(hexDigit(text[2 * i]) * 16 + hexDigit(text[2 * i + 1]));
    return static_cast<DWORD>(count);
}

bool ConfigFPSE::decodeNumberText(std::string_view text, DWORD& value)
{
    const std::string terminated(text);
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(terminated.c_str(), &end, 10);
    if (end == terminated.c_str() || errno == ERANGE || number < INT32_MIN ||
        number > static_cast<long long>(UINT32_MAX))
        return false;
    value = static_cast<DWORD>(number);
    return true;
}

DWORD ConfigFPSE::loadKeyValue(const char* name, BYTE* buffer, DWORD size)
{
    return decodeBinaryText(readText(name), buffer, size);
}

DWORD ConfigFPSE::loadKeyValue(const char* name, DWORD& value)
{
    return decodeNumberText(readText(name), value) ? 1 : 0;
}

bool ConfigFPSE::saveKeyValue(const char* name, const BYTE* data, DWORD count)
{
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (DWORD i = 0; i < count; ++i) {
        text += Digits[data[i] >> 4];
        text += Digits[data[i] & 0x0F];
    }
    return writeText(name, text.c_str());
}

bool ConfigFPSE::saveKeyValue(const char* name, DWORD value)
{
    char text[NumberTextSize];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(value)));
    return writeText(name, text);
}

// The text is kept with its terminator, so that putting it back needs no memory.
bool ConfigFPSE::keepKeyValue(const char* name, KeptValue& kept)
{
    if (!usable())
        return false;
    const std::string text = readText(name);
    kept = KeptValue{!text.empty(), REG_NONE, std::vector<BYTE>(text.c_str(), text.c_str() + text.size() + 1)};
    return true;
}

bool ConfigFPSE::restoreKeyValue(const char* name, const KeptValue& kept)
{
    const char* text = kept.data.empty() ? "" : reinterpret_cast<const char*>(kept.data.data());
    return writeText(name, text);
}
