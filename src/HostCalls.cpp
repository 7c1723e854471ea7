#include "HostCalls.h"

HostCalls hostCalls;

namespace {

// The exports' calls under way on this thread, and on all of them. A signal
// handler that the thread runs in the middle of a call sees the counts as the
// call left them.
thread_local unsigned callsOfThisThread = 0;
std::atomic<unsigned> callsUnderWay{0};

}  // namespace

HostCalls::Call::Call() : outer(callsOfThisThread++ != 0)
{
    callsUnderWay.fetch_add(1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

HostCalls::Call::~Call()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    callsUnderWay.fetch_sub(1);
    --callsOfThisThread;
}

bool HostCalls::Call::underWay() { return callsUnderWay.load() != 0; }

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
