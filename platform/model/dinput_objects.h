// The DirectInput objects, as thin views over the model's devices.
#pragma once

#include "model/input.h"

#include <memory>

namespace model {

// A new IDirectInputDevice8A on the device, as CreateDevice hands it out.
IDirectInputDevice8A* createDeviceObject(const std::shared_ptr<Device>& device);

}  // namespace model
