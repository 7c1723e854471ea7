// Tells the user of a stored value of another type than the plugin reads
// (a number stored as a text, a binding as a number), which a load reads
// as missing: one line in the system's debug log (OutputDebugStringA),
// which the Linux backend writes to standard error,
//   the stored value "P1PadType" is a text (REG_SZ) where a 32-bit number
//   (REG_DWORD) belongs; the default is used instead; settings: <where>
// Each is told once, and told again only after a load that did not find it.
#pragma once

#include "platform.h"

#include <array>
#include <cstddef>

class WrongTypeReport {
public:
    void loadStarts();
    void loadEnds();
    // `type` is what the store holds, `wanted` what the plugin reads.
    void tell(const char* name, DWORD type, DWORD wanted, const char* settings);

private:
    // A load reads about a hundred values.
    static constexpr size_t Capacity = 128;

    // Kept in place: telling needs no memory, which may be what ran out.
    // Each value is marked by its name and the type found.
    std::array<size_t, Capacity> found{};
    std::array<size_t, Capacity> toldBefore{};
    size_t foundCount = 0;
    size_t toldBeforeCount = 0;
};
