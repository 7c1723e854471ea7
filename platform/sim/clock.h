// The simulated PC's millisecond tick clock. Time moves only when something
// sleeps or a test advances it; input can be scheduled on it. Below the tick
// it keeps microseconds for hardware that works at that scale: port accesses
// and a yielding Sleep(0) take a little time each.
#pragma once

#include "win32/win32.h"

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

    // Microseconds since boot, finer than the tick count.
    uint64_t micros() const { return time * 1000 + subMillisecond; }
    // Lets `us` microseconds pass; whole milliseconds move the tick count.
    void pass(uint64_t us);

    // An ISA-bus I/O cycle takes about a microsecond.
    static constexpr uint64_t PortAccessTime = 1;
    // Sleep(0) with no other thread ready returns after one kernel call.
    static constexpr uint64_t YieldTime = 1;

    void reset();

private:
    static constexpr uint64_t StartTime = 0x10000;

    uint64_t time = StartTime;
    uint64_t subMillisecond = 0;
    unsigned sleeps = 0;
    std::multimap<uint64_t, std::function<void()>> events;
};

}  // namespace sim
