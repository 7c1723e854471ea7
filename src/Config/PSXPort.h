// Everything configured for one controller port: the parallel-port wiring
// of a real controller and the settings of the controller plugged in.
#pragma once

#include "Config/ControllerSettings.h"
#include "PSXTypes.h"

#include <vector>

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

    // The controller plugged into the port itself.
    ControllerSettings& controller() { return controllers.front(); }
    const ControllerSettings& controller() const { return controllers.front(); }

    LPTConfigData lptConfigData;
    // The controllers on the port: one, or those of a multitap's slots.
    std::vector<ControllerSettings> controllers;

private:
    // Pin numbers run from 1 to 36.
    bool setPin(DWORD LPTConfigData::*field, DWORD pin);
};
