// The simulated PC's I/O ports: byte-wide ports behind _inp and _outp, and
// whatever is wired to a parallel port's pins.
#pragma once

#include "sim/psxcontroller.h"
#include "sim/win32.h"

#include <array>
#include <memory>
#include <vector>

namespace sim {

// Connector pins of a controller's five lines; the defaults are the usual
// wiring. Pins that carry no register bit leave the line unconnected.
struct LptPins {
    unsigned dat = 10;
    unsigned cmd = 2;
    unsigned sel = 3;
    unsigned clk = 4;
    unsigned ack = 12;
};

// Every port reads back what was last written to it (0xFF until then). A
// parallel port at `base` has its data register there, status at base + 1
// and control at base + 2; its bits stand in the registers as the pins carry
// them, without the hardware's inversions. A device output pulling a pin low
// clears that bit in what a read returns.
class PortBus {
public:
    PortBus() { reset(); }

    // Whether the port-I/O driver device "\\.\giveio" can be opened.
    bool driverInstalled = false;

    // A real controller on the parallel port at `base`; it lives until reset.
    PSXController& wireController(WORD base, const LptPins& pins = LptPins(),
                                  PSXController::Model model = PSXController::Model::DigitalPad);
    // Any other device on the pins; the caller keeps it alive until reset.
    void wire(WORD base, const LptPins& pins, LptDevice& device);

    // _inp and _outp calls since the last reset.
    unsigned reads() const { return readCount; }
    unsigned writes() const { return writeCount; }
    // What a read of the port gives now, without counting as one.
    BYTE level(WORD port) const;

    void reset();

    // --- called by _inp and _outp ---
    BYTE read(WORD port);
    void write(WORD port, BYTE value);

private:
    struct Line {
        WORD port;
        BYTE mask;
    };
    struct Wiring {
        LptDevice* device;
        WORD base;
        Line dat, cmd, sel, clk, ack;
    };

    static Line line(WORD base, unsigned pin);
    bool high(const Line& pc) const;
    void driveLines(const Wiring& wiring);

    std::array<BYTE, 0x10000> latches;
    std::vector<Wiring> wirings;
    std::vector<std::unique_ptr<PSXController>> controllers;
    unsigned readCount = 0;
    unsigned writeCount = 0;
};

}  // namespace sim
