#include "PSXLpt.h"

#include "Debug.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

static_assert(sizeof(OSVERSIONINFOA) == 148, "GetVersionExA expects the 148-byte record");

DWORD PSXLpt::waitCount = 4;

namespace {

// Ticks of the performance counter per second, fixed at boot; 0 without one.
LONGLONG counterFrequency()
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value = {};
        return QueryPerformanceFrequency(&value) ? value.QuadPart : 0;
    }();
    return frequency;
}

LONGLONG counterNow()
{
    LARGE_INTEGER value = {};
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

// Counter ticks in `ns` nanoseconds, rounded up, so that no pause falls short.
LONGLONG ticksIn(uint64_t ns)
{
    constexpr uint64_t PerSecond = 1000000000;
    const uint64_t frequency = static_cast<uint64_t>(counterFrequency());
    return static_cast<LONGLONG>(ns / PerSecond * frequency + (ns % PerSecond * frequency + PerSecond - 1) / PerSecond);
}

}  // namespace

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
    readOutputLevels();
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
    wired.levelsRead = false;
    *this = wired;
    waitCount = data.wait;
    return true;
}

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
    readOutputLevels();
    raise(selLine);
    lower(selLine);
    transferred = 0;
    answerLength = 0;
    answerEnded = false;
    acknowledgeDue = false;
    return transferByte(command);
}

// Least significant bit first both ways. CMD changes only while CLK is high;
// DAT is sampled right after CLK falls.
unsigned char PSXLpt::transferByte(unsigned char command)
{
    awaitAcknowledge();
    raise(clkLine);
    unsigned char received = 0;
    for (int bit = 0; bit < 8; ++bit) {
        drive(cmdLine, ((command >> bit) & 1) != 0);
        lower(clkLine);
        received = static_cast<unsigned char>(received >> 1);
        if (test(datLine))
            received |= 0x80;
        raise(clkLine);
    }
    byteTransferred(received);
    return received;
}

// The controller tells in its identification byte, the exchange's second,
// how many halfwords follow it (psx-spx: 0 stands for 16), and acknowledges
// every byte of its answer but the last.
void PSXLpt::byteTransferred(unsigned char received)
{
    if (transferred == 1) {
        const int halfwords = received & 0x0F;
        answerLength = 3 + 2 * (halfwords == 0 ? 16 : halfwords);
    }
    ++transferred;
    acknowledgeDue = !answerEnded && (transferred == 1 || transferred < answerLength);
}

// The console sends a byte only once the controller has acknowledged the one
// before; the next byte waits here for the pulse to come and go. A
// controller that does not acknowledge in time has ended its answer or is
// not there: the rest of the exchange goes out without waiting.
void PSXLpt::awaitAcknowledge()
{
    if (!acknowledgeDue)
        return;
    acknowledgeDue = false;
    if (counterFrequency() == 0)
        return;
    const LONGLONG start = counterNow();
    const LONGLONG timeout = ticksIn(AcknowledgeTimeoutNanoseconds);
    if (!ackReaches(false, start, timeout) || !ackReaches(true, start, timeout))
        answerEnded = true;
}

bool PSXLpt::ackReaches(bool high, LONGLONG start, LONGLONG timeout) const
{
    while (test(ackLine) != high) {
        const LONGLONG now = counterNow();
        if (now < start || now - start >= timeout)
            return false;
    }
    return true;
}

// Each line change comes at least the delay count's units after the one
// before, counted on the performance counter from that change on, so the
// port accesses in between count towards the pause. One tick more than the
// pause covers the counter's rounding of both readings. The processor waits
// on the counter: a pause of microseconds is far below what the scheduler
// can give back.
LONGLONG PSXLpt::afterPause() const
{
    if (waitCount == 0)
        return 0;
    const LONGLONG pause = ticksIn(uint64_t(waitCount) * WaitUnitNanoseconds);
    LONGLONG now = counterNow();
    while (now >= lastChange && now - lastChange <= pause)
        now = counterNow();
    return now;
}

unsigned char PSXLpt::inPort(WORD port) { return static_cast<unsigned char>(_inp(port)); }

void PSXLpt::outPort(WORD port, unsigned char value) { _outp(port, value); }

void PSXLpt::drive(const PortData& line, bool high)
{
    BYTE* levels = outputLevels(line.port);
    if (levels == nullptr)
        return;
    const BYTE next = static_cast<BYTE>(high != line.inverted ? *levels | line.mask : *levels & ~line.mask);
    if (next == *levels)
        return;
    const LONGLONG at = afterPause();
    *levels = next;
    outPort(line.port, next);
    lastChange = at;
}

BYTE* PSXLpt::outputLevels(WORD port)
{
    if (!levelsRead)
        readOutputLevels();
    if (port == dataPort)
        return &dataLevels;
    if (port == controlPort)
        return &controlLevels;
    return nullptr;
}

// Only the registers that carry an output line are read: reading the
// control register back and writing it could turn a bidirectional port's
// data lines into inputs.
void PSXLpt::readOutputLevels()
{
    bool onData = false;
    bool onControl = false;
    for (const PortData* line : {&cmdLine, &selLine, &clkLine}) {
        onData = onData || (line->mask != 0 && line->port == dataPort);
        onControl = onControl || (line->mask != 0 && line->port == controlPort);
    }
    if (onData)
        dataLevels = inPort(dataPort);
    if (onControl)
        controlLevels = inPort(controlPort);
    levelsRead = true;
}

bool PSXLpt::test(const PortData& line) { return ((inPort(line.port) & line.mask) != 0) != line.inverted; }
