// How the exports take the host's calls. Hosts call the control exports
// (start, stop, dialogs) from more than one thread, a window thread beside
// the emulation thread: those run one at a time. A call made on a thread
// that is inside an export already (a host window timer that fires in the
// settings dialog's modal loop, a host's signal handler that interrupts a
// read) would change or destroy what the outer call is working on: a
// control call made so is refused, and a read answers as an empty port. Once
// the process is ending every control call is refused, without waiting for
// its turn. Reads take no turns (Live.h).
#pragma once

#include "CriticalSection.h"

#include <atomic>
#include <optional>

class HostCalls {
public:
    HostCalls() = default;
    HostCalls(const HostCalls&) = delete;
    HostCalls& operator=(const HostCalls&) = delete;

    // One call of an export: its thread is inside the library while it
    // lives.
    class Call {
    public:
        Call();
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        // The thread was inside an export already.
        bool nested() const { return outer; }
        // Some thread is inside an export: this one, in a call that a signal
        // handler interrupted, or another. Asked when the library unloads,
        // when a thread's own variables may be gone (a Windows DLL's are
        // freed before its entry point hears of the detach).
        static bool underWay();

    private:
        bool outer;
    };

    // One control call, holding its turn while it lives; a refused call
    // holds none.
    class Turn {
    public:
        explicit Turn(HostCalls& calls);
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

        bool admitted() const { return hold.has_value(); }

    private:
        Call call;
        std::optional<CriticalSection::Hold> hold;
    };

    // The library is attached to a process: control calls take their turns.
    void attach() { processEnded = false; }
    // The process is ending: every control call from now on is refused.
    void endProcess() { processEnded = true; }

private:
    CriticalSection lock;
    std::atomic<bool> processEnded{false};
};

// The host's calls of the library's exports.
extern HostCalls hostCalls;
