// A real PlayStation controller as the parallel port sees it: three input
// lines from the PC (SEL, CLK, CMD) and two open-collector outputs (DAT, ACK).
#pragma once

#include "win32/win32.h"

#include <cstdint>
#include <vector>

namespace sim {

// Anything wired to a parallel port's pins.
class LptDevice {
public:
    virtual ~LptDevice();

    // The levels of the PC's lines after every write to the port (true = high).
    virtual void drive(bool sel, bool clk, bool cmd) = 0;
    // The device's outputs; true means released, which the pull-up reads as high.
    virtual bool dat() const = 0;
    virtual bool ack() const = 0;
};

// Selected while SEL is low: on each falling CLK edge it puts the next bit of
// its answer on DAT, on each rising edge it takes the bit on CMD, least
// significant bit first. Raising SEL ends the exchange. After every byte but
// the last of its answer it gives a short low pulse on ACK, timed on the
// clock's microseconds from the byte's last rising CLK edge: 3 us later, 3 us
// long. The PlayStation's documented figures (psx-spx, "Controller and Memory
// Card Signals", "/IRQ7 (/ACK)"): a pulse of more than 2 us, low for circa 100
// CPU cycles (3 us at 33.87 MHz), coming after the kernel's wait of some 100
// cycles past the byte and within 100 us. The levels it finds when it is
// plugged in are no edges.
class PSXController : public LptDevice {
public:
    static constexpr uint64_t AckDelay = 3;
    static constexpr uint64_t AckWidth = 3;

    // One acknowledge: when ACK fell, and the first falling CLK edge of
    // the byte after it (0 while none has come).
    struct Acknowledge {
        uint64_t fell;
        uint64_t nextClock;
    };

    enum class Model { DigitalPad, Dualshock };

    static constexpr BYTE DigitalId = 0x41;
    static constexpr BYTE AnalogId = 0x73;
    static constexpr BYTE ConfigId = 0xF3;
    static constexpr int MaxExchange = 16;

    // A Dualshock powers up in digital mode, as the real one does.
    explicit PSXController(Model model);

    // Button bytes as answered: active low, 0xFF when nothing is held.
    void setButtons(BYTE first, BYTE second);
    // Stick bytes as answered in analog mode: 0x80 at rest.
    void setSticks(BYTE rightX, BYTE rightY, BYTE leftX, BYTE leftY);
    // The Dualshock's Analog button: toggles digital and analog mode unless
    // the console has locked the mode.
    void pressAnalogButton();

    // The identification byte the next exchange answers.
    BYTE id() const;
    bool selected() const { return !selLevel; }
    unsigned exchanges() const { return exchangeCount; }
    // What the console sent in the latest exchange.
    int receivedCount() const { return receivedBytes; }
    BYTE received(int position) const { return position >= 0 && position < receivedBytes ? recv[position] : 0; }

    // The acknowledges of the latest exchange, in order.
    const std::vector<Acknowledge>& acknowledges() const { return acks; }

    void drive(bool sel, bool clk, bool cmd) override;
    bool dat() const override { return datLevel; }
    bool ack() const override;

private:
    void beginExchange();
    void endExchange();
    void clockFell();
    void clockRose(bool cmd);
    void byteReceived(BYTE command);
    void prepareAnswer(BYTE command);
    void configure(BYTE value);
    BYTE answerByte() const;

    Model model;
    BYTE buttons[2] = {0xFF, 0xFF};
    BYTE sticks[4] = {0x80, 0x80, 0x80, 0x80};
    bool analog = false;
    bool configMode = false;
    bool modeLocked = false;

    bool pluggedIn = false;
    bool selLevel = true;
    bool clkLevel = true;
    bool datLevel = true;
    std::vector<Acknowledge> acks;

    bool inExchange = false;
    bool clockLow = false;
    int position = 0;
    int bit = 0;
    BYTE shiftIn = 0;
    int length = 0;
    BYTE command = 0;
    BYTE answer[MaxExchange] = {};
    BYTE recv[MaxExchange] = {};
    int receivedBytes = 0;
    unsigned exchangeCount = 0;
};

}  // namespace sim
