// The DirectInput objects of the simulated PC, as thin views over its devices.
#pragma once

#include "sim/input.h"

#include <memory>

namespace sim {

// A new IDirectInputDevice8A on the device, as CreateDevice hands it out.
IDirectInputDevice8A* createDeviceObject(const std::shared_ptr<Device>& device);

}  // namespace sim
