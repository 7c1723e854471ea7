// ASCII text in UTF-16LE, as today's regedit writes its files after the
// byte-order mark.
#pragma once

#include <string>

const std::string Utf16ByteOrderMark = "\xFF\xFE";

inline std::string utf16(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}
