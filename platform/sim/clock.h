// The simulated PC's millisecond tick clock. Time moves only when something
// sleeps or a test advances it; input can be scheduled on it.
#pragma once

#include "sim/win32.h"

#include <cstdint>
#include <functional>
#include <map>

namespace sim {

class Clock {
public:
    DWORD now() const { return static_cast<DWORD>(time); }
    // The same time without the wrap of a 32-bit tick count.
    uint64_t ticks() const { return time; }

    // Moves time forward, running each scheduled event at its own time.
    void advance(DWORD ms);

    // Runs the event once `delay` milliseconds from now have passed.
    void at(DWORD delay, std::function<void()> event);

    // What Sleep does: counts the call and lets the time pass.
    void sleep(DWORD ms);
    unsigned sleepCalls() const { return sleeps; }

    void reset();

private:
    static constexpr uint64_t StartTime = 0x10000;

    uint64_t time = StartTime;
    unsigned sleeps = 0;
    std::multimap<uint64_t, std::function<void()>> events;
};

}  // namespace sim
