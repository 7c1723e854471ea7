// The critical sections of Win32, the same on every platform that is not
// Windows.
#include "win32/win32.h"

#include <mutex>
#include <new>

namespace {

// A critical section is recursive: the thread that holds it may enter again.
std::recursive_mutex& criticalSection(LPCRITICAL_SECTION section)
{
    static_assert(sizeof(std::recursive_mutex) <= sizeof section->lock, "the lock fits the section");
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->lock));
}

}  // namespace

extern "C" {

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) { new (section->lock) std::recursive_mutex; }

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) { criticalSection(section).~recursive_mutex(); }

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) { criticalSection(section).lock(); }

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) { criticalSection(section).unlock(); }
}
