// Time on Linux: the tick count and the performance counter run on the
// monotonic clock, so that moving the wall clock never disturbs a motor's
// timing, a capture's time-out or the parallel port's pace; the system time
// is the wall clock.
#include "filetime.h"
#include "platform.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

extern "C" {

DWORD WINAPI GetTickCount(void)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// Sleep(0) gives up the rest of the time slice, as on Windows; a signal does
// not cut a longer sleep short.
void WINAPI Sleep(DWORD ms)
{
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// In nanoseconds.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    count->QuadPart = LONGLONG(now.tv_sec) * 1000000000 + now.tv_nsec;
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = 1000000000;
    return TRUE;
}

// The coarse wall clock, as Windows' system time moves at each timer tick:
// the file systems stamp their changes from the same clock.
void WINAPI GetSystemTimeAsFileTime(LPFILETIME time)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    *time = linuxhost::fileTime(now);
}
}
