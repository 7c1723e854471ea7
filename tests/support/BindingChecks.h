// What one device's bindings of a port read from its state, binding by
// binding through its probes: the answer the port's flat table must give,
// worked out without the table.
#pragma once

#include "DIDevice.h"

#include <algorithm>
#include <vector>

// A button identifier is 1 if one of its bindings is active, a stick takes
// the first value of its bindings other than 0x80, from the state of the
// device's last Poll.
inline int checkButtonAndAxis(DIDevice& device, int port, int id)
{
    const std::vector<PSX::KeyData>& bound = device.bindings(port, id);
    if (id >= 0 && id <= ModeChangeId) {
        return std::any_of(bound.begin(), bound.end(),
                           [&](const PSX::KeyData& binding) { return device.locateButton(port, binding).pressed(); })
                   ? 1
                   : 0;
    }
    for (const PSX::KeyData& binding : bound) {
        const unsigned char value = device.locateStick(port, binding).value();
        if (value != BindingProbe::Centre)
            return value;
    }
    return BindingProbe::Centre;
}
