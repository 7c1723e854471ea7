// Port access for tests that drive the simulated parallel port directly: on
// the NT family the processor refuses port I/O until the process has opened
// the port driver, which is what PSXLpt::init does first.
#pragma once

#include "sim/machine.h"

inline void openPortDriver()
{
    sim::machine().ports.driverInstalled = true;
    CloseHandle(CreateFileA("\\\\.\\giveio", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}
