#include "HostCalls.h"

HostCalls hostCalls;

namespace {

// The exports' calls under way on this thread. A signal handler that the
// thread runs in the middle of a call sees the count as the call left it.
thread_local unsigned callsOfThisThread = 0;

}  // namespace

HostCalls::Call::Call() : outer(callsOfThisThread++ != 0) { std::atomic_signal_fence(std::memory_order_seq_cst); }

HostCalls::Call::~Call()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    --callsOfThisThread;
}

bool HostCalls::Call::underWay() { return callsOfThisThread != 0; }

// A call that waited for its turn while the process began to end is refused
// too.
HostCalls::Turn::Turn(HostCalls& calls)
{
    if (call.nested() || calls.processEnded)
        return;
    hold.emplace(calls.lock);
    if (calls.processEnded)
        hold.reset();
}
