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

void Clock::pass(uint64_t us)
{
    subMillisecond += us;
    advance(static_cast<DWORD>(subMillisecond / 1000));
    subMillisecond %= 1000;
}

void Clock::reset()
{
    time = StartTime;
    subMillisecond = 0;
    sleeps = 0;
    events.clear();
}

}  // namespace sim

extern "C" {

DWORD WINAPI GetTickCount(void) { return sim::machine().clock.now(); }

void WINAPI Sleep(DWORD dwMilliseconds) { sim::machine().clock.sleep(dwMilliseconds); }

}
