#include "BindingProbe.h"

namespace {

// The sectors, clockwise from North, in which a hat presses each direction:
// its own and the two diagonals beside it.
constexpr unsigned char directionSectors[4] = {0x83, 0x0E, 0x38, 0xE0};

}  // namespace

BindingProbe BindingProbe::hatDirection(const DWORD* at, unsigned direction)
{
    if (direction >= sizeof directionSectors)
        return none();
    BindingProbe probe(HatSectors, at);
    probe.sectors = directionSectors[direction];
    return probe;
}

BindingProbe BindingProbe::motion(const void* at, LONG* carried, MotionStep step)
{
    BindingProbe probe(Motion, at);
    probe.carried = carried;
    probe.step = step;
    return probe;
}
