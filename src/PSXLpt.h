// A real PlayStation controller on a PC parallel port: which register bit
// carries each of its five lines, port access, and the byte exchange driven
// bit by bit on those lines.
#pragma once

#include "PSXTypes.h"

#include <string>

// One controller line: the register that carries it and its bit there. A
// mask of 0 is a line wired to no bit: writes change nothing, reads give 0.
// On an inverted pin the port hardware drives and reads the opposite of the
// bit, so the line is high while its bit is clear.
struct PortData {
    WORD port;
    BYTE mask;
    bool inverted;
};

class PSXLpt {
public:
    // One unit of the delay count: every line change comes at least this
    // many nanoseconds times the count after the one before, so the default
    // 4 holds each half of a clock pulse for 2 us, as the controller's own
    // 250 kHz does.
    static constexpr unsigned WaitUnitNanoseconds = 500;
    // How long a controller may take to acknowledge a byte before it counts
    // as having ended its answer (psx-spx: a console takes a controller that
    // has not answered within 100 us for none).
    static constexpr unsigned AcknowledgeTimeoutNanoseconds = 100000;

    PSXLpt();

    // Obtains port access and puts SEL and CLK to their idle (high) level.
    bool init();
    // Applies a wiring and the process-wide delay count; refuses the whole
    // record if a line is on a pin that cannot carry it.
    bool setLPTConfigData(const LPTConfigData& data);
    // Why a wiring cannot carry the controller's lines: DAT and ACK need a
    // status pin, CMD, SEL and CLK a data or control pin. Empty when it can.
    static std::string wiringProblem(const LPTConfigData& data);
    PortData setPortData(DWORD pin) const;

    // Begins an exchange (attention released and asserted again) with its
    // first byte; transferByte carries every further byte. Both return the
    // byte received while the command byte went out.
    unsigned char startTransfer(unsigned char command);
    unsigned char transferByte(unsigned char command);

    static unsigned char inPort(WORD port);
    static void outPort(WORD port, unsigned char value);

private:
    static constexpr WORD DefaultPort = 0x378;

    // A line change writes the line's register from the levels kept of it;
    // a line already at the level is left alone.
    void raise(const PortData& line) { drive(line, true); }
    void lower(const PortData& line) { drive(line, false); }
    void drive(const PortData& line, bool high);
    static bool test(const PortData& line);
    // The output registers as this object wrote them, read in once an
    // exchange begins: lines of other objects on the same register keep the
    // levels those objects gave them.
    void readOutputLevels();
    BYTE* outputLevels(WORD port);

    // The performance counter once the delay count has passed since the
    // last line change; the counter is not read at all without a delay.
    LONGLONG afterPause() const;
    // Before the next byte: the controller's acknowledge of the byte before,
    // when one is due (ACK pulled low and let go again), or the time-out.
    void awaitAcknowledge();
    bool ackReaches(bool high, LONGLONG start, LONGLONG timeout) const;
    void byteTransferred(unsigned char received);

    bool isInput(const PortData& line) const { return line.mask != 0 && line.port == statusPort; }
    bool isOutput(const PortData& line) const { return line.mask != 0 && line.port != statusPort; }
    static bool obtainPortAccess();

    // One delay count for every PSXLpt of the process.
    static DWORD waitCount;

    WORD dataPort;
    WORD statusPort;
    WORD controlPort;
    PortData datLine;
    PortData ackLine;
    PortData cmdLine;
    PortData selLine;
    PortData clkLine;

    BYTE dataLevels = 0;
    BYTE controlLevels = 0;
    bool levelsRead = false;
    // The performance counter when the last line change was written.
    LONGLONG lastChange = 0;
    // The exchange so far: bytes transferred, the answer's length as the
    // controller's identification byte gives it, whether the answer has
    // ended (no acknowledge came), and whether the byte before awaits one.
    int transferred = 0;
    int answerLength = 0;
    bool answerEnded = false;
    bool acknowledgeDue = false;
};
