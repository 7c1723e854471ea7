#include "ControlCalls.h"

ControlCalls controlCalls;

// Only a call of this thread can have left this thread's id as the owner.
// A call that waited for the turn while the process began to end is refused
// too.
ControlCalls::Turn::Turn(ControlCalls& calls) : calls(calls)
{
    const DWORD self = GetCurrentThreadId();
    if (calls.processEnded || calls.owner == self)
        return;
    hold.emplace(calls.lock);
    if (calls.processEnded) {
        hold.reset();
        return;
    }
    calls.owner = self;
}

ControlCalls::Turn::~Turn()
{
    if (hold)
        calls.owner = 0;
}
