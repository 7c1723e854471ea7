// Everything configured for one controller port: the parallel-port wiring
// of a real controller, whether a multitap is plugged in, and the settings
// of the controller in each of the multitap's slots; without the multitap
// only slot A's controller is plugged in.
#pragma once

#include "Config/ControllerSettings.h"
#include "PSXTypes.h"

#include <array>

// Parallel-port wiring and timing until something else is chosen.
constexpr LPTConfigData DefaultLPTConfigData = {0x378, 10, 2, 3, 4, 12, 4};

class PSXPort {
public:
    PSXPort();

    // Each setter stores only a value the parallel-port link can use.
    bool setPort(WORD port);
    bool setDAT(DWORD pin);
    bool setSEL(DWORD pin);
    bool setACK(DWORD pin);
    bool setWait(DWORD count);

    // The controller in slot 0 to 3 (A to D); slot A's is the one plugged
    // into the port itself.
    ControllerSettings& controller(int slot = 0) { return controllers[static_cast<size_t>(slot)]; }
    const ControllerSettings& controller(int slot = 0) const { return controllers[static_cast<size_t>(slot)]; }
    // Whether a controller is plugged into the slot: slot A's always; with
    // the multitap, each other slot's whose kind binds something or is a
    // real controller on the parallel port. The others are empty.
    bool plugs(int slot) const;

    LPTConfigData lptConfigData;
    bool multitap;
    std::array<ControllerSettings, SlotCount> controllers;

private:
    // Pin numbers run from 1 to 36.
    bool setPin(DWORD LPTConfigData::*field, DWORD pin);
};
