// The string calls of Win32, the same on every platform that is not Windows.
#include "win32/win32.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The subset of wsprintfA's format that Win32 code relies on: flags '-' and
// '0', a width, the size prefixes 'l' and 'h' (all integers are 32-bit), and
// the conversions d, i, u, x, X, c, s and %. Output stops at 1024 characters.
int formatWin32(char* out, const char* format, va_list args)
{
    // The limit counts the terminating null, so at most 1023 characters of text are kept.
    constexpr size_t Limit = 1024;
    std::string text;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        ++p;
        bool left = false;
        bool zero = false;
        for (; *p == '-' || *p == '0'; ++p) {
            left = left || *p == '-';
            zero = zero || *p == '0';
        }
        size_t width = 0;
        // The flag loop has already eaten leading zeros, so "%08x" gets here with zero set and
        // reads a width of 8.
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width * 10 + static_cast<size_t>(*p - '0');
        // The prefixes change nothing: LONG is 32 bits here, so "%ld" takes an int just as "%d"
        // does.
        while (*p == 'l' || *p == 'h')
            ++p;
        std::string field;
        // The longest number is -2147483648, 11 characters and a null.
        char buffer[16];
        switch (*p) {
        case 'd':
        case 'i':
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int32_t>(va_arg(args, int)));
            field = buffer;
            break;
        case 'u':
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<uint32_t>(va_arg(args, unsigned)));
            field = buffer;
            break;
        case 'x':
        case 'X':
            std::snprintf(buffer, sizeof buffer, *p == 'x' ? "%x" : "%X", static_cast<uint32_t>(va_arg(args, unsigned)));
            field = buffer;
            break;
        case 'c':
            field = static_cast<char>(va_arg(args, int));
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            field = s != nullptr ? s : "(null)";
            break;
        }
        // The format ended inside a conversion. Stepping back lets the loop's own ++p land on the
        // null and stop there; otherwise it would read past the end.
        case '\0':
            --p;
            break;
        default:
            field = *p;
            break;
        }
        // Width only widens: a longer field is kept whole. '-' wins over '0', and zeros go in
        // after a minus sign, so -5 under "%04d" becomes "-005".
        if (field.size() < width) {
            const size_t pad = width - field.size();
            if (left)
                field.append(pad, ' ');
            else if (zero && *p != 's' && *p != 'c')
                field.insert(field[0] == '-' ? 1 : 0, pad, '0');
            else
                field.insert(0, pad, ' ');
        }
        text += field;
    }
    if (text.size() > Limit - 1)
        text.resize(Limit - 1);
    // The size of the caller's buffer is unknown here, so it must have room for the text and its
    // null, up to 1024 bytes.
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

}  // namespace

extern "C" {

int WINAPI lstrlenA(LPCSTR s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

// Compares byte values, with no regard to locale. Null counts as an empty string, so two nulls are
// equal.
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) { return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : ""); }

LPSTR WINAPI lstrcpyA(LPSTR to, LPCSTR from) { return std::strcpy(to, from); }

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = formatWin32(buffer, format, args);
    va_end(args);
    // The length leaves out the terminating null.
    return length;
}

}
