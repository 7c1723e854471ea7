// The simulated PC's I/O ports: the parallel port and what is wired to it.
#pragma once

#include "sim/win32.h"

namespace sim {

class PortBus {
public:
    // Whether the port-I/O driver device "\\.\giveio" can be opened.
    bool driverInstalled = false;

    void reset();
};

}  // namespace sim
