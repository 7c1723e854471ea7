#include "LivePad.h"

#include <thread>

PSXPad* LivePad::withdraw()
{
    PSXPad* withdrawn = live.exchange(nullptr);
    // A read lasts microseconds; the ones still counted in finish soon.
    while (readers.load() != 0)
        std::this_thread::yield();
    return withdrawn;
}
