#include "sim/ports.h"

#include "sim/machine.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

constexpr WORD FirstPrinterPort = 0x378;
constexpr BYTE Unconnected = 0xFF;
// Status bits 0 to 2 carry no signal and read high.
constexpr BYTE UnusedStatusBits = 0x07;

enum Register : WORD { Data = 0, Status = 1, Control = 2 };

struct PinBit {
    unsigned pin;
    Register reg;
    BYTE mask;
    bool inverted;
};

// The signals of the PC's 25-pin printer connector.
constexpr PinBit PinBits[] = {
    {1, Control, 0x01, true},  {2, Data, 0x01, false},    {3, Data, 0x02, false},    {4, Data, 0x04, false},
    {5, Data, 0x08, false},    {6, Data, 0x10, false},    {7, Data, 0x20, false},    {8, Data, 0x40, false},
    {9, Data, 0x80, false},    {10, Status, 0x40, false}, {11, Status, 0x80, true},  {12, Status, 0x20, false},
    {13, Status, 0x10, false}, {14, Control, 0x02, true}, {15, Status, 0x08, false}, {16, Control, 0x04, false},
    {17, Control, 0x08, true},
};

constexpr unsigned FirstGroundPin = 18;
constexpr unsigned LastGroundPin = 25;

// A printer cable's 36-pin connector numbers nFault, nInit and nSelectIn
// 32, 31 and 36; the other signals keep their numbers.
unsigned onPcConnector(unsigned pin)
{
    switch (pin) {
    case 31:
        return 16;
    case 32:
        return 15;
    case 36:
        return 17;
    default:
        return pin;
    }
}

LptPins onPcConnector(LptPins pins)
{
    for (unsigned* pin : {&pins.dat, &pins.cmd, &pins.sel, &pins.clk, &pins.ack})
        *pin = onPcConnector(*pin);
    return pins;
}

const PinBit* pinBit(unsigned pin)
{
    for (const PinBit& bit : PinBits) {
        if (bit.pin == pin)
            return &bit;
    }
    return nullptr;
}

}  // namespace

void PortBus::installParallelPort(WORD base)
{
    if (portAt(base) == nullptr)
        parallelPorts.push_back(ParallelPort{base, 0x00, 0x00});
}

PSXController& PortBus::wireController(WORD base, const LptPins& pins, PSXController::Model model)
{
    controllers.push_back(std::make_unique<PSXController>(model));
    wire(base, pins, *controllers.back());
    return *controllers.back();
}

void PortBus::wire(WORD base, const LptPins& pins, LptDevice& device)
{
    installParallelPort(base);
    wirings.push_back(Wiring{&device, base, onPcConnector(pins)});
    driveLines(wirings.back());
}

PortBus::ParallelPort* PortBus::portAt(WORD address)
{
    for (ParallelPort& port : parallelPorts) {
        if (address >= port.base && address <= port.base + Control)
            return &port;
    }
    return nullptr;
}

const PortBus::ParallelPort* PortBus::portAt(WORD address) const { return const_cast<PortBus*>(this)->portAt(address); }

bool PortBus::pulledLow(const ParallelPort& port, unsigned number) const
{
    for (const Wiring& wiring : wirings) {
        if (wiring.base != port.base)
            continue;
        if ((wiring.pins.dat == number && !wiring.device->dat()) || (wiring.pins.ack == number && !wiring.device->ack()))
            return true;
    }
    return false;
}

bool PortBus::pinLevel(const ParallelPort& port, unsigned number) const
{
    if (number >= FirstGroundPin && number <= LastGroundPin)
        return false;
    const PinBit* bit = pinBit(number);
    if (bit == nullptr)
        return true;  // no such pin: the device's input floats high
    switch (bit->reg) {
    case Data:
        return (port.data & bit->mask) != 0;
    case Control:
        return ((port.control & bit->mask) != 0) != bit->inverted;
    case Status:
    default:
        return !pulledLow(port, number);
    }
}

BYTE PortBus::status(const ParallelPort& port) const
{
    BYTE value = UnusedStatusBits;
    for (const PinBit& bit : PinBits) {
        if (bit.reg == Status && pinLevel(port, bit.pin) != bit.inverted)
            value = static_cast<BYTE>(value | bit.mask);
    }
    return value;
}

void PortBus::driveLines(const Wiring& wiring)
{
    const ParallelPort& port = *portAt(wiring.base);
    wiring.device->drive(pinLevel(port, wiring.pins.sel), pinLevel(port, wiring.pins.clk),
                         pinLevel(port, wiring.pins.cmd));
}

unsigned PortBus::accesses(WORD port) const
{
    auto found = accessCounts.find(port);
    return found == accessCounts.end() ? 0 : found->second;
}

BYTE PortBus::level(WORD address) const
{
    const ParallelPort* port = portAt(address);
    if (port == nullptr)
        return Unconnected;
    switch (address - port->base) {
    case Data:
        return port->data;
    case Status:
        return status(*port);
    default:
        return port->control;
    }
}

bool PortBus::pin(WORD base, unsigned number) const
{
    const ParallelPort* port = portAt(base);
    return port == nullptr || pinLevel(*port, number);
}

BYTE PortBus::read(WORD port)
{
    ++readCount;
    ++accessCounts[port];
    return level(port);
}

void PortBus::write(WORD address, BYTE value)
{
    ++writeCount;
    ++accessCounts[address];
    ParallelPort* port = portAt(address);
    if (port == nullptr || address == port->base + Status)
        return;
    (address == port->base ? port->data : port->control) = value;
    for (const Wiring& wiring : wirings) {
        if (wiring.base == port->base)
            driveLines(wiring);
    }
}

void PortBus::timeAccess(uint64_t start, uint64_t end)
{
    if (lastAccessEnd != 0 && start >= lastAccessEnd + PauseTime)
        ++pauseCount;
    lastAccessEnd = end;
}

void PortBus::reset()
{
    driverInstalled = false;
    accessGranted = false;
    parallelPorts.clear();
    wirings.clear();
    controllers.clear();
    accessCounts.clear();
    readCount = 0;
    writeCount = 0;
    pauseCount = 0;
    lastAccessEnd = 0;
    installParallelPort(FirstPrinterPort);
}

namespace {

// IN and OUT take a bus cycle each. Without I/O permission an NT-family
// process gets the processor's privileged-instruction fault, which kills it
// unless it handles the exception.
void portInstruction(const char* instruction, WORD port)
{
    Machine& pc = machine();
    if (pc.kernel.version.dwPlatformId == VER_PLATFORM_WIN32_NT && !pc.ports.accessGranted) {
        std::fprintf(stderr, "EXCEPTION_PRIV_INSTRUCTION (0xC0000096): %s port 0x%04X without I/O permission\n",
                     instruction, port);
        std::abort();
    }
    const uint64_t start = pc.clock.nanos();
    pc.clock.pass(Clock::PortAccessTime);
    pc.ports.timeAccess(start, pc.clock.nanos());
}

}  // namespace

}  // namespace sim

extern "C" {

int _inp(unsigned short port)
{
    sim::portInstruction("in", port);
    return sim::machine().ports.read(port);
}

int _outp(unsigned short port, int databyte)
{
    sim::portInstruction("out", port);
    sim::machine().ports.write(port, static_cast<BYTE>(databyte));
    return databyte;
}

}
