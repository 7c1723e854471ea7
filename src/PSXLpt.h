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

    static void delay(DWORD count);
    static unsigned char inPort(WORD port);
    static void outPort(WORD port, unsigned char value);

private:
    static constexpr WORD DefaultPort = 0x378;

    // Each line change rewrites the whole register, so lines sharing it keep
    // their levels.
    static void raise(const PortData& line);
    static void lower(const PortData& line);
    static void setBit(const PortData& line, bool set);
    static bool test(const PortData& line);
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
};
