#include "PSXLpt.h"

#include "Debug.h"

#include <cstdio>

static_assert(sizeof(OSVERSIONINFOA) == 148, "GetVersionExA expects the 148-byte record");

DWORD PSXLpt::waitCount = 4;

PSXLpt::PSXLpt()
    : dataPort(DefaultPort),
      statusPort(DefaultPort + 1),
      controlPort(DefaultPort + 2),
      datLine(setPortData(10)),
      ackLine(setPortData(12)),
      cmdLine(setPortData(2)),
      selLine(setPortData(3)),
      clkLine(setPortData(4))
{
}

bool PSXLpt::init()
{
    if (!obtainPortAccess())
        return false;
    raise(selLine);
    raise(clkLine);
    return true;
}

// The NT family grants a process port access when it opens the giveio
// driver; the handle itself is not needed afterwards. The 9x family needs
// nothing.
bool PSXLpt::obtainPortAccess()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExA(&version)) {
        PAD_DIAG("PSXLpt::init() GetVersionEx error.\n");
        return false;
    }
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return true;
    HANDLE driver = CreateFileA("\\\\.\\giveio", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (driver == INVALID_HANDLE_VALUE) {
        PAD_DIAG("PSXLpt::init() There is not directio.sys and giveio.sys.\n");
        return false;
    }
    CloseHandle(driver);
    return true;
}

bool PSXLpt::setLPTConfigData(const LPTConfigData& data)
{
    PSXLpt wired(*this);
    wired.dataPort = data.port;
    wired.statusPort = static_cast<WORD>(data.port + 1);
    wired.controlPort = static_cast<WORD>(data.port + 2);
    wired.datLine = wired.setPortData(data.dat);
    wired.ackLine = wired.setPortData(data.ack);
    wired.cmdLine = wired.setPortData(data.cmd);
    wired.selLine = wired.setPortData(data.sel);
    wired.clkLine = wired.setPortData(data.clk);
    if (!wiringProblem(data).empty()) {
        PAD_DIAG("PSXLpt::setLPTConfigData() data over error.\n");
        return false;
    }
    *this = wired;
    waitCount = data.wait;
    return true;
}

// ACK is never read, but a pin that could not carry it is no wiring of a
// real controller.
std::string PSXLpt::wiringProblem(const LPTConfigData& data)
{
    struct Line {
        const char* name;
        DWORD pin;
        bool input;
    };
    const Line lines[] = {
        {"DAT", data.dat, true}, {"ACK", data.ack, true}, {"CMD", data.cmd, false},
        {"SEL", data.sel, false}, {"CLK", data.clk, false},
    };
    const PSXLpt plain;
    for (const Line& line : lines) {
        const PortData bit = plain.setPortData(line.pin);
        if (line.input ? plain.isInput(bit) : plain.isOutput(bit))
            continue;
        char text[128];
        std::snprintf(text, sizeof text, "%s is on pin %lu, which is no %s", line.name,
                      static_cast<unsigned long>(line.pin),
                      line.input ? "status pin (10 to 13, 15 or 32)" : "data or control pin (1 to 9, 14, 16, 17, 31 or 36)");
        return text;
    }
    return std::string();
}

// The signals of the PC's 25-pin printer connector; pins 18 to 25 are ground.
// Pins 1 to 14 are numbered alike on the 36-pin connector of a printer
// cable, which numbers nFault, nInit and nSelectIn 32, 31 and 36; both
// numberings are accepted. The port hardware inverts nStrobe (1), Busy (11),
// nAutoFd (14) and nSelectIn (17).
PortData PSXLpt::setPortData(DWORD pin) const
{
    switch (pin) {
    case 1:
        return {controlPort, 0x01, true};
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return {dataPort, static_cast<BYTE>(1u << (pin - 2)), false};
    case 10:
        return {statusPort, 0x40, false};
    case 11:
        return {statusPort, 0x80, true};
    case 12:
        return {statusPort, 0x20, false};
    case 13:
        return {statusPort, 0x10, false};
    case 14:
        return {controlPort, 0x02, true};
    case 15:
    case 32:
        return {statusPort, 0x08, false};
    case 16:
    case 31:
        return {controlPort, 0x04, false};
    case 17:
    case 36:
        return {controlPort, 0x08, true};
    default:
        PAD_DIAG("PSXLpt::setPortData() parameter error. ");
        return {dataPort, 0x00, false};
    }
}

unsigned char PSXLpt::startTransfer(unsigned char command)
{
    raise(selLine);
    delay(waitCount);
    lower(selLine);
    return transferByte(command);
}

// Least significant bit first both ways. CMD changes only while CLK is high;
// DAT is sampled right after CLK falls.
unsigned char PSXLpt::transferByte(unsigned char command)
{
    raise(clkLine);
    unsigned char received = 0;
    for (int bit = 0; bit < 8; ++bit) {
        delay(waitCount);
        if (command & (1u << bit))
            raise(cmdLine);
        else
            lower(cmdLine);
        delay(waitCount);
        lower(clkLine);
        received = static_cast<unsigned char>(received >> 1);
        if (test(datLine))
            received |= 0x80;
        raise(clkLine);
    }
    return received;
}

// Each unit gives up the rest of the thread's time slice; the pause is not
// calibrated in time.
void PSXLpt::delay(DWORD count)
{
    timeBeginPeriod(1);
    for (DWORD i = 0; i < count; ++i)
        Sleep(0);
    timeEndPeriod(1);
}

unsigned char PSXLpt::inPort(WORD port) { return static_cast<unsigned char>(_inp(port)); }

void PSXLpt::outPort(WORD port, unsigned char value) { _outp(port, value); }

void PSXLpt::raise(const PortData& line) { setBit(line, !line.inverted); }

void PSXLpt::lower(const PortData& line) { setBit(line, line.inverted); }

void PSXLpt::setBit(const PortData& line, bool set)
{
    const unsigned char value = inPort(line.port);
    outPort(line.port, static_cast<unsigned char>(set ? value | line.mask : value & ~line.mask));
}

bool PSXLpt::test(const PortData& line) { return ((inPort(line.port) & line.mask) != 0) != line.inverted; }
