// A lock for the plugin state that calls from several host threads share.
// Recursive: a thread that holds it may enter again.
#pragma once

#include "platform.h"

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section); }
    ~CriticalSection() { DeleteCriticalSection(&section); }

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // Holds the lock for as long as it lives.
    class Hold {
    public:
        explicit Hold(CriticalSection& lock) : lock(lock) { EnterCriticalSection(&lock.section); }
        ~Hold() { LeaveCriticalSection(&lock.section); }

        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CriticalSection& lock;
    };

private:
    CRITICAL_SECTION section;
};
