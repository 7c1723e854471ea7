// Stored records built byte by byte: little-endian numbers, GUIDs in their
// in-memory layout.
#pragma once

#include "PSXTypes.h"

#include <algorithm>
#include <string>
#include <vector>

inline void appendBytes(std::vector<BYTE>& out, const void* data, size_t size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

inline std::vector<BYTE> keyRecord(const GUID& device, DWORD dwOfs, LONG dwInfo = 0, DWORD kind = KeyConfigTag)
{
    std::vector<BYTE> bytes;
    appendBytes(bytes, &kind, 4);
    appendBytes(bytes, &device, 16);
    appendBytes(bytes, &dwOfs, 4);
    appendBytes(bytes, &dwInfo, 4);
    return bytes;
}

inline std::vector<BYTE> axisRecord(const GUID& device, DWORD deadzone, DWORD saturation)
{
    std::vector<BYTE> bytes;
    appendBytes(bytes, &device, 16);
    appendBytes(bytes, &deadzone, 4);
    appendBytes(bytes, &saturation, 4);
    return bytes;
}

inline std::vector<BYTE> effectRecord(const GUID& device, const GUID& smallEffect, const GUID& largeEffect)
{
    std::vector<BYTE> bytes;
    appendBytes(bytes, &device, 16);
    appendBytes(bytes, &smallEffect, 16);
    appendBytes(bytes, &largeEffect, 16);
    return bytes;
}

inline std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Bytes as regedit writes them after "hex:", such as "20,20,49,44".
inline std::string regeditHex(const std::vector<BYTE>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (BYTE byte : bytes) {
        if (!text.empty())
            text += ',';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Bytes as the FPSE store keeps them: two digits each, no separator.
inline std::string hexText(const std::vector<BYTE>& bytes)
{
    std::string text = regeditHex(bytes);
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}
