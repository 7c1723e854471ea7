#include "sim/clock.h"

#include "sim/machine.h"

namespace sim {

void Clock::advance(DWORD ms)
{
    const uint64_t end = time + ms;
    while (!events.empty() && events.begin()->first <= end) {
        auto due = events.begin();
        time = due->first;
        std::function<void()> event = std::move(due->second);
        events.erase(due);
        event();
    }
    time = end;
}

void Clock::at(DWORD delay, std::function<void()> event) { events.emplace(time + delay, std::move(event)); }

void Clock::sleep(DWORD ms)
{
    ++sleeps;
    if (ms == 0)
        pass(YieldTime);
    advance(ms);
}

void Clock::passNanos(uint64_t ns)
{
    subMillisecond += ns;
    advance(static_cast<DWORD>(subMillisecond / 1000000));
    subMillisecond %= 1000000;
}

uint64_t Clock::readCounter()
{
    ++reads;
    passNanos(CounterReadTime);
    return nanos() / (1000000000 / CounterFrequency);
}

void Clock::reset()
{
    time = StartTime;
    subMillisecond = 0;
    sleeps = 0;
    reads = 0;
    events.clear();
}

}  // namespace sim

extern "C" {

DWORD WINAPI GetTickCount(void) { return sim::machine().clock.now(); }

void WINAPI Sleep(DWORD dwMilliseconds) { sim::machine().clock.sleep(dwMilliseconds); }

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count)
{
    count->QuadPart = static_cast<LONGLONG>(sim::machine().clock.readCounter());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = static_cast<LONGLONG>(sim::Clock::CounterFrequency);
    return TRUE;
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME time)
{
    const uint64_t now = sim::machine().clock.systemTime();
    time->dwLowDateTime = static_cast<DWORD>(now);
    time->dwHighDateTime = static_cast<DWORD>(now >> 32);
}

}
