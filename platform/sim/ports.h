// The simulated PC's I/O ports: byte-wide ports behind _inp and _outp, the
// PC's standard (SPP) parallel ports, and whatever is wired to their pins.
#pragma once

#include "sim/psxcontroller.h"
#include "win32/win32.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace sim {

// Connector pins of a controller's five lines; the defaults are the usual
// wiring. A pin that is no signal of the 25-pin connector leaves the line
// unconnected (pins 18 to 25 are ground); 31, 32 and 36 are the numbers of
// nInit, nFault and nSelectIn on a printer cable's 36-pin connector.
struct LptPins {
    unsigned dat = 10;
    unsigned cmd = 2;
    unsigned sel = 3;
    unsigned clk = 4;
    unsigned ack = 12;
};

// A port with no card behind it reads 0xFF and ignores writes. A parallel
// port at `base` answers as the standard PC printer port does: the data
// register (base) and the control register (base + 2) read back what was
// written and drive the output pins; the status register (base + 1) is
// read-only and shows the input pins, with bits 0 to 2 unconnected (read 1).
// The hardware inverts pins 1, 11, 14 and 17: a set control bit 0, 1 or 3
// drives its pin low, and a low pin 11 (Busy) reads as a set status bit 7.
// Input pins are pulled up; a device output pulling one low reads low.
class PortBus {
public:
    PortBus() { reset(); }

    // Whether the port-I/O driver device "\\.\giveio" can be opened, and
    // whether this process has opened it: on the NT family the processor
    // refuses _inp and _outp to a process that has not.
    bool driverInstalled = false;
    bool accessGranted = false;

    // A parallel port card at `base`; the PC boots with one at 0x378.
    void installParallelPort(WORD base);

    // A real controller on the parallel port at `base` (the card is fitted
    // if missing); it lives until reset.
    PSXController& wireController(WORD base, const LptPins& pins = LptPins(),
                                  PSXController::Model model = PSXController::Model::DigitalPad);
    // Any other device on the pins; the caller keeps it alive until reset.
    void wire(WORD base, const LptPins& pins, LptDevice& device);

    // Accesses since the last reset: all reads and writes, and those of one port.
    unsigned reads() const { return readCount; }
    unsigned writes() const { return writeCount; }
    unsigned accesses(WORD port) const;
    // Stretches of at least PauseTime (ns on the PC's clock) between two
    // accesses: the program paused between them, slept or waited on a clock.
    static constexpr uint64_t PauseTime = 100;
    unsigned pauses() const { return pauseCount; }
    // What a read of the port gives now, without counting as one.
    BYTE level(WORD port) const;
    // The level of a connector pin of the parallel port at `base` (true = high).
    bool pin(WORD base, unsigned number) const;

    void reset();

    // --- called by _inp and _outp ---
    BYTE read(WORD port);
    void write(WORD port, BYTE value);
    // When an access's bus cycle began and ended.
    void timeAccess(uint64_t start, uint64_t end);

private:
    struct ParallelPort {
        WORD base;
        BYTE data;
        BYTE control;
    };
    struct Wiring {
        LptDevice* device;
        WORD base;
        LptPins pins;
    };

    ParallelPort* portAt(WORD address);
    const ParallelPort* portAt(WORD address) const;
    bool pinLevel(const ParallelPort& port, unsigned number) const;
    bool pulledLow(const ParallelPort& port, unsigned number) const;
    BYTE status(const ParallelPort& port) const;
    void driveLines(const Wiring& wiring);

    std::vector<ParallelPort> parallelPorts;
    std::vector<Wiring> wirings;
    std::vector<std::unique_ptr<PSXController>> controllers;
    std::map<WORD, unsigned> accessCounts;
    unsigned readCount = 0;
    unsigned writeCount = 0;
    unsigned pauseCount = 0;
    uint64_t lastAccessEnd = 0;
};

}  // namespace sim
