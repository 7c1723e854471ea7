// The values a save of the dialog wrote, before the multitap came, besides
// those a benchmark's settings need, at their defaults: no bindings, axis records or effects,
// the parallel port's usual wiring. `Store` writes a 32-bit value with
// dword(name, value) and a binary one with binary(name, bytes); both answer
// whether they wrote.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

template <typename Store>
bool plantTheRest(Store& store)
{
    constexpr unsigned long DigitalPad = 1;
    bool planted = store.dword("Version", 0x102);
    for (int port = 1; port <= 2; ++port) {
        const std::string prefix = "P" + std::to_string(port);
        planted = store.dword(prefix + "PadType", DigitalPad) && planted;
        const char* const wiringNames[] = {"Port", "DAT", "SEL", "ACK", "Wait"};
        const unsigned long wiring[] = {0x378, 10, port == 1 ? 3ul : 5ul, 12, 4};
        for (int n = 0; n < 5; ++n)
            planted = store.dword(prefix + "PSXLPT" + wiringNames[n], wiring[n]) && planted;
        for (const char* set : {"Normal", "Mouse"}) {
            for (int id = 0; id <= 20; ++id) {
                char name[16];
                std::snprintf(name, sizeof name, "%s%s%02d", prefix.c_str(), set, id);
                planted = store.binary(name, {}) && planted;
            }
        }
        planted = store.binary(prefix + "DIFFB", {}) && planted;
    }
    return store.binary("DIAxisDeadzone&Saturation", {}) && planted;
}

}  // namespace bench
