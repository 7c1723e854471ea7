// The control interface of the simulated PC, for tests and tools: set the
// machine up, play the user, and see what the plugin did. The plugin never
// includes this header.
#pragma once

#include "model/desktop.h"
#include "model/dialogs.h"
#include "model/input.h"
#include "model/registry.h"
#include "sim/clock.h"
#include "sim/kernel.h"
#include "sim/ports.h"
#include "sim/xinput.h"

namespace sim {

class Machine final : model::InputHost, model::DesktopHost {
public:
    Machine();

    // Every simulated dialog uses a font whose dialog base units are 8 by 16
    // pixels, which makes two pixels of a dialog unit each way. A closed
    // drop-down list is as high as that font allows, whatever its template says.
    static constexpr model::BaseUnits DialogBaseUnits = {8, 16};
    static constexpr LONG PixelsPerUnitX = DialogBaseUnits.x / 4;
    static constexpr LONG PixelsPerUnitY = DialogBaseUnits.y / 8;
    static constexpr LONG ClosedComboHeight = 22;

    Clock clock;
    Kernel kernel;
    model::Desktop& desktop;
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

    // The desktop's: the clock, the loaded modules' templates, and the
    // devices, which follow the focus.
    uint64_t ticks() const override { return clock.ticks(); }
    void idleUntil(uint64_t until) override { clock.advance(static_cast<DWORD>(until - clock.ticks())); }
    const model::DialogTemplate* dialogTemplate(HINSTANCE instance, int id) const override;
    model::BaseUnits baseUnits(const model::DialogTemplate&) const override { return DialogBaseUnits; }
    LONG closedComboHeight(const model::DialogTemplate&) const override { return ClosedComboHeight; }
    void foregroundChanged(HWND window) override { input.focusChanged(window); }
};

// The one machine of the process, shared by the plugin and its tools.
Machine& machine();

}  // namespace sim
