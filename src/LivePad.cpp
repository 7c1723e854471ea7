#include "LivePad.h"

#include <thread>

// Counting in comes before looking at the controller, and withdraw() clears
// the controller before looking at the count (all sequentially consistent):
// so either withdraw() sees this read counted in and waits for it, or the
// read sees no controller.
LivePad::Read::Read(LivePad& live) : live(live), held(nullptr)
{
    live.readers.fetch_add(1);
    held = live.live.load();
    // A read with nothing to hold does not keep withdraw() waiting.
    if (held == nullptr)
        live.readers.fetch_sub(1, std::memory_order_release);
}

LivePad::Read::~Read()
{
    if (held != nullptr)
        live.readers.fetch_sub(1, std::memory_order_release);
}

PSXPad* LivePad::withdraw()
{
    PSXPad* withdrawn = live.exchange(nullptr);
    // A read lasts microseconds; the ones still counted in finish soon.
    while (readers.load() != 0)
        std::this_thread::yield();
    return withdrawn;
}
