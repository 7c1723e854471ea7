// The simulated PC's registry: HKEY_CURRENT_USER with typed values.
#pragma once

#include "sim/win32.h"

namespace sim {

class Registry {
public:
    void reset();
};

}  // namespace sim
