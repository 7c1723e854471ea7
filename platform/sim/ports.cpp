#include "sim/ports.h"

#include "sim/machine.h"

namespace sim {

namespace {

enum Register : WORD { Data = 0, Status = 1, Control = 2 };

struct PinBit {
    unsigned pin;
    Register reg;
    BYTE mask;
};

// The parallel port's signals by connector pin (25-pin numbering, with the
// 36-pin connector's numbers for the signals beyond pin 14).
constexpr PinBit PinBits[] = {
    {1, Control, 0x01}, {2, Data, 0x01},     {3, Data, 0x02},     {4, Data, 0x04},     {5, Data, 0x08},
    {6, Data, 0x10},    {7, Data, 0x20},     {8, Data, 0x40},     {9, Data, 0x80},     {10, Status, 0x40},
    {11, Status, 0x80}, {12, Status, 0x20},  {13, Status, 0x10},  {14, Control, 0x02}, {31, Control, 0x04},
    {32, Status, 0x08}, {36, Control, 0x08},
};

}  // namespace

PortBus::Line PortBus::line(WORD base, unsigned pin)
{
    for (const PinBit& bit : PinBits) {
        if (bit.pin == pin)
            return {static_cast<WORD>(base + bit.reg), bit.mask};
    }
    return {base, 0};
}

PSXController& PortBus::wireController(WORD base, const LptPins& pins, PSXController::Model model)
{
    controllers.push_back(std::make_unique<PSXController>(model));
    wire(base, pins, *controllers.back());
    return *controllers.back();
}

void PortBus::wire(WORD base, const LptPins& pins, LptDevice& device)
{
    wirings.push_back(Wiring{&device, base, line(base, pins.dat), line(base, pins.cmd), line(base, pins.sel),
                             line(base, pins.clk), line(base, pins.ack)});
    driveLines(wirings.back());
}

// An unconnected input floats high.
bool PortBus::high(const Line& pc) const { return pc.mask == 0 || (latches[pc.port] & pc.mask) != 0; }

void PortBus::driveLines(const Wiring& wiring)
{
    wiring.device->drive(high(wiring.sel), high(wiring.clk), high(wiring.cmd));
}

BYTE PortBus::level(WORD port) const
{
    BYTE value = latches[port];
    for (const Wiring& wiring : wirings) {
        if (wiring.dat.port == port && !wiring.device->dat())
            value = static_cast<BYTE>(value & ~wiring.dat.mask);
        if (wiring.ack.port == port && !wiring.device->ack())
            value = static_cast<BYTE>(value & ~wiring.ack.mask);
    }
    return value;
}

BYTE PortBus::read(WORD port)
{
    ++readCount;
    return level(port);
}

void PortBus::write(WORD port, BYTE value)
{
    ++writeCount;
    latches[port] = value;
    for (const Wiring& wiring : wirings) {
        if (port >= wiring.base && port <= wiring.base + Control)
            driveLines(wiring);
    }
}

void PortBus::reset()
{
    driverInstalled = false;
    latches.fill(0xFF);
    wirings.clear();
    controllers.clear();
    readCount = 0;
    writeCount = 0;
}

}  // namespace sim

extern "C" {

int _inp(unsigned short port) { return sim::machine().ports.read(port); }

int _outp(unsigned short port, int databyte)
{
    sim::machine().ports.write(port, static_cast<BYTE>(databyte));
    return databyte;
}

}
