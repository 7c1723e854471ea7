// Linux times in the measure of a Win32 FILETIME: 100-nanosecond intervals
// since 1 January 1601 (UTC).
#pragma once

#include "win32/win32.h"

#include <cstdint>
#include <ctime>

namespace linuxhost {

inline FILETIME fileTime(const timespec& time)
{
    constexpr uint64_t UnixEpoch = 116444736000000000;  // 1970-01-01
    const uint64_t intervals = UnixEpoch + uint64_t(time.tv_sec) * 10000000 + uint64_t(time.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(intervals), static_cast<DWORD>(intervals >> 32)};
}

}  // namespace linuxhost
