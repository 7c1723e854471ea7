#include "sim/registry.h"

namespace sim {

void Registry::reset() {}

}  // namespace sim
