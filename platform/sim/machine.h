// The control interface of the simulated PC, for tests and tools: set the
// machine up, play the user, and see what the plugin did. The plugin never
// includes this header.
#pragma once

#include "model/input.h"
#include "model/registry.h"
#include "sim/clock.h"
#include "sim/desktop.h"
#include "sim/dialogs.h"
#include "sim/kernel.h"
#include "sim/ports.h"
#include "sim/xinput.h"

namespace sim {

class Machine final : model::InputHost {
public:
    Machine();

    Clock clock;
    Kernel kernel;
    Desktop desktop;
    model::Input& input;
    model::Registry registry;
    PortBus ports;
    XInputPads xinput;

    // Back to a freshly booted PC: no devices, no windows, an empty registry,
    // and the XInput libraries installed with no pad in any slot.
    void reset();

private:
    // The DirectInput model's platform: the clock and the desktop.
    DWORD now() const override { return clock.now(); }
    bool isWindow(HWND window) const override { return desktop.isWindow(window); }
    HWND foreground() const override { return desktop.foreground(); }
};

// The one machine of the process, shared by the plugin and its tools.
Machine& machine();

}  // namespace sim
