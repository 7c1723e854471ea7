// The turns of the control exports. Hosts call them from more than one
// thread (a window thread beside the emulation thread): the calls run one at
// a time. A call made from inside another on the same thread (a host's
// window timer that fires in the settings dialog's modal loop) would change
// or destroy what the outer call is working on, and once the process is
// ending nothing may be built, released or waited for: such calls are
// refused. The reads take no turns (LivePad.h).
#pragma once

#include "CriticalSection.h"
#include "platform.h"

#include <atomic>
#include <optional>

class ControlCalls {
public:
    ControlCalls() = default;
    ControlCalls(const ControlCalls&) = delete;
    ControlCalls& operator=(const ControlCalls&) = delete;

    // One call's turn, held while it lives; a refused call holds none.
    class Turn {
    public:
        explicit Turn(ControlCalls& calls);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

        bool admitted() const { return hold.has_value(); }

    private:
        ControlCalls& calls;
        std::optional<CriticalSection::Hold> hold;
    };

    // The library is attached to a process: calls take their turns.
    void attach() { processEnded = false; }
    // The process is ending: every call from now on is refused, without
    // waiting for the turn.
    void endProcess() { processEnded = true; }

private:
    CriticalSection lock;
    std::atomic<DWORD> owner{0};  // the thread whose call holds the turn, 0 for none
    std::atomic<bool> processEnded{false};
};

// The turns of the library's exports.
extern ControlCalls controlCalls;
