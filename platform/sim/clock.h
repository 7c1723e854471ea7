// The simulated PC's millisecond tick clock. Time moves only when something
// sleeps or a test advances it; input can be scheduled on it. Below the tick
// it keeps nanoseconds for hardware that works at that scale: port accesses,
// a yielding Sleep(0) and a read of the performance counter take a little
// time each.
#pragma once

#include "win32/win32.h"

#include <atomic>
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

    // Microseconds and nanoseconds since boot, finer than the tick count.
    uint64_t micros() const { return nanos() / 1000; }
    uint64_t nanos() const { return time * 1000000 + subMillisecond; }
    // Lets `us` microseconds (or `ns` nanoseconds) pass; whole milliseconds
    // move the tick count.
    void pass(uint64_t us) { passNanos(us * 1000); }
    void passNanos(uint64_t ns);

    // The performance counter, as QueryPerformanceCounter reads it: Windows
    // (from Windows 10 on) and Wine count at 10 MHz. Each read takes a few
    // tens of nanoseconds, as reading the processor's time stamp does.
    static constexpr uint64_t CounterFrequency = 10000000;
    static constexpr uint64_t CounterReadTime = 25;  // ns
    uint64_t readCounter();
    unsigned counterReads() const { return reads; }

    // The system time, as GetSystemTimeAsFileTime gives it: the PC booted at
    // the start of 2024 (UTC), and the time moves on in whole ticks, as
    // Windows' moves at each timer interrupt.
    static constexpr uint64_t BootSystemTime = 133485408000000000;  // 2024-01-01 00:00 UTC
    uint64_t systemTime() const { return BootSystemTime + time * 10000; }

    // An ISA-bus I/O cycle takes about a microsecond.
    static constexpr uint64_t PortAccessTime = 1;
    // Sleep(0) with no other thread ready returns after one kernel call.
    static constexpr uint64_t YieldTime = 1;

    void reset();

private:
    static constexpr uint64_t StartTime = 0x10000;

    // Read on any thread, as Windows' clocks are: the host's window thread
    // reads the time while its emulation thread's port accesses move it on.
    std::atomic<uint64_t> time{StartTime};
    uint64_t subMillisecond = 0;  // ns
    unsigned sleeps = 0;
    unsigned reads = 0;
    std::multimap<uint64_t, std::function<void()>> events;
};

}  // namespace sim
