#include "Config/WrongTypeReport.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>

namespace {

const char* typeName(DWORD type)
{
    switch (type) {
    case REG_SZ:
        return "a text (REG_SZ)";
    case REG_EXPAND_SZ:
        return "a text (REG_EXPAND_SZ)";
    case REG_MULTI_SZ:
        return "a list of texts (REG_MULTI_SZ)";
    case REG_DWORD:
        return "a 32-bit number (REG_DWORD)";
    case REG_QWORD:
        return "a 64-bit number (REG_QWORD)";
    case REG_BINARY:
        return "binary data (REG_BINARY)";
    default:
        return nullptr;
    }
}

}  // namespace

void WrongTypeReport::loadStarts() { foundCount = 0; }

void WrongTypeReport::loadEnds()
{
    toldBefore = found;
    toldBeforeCount = foundCount;
}

void WrongTypeReport::tell(const char* name, DWORD type, DWORD wanted, const char* settings)
{
    const size_t mark = std::hash<std::string_view>()(name) ^ type;
    if (foundCount < Capacity)
        found[foundCount++] = mark;
    const auto told = toldBefore.begin() + static_cast<std::ptrdiff_t>(toldBeforeCount);
    if (std::find(toldBefore.begin(), told, mark) != told)
        return;
    char unnamed[32];
    std::snprintf(unnamed, sizeof unnamed, "of type %lu", static_cast<unsigned long>(type));
    const char* const held = typeName(type);
    char line[512];
    std::snprintf(line, sizeof line,
                  "the stored value \"%s\" is %s where %s belongs; the default is used instead; settings: %s\n", name,
                  held != nullptr ? held : unnamed, typeName(wanted), settings);
    OutputDebugStringA(line);
}
