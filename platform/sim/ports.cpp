#include "sim/ports.h"

namespace sim {

void PortBus::reset() { driverInstalled = false; }

}  // namespace sim
