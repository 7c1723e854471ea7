#include "PSXLpt.h"

#include "PortDriver.h"
#include "SimTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr WORD DataPort = 0x378;
constexpr LPTConfigData DefaultRecord = {0x378, 10, 2, 3, 4, 12, 4};
// A delay far longer than a port access, and its pause in microseconds.
constexpr DWORD LongWait = 20;
constexpr uint64_t LongPause = LongWait * PSXLpt::WaitUnitNanoseconds / 1000;

LPTConfigData withWait(DWORD wait)
{
    LPTConfigData record = DefaultRecord;
    record.wait = wait;
    return record;
}

// Watches the PC's lines like a logic analyser and plays DAT: from the n-th
// falling CLK edge on, DAT is datBits[n] (high once the list runs out).
class WireProbe : public sim::LptDevice {
public:
    std::vector<int> datBits;
    std::vector<int> cmdAtFall;
    std::vector<int> cmdAtRise;
    bool cmdChangedWhileClockLow = false;
    // 's'/'S' SEL falls/rises, 'c'/'C' CLK falls/rises, and when each came
    // (ns on the PC's clock).
    std::string edges;
    std::vector<uint64_t> edgeTimes;
    // When any of the three lines changed.
    std::vector<uint64_t> changeTimes;

    void drive(bool sel, bool clk, bool cmd) override
    {
        if (!wired) {
            wired = true;
        } else {
            if (sel != selLevel || clk != clkLevel || cmd != cmdLevel)
                changeTimes.push_back(sim::machine().clock.nanos());
            if (sel != selLevel)
                edge(sel ? 'S' : 's');
            if (clk != clkLevel)
                clockEdge(clk, cmd);
            else if (!clk && cmd != cmdLevel)
                cmdChangedWhileClockLow = true;
        }
        selLevel = sel;
        clkLevel = clk;
        cmdLevel = cmd;
    }
    bool dat() const override { return datLevel; }
    bool ack() const override { return ackLevel; }
    // What ACK shows all along: released, or stuck low.
    bool ackLevel = true;

    // Forgets what was seen so far (the idle levels of init, say).
    void startRecording()
    {
        cmdAtFall.clear();
        cmdAtRise.clear();
        edges.clear();
        edgeTimes.clear();
        changeTimes.clear();
    }

private:
    void edge(char name)
    {
        edges += name;
        edgeTimes.push_back(sim::machine().clock.nanos());
    }
    void clockEdge(bool clk, bool cmd)
    {
        edge(clk ? 'C' : 'c');
        if (clk) {
            cmdAtRise.push_back(cmd);
            return;
        }
        cmdAtFall.push_back(cmd);
        datLevel = falls < datBits.size() ? datBits[falls] != 0 : true;
        ++falls;
    }

    bool wired = false;
    bool selLevel = true;
    bool clkLevel = true;
    bool cmdLevel = true;
    bool datLevel = true;
    size_t falls = 0;
};

sim::LptPins pinsOf(const LPTConfigData& record) { return {record.dat, record.cmd, record.sel, record.clk, record.ack}; }

class PSXLptTest : public SimTest {
protected:
    PSXLptTest() { openPortDriver(); }

    unsigned accesses() const { return sim::machine().ports.reads() + sim::machine().ports.writes(); }
};

// --- pin table -------------------------------------------------------------

struct PinBit {
    DWORD pin;
    int reg;  // 0 data, 1 status, 2 control
    BYTE mask;
    bool inverted;
};

// The 25-pin connector's signals, 18 to 25 ground; 31, 32 and 36 the 36-pin
// connector's numbers of nInit, nFault and nSelectIn.
const std::vector<PinBit> WiredPins = {
    {1, 2, 0x01, true},   {2, 0, 0x01, false},  {3, 0, 0x02, false},  {4, 0, 0x04, false},  {5, 0, 0x08, false},
    {6, 0, 0x10, false},  {7, 0, 0x20, false},  {8, 0, 0x40, false},  {9, 0, 0x80, false},  {10, 1, 0x40, false},
    {11, 1, 0x80, true},  {12, 1, 0x20, false}, {13, 1, 0x10, false}, {14, 2, 0x02, true},  {15, 1, 0x08, false},
    {16, 2, 0x04, false}, {17, 2, 0x08, true},  {31, 2, 0x04, false}, {32, 1, 0x08, false}, {36, 2, 0x08, true},
};

void expectPinTable(const PSXLpt& lpt, WORD base)
{
    for (DWORD pin = 0; pin <= 40; ++pin) {
        PinBit expected = {pin, 0, 0x00, false};
        for (const PinBit& wired : WiredPins) {
            if (wired.pin == pin)
                expected = wired;
        }
        const PortData line = lpt.setPortData(pin);
        EXPECT_EQ(line.port, base + expected.reg) << "pin " << pin;
        EXPECT_EQ(line.mask, expected.mask) << "pin " << pin;
        EXPECT_EQ(line.inverted, expected.inverted) << "pin " << pin;
    }
}

TEST_F(PSXLptTest, PinsMapToTheirRegisterBitsAndOtherPinsToNoBit)
{
    PSXLpt lpt;
    expectPinTable(lpt, 0x378);
    LPTConfigData record = DefaultRecord;
    record.port = 0x278;
    ASSERT_TRUE(lpt.setLPTConfigData(record));
    expectPinTable(lpt, 0x278);
    EXPECT_EQ(lpt.setPortData(0xFFFFFFFFu).mask, 0x00);
}

// --- setLPTConfigData ------------------------------------------------------

struct RecordCase {
    const char* name;
    LPTConfigData record;
    bool accepted;
};

const std::vector<RecordCase> RecordCases = {
    {"every line on another pin", {0x278, 15, 16, 17, 14, 13, 1}, true},
    {"dat 37", {0x278, 37, 2, 3, 4, 12, 1}, false},
    {"cmd 37", {0x278, 10, 37, 3, 4, 12, 1}, false},
    {"sel 37", {0x278, 10, 2, 37, 4, 12, 1}, false},
    {"clk 37", {0x278, 10, 2, 3, 37, 12, 1}, false},
    {"ack 37", {0x278, 10, 2, 3, 4, 37, 1}, false},
    {"36-pin connector numbers", {0x278, 32, 31, 36, 14, 13, 1}, true},
    // ACK is read from a status pin.
    {"ack on status pin 15", {0x278, 10, 2, 3, 4, 15, 1}, true},
    {"ack on ground pin 25", {0x278, 10, 2, 3, 4, 25, 1}, false},
    {"ack on a control pin", {0x278, 10, 2, 3, 4, 1, 1}, false},
    {"ack on a data pin", {0x278, 10, 2, 3, 4, 9, 1}, false},
    {"ack on pin 0", {0x278, 10, 2, 3, 4, 0, 1}, false},
    {"dat beyond 32 bits signed", {0x278, 0x80000000u, 2, 3, 4, 12, 1}, false},
    // Pins the 25-pin connector has not, or that cannot carry the line.
    {"dat on pin 0", {0x278, 0, 2, 3, 4, 12, 1}, false},
    {"dat on ground pin 18", {0x278, 18, 2, 3, 4, 12, 1}, false},
    {"dat on a data pin", {0x278, 9, 2, 3, 4, 12, 1}, false},
    {"dat on a control pin", {0x278, 16, 2, 3, 4, 12, 1}, false},
    {"sel on a status pin", {0x278, 10, 2, 13, 4, 12, 1}, false},
    {"cmd on a status pin", {0x278, 10, 11, 3, 4, 12, 1}, false},
    {"clk on pin 30", {0x278, 10, 2, 3, 30, 12, 1}, false},
};

TEST_F(PSXLptTest, RecordWithALineOnNoFittingPinIsRefusedAsAWhole)
{
    for (const RecordCase& c : RecordCases) {
        SCOPED_TRACE(c.name);
        PSXLpt lpt;
        ASSERT_TRUE(lpt.setLPTConfigData(withWait(LongWait)));
        EXPECT_EQ(lpt.setLPTConfigData(c.record), c.accepted);

        const WORD base = c.accepted ? 0x278 : 0x378;
        EXPECT_EQ(lpt.setPortData(10).port, base + 1);
        EXPECT_EQ(lpt.setPortData(1).port, base + 2);
        EXPECT_EQ(lpt.setPortData(2).port, base);
        // Sixteen clock edges, all but the first paced by the delay in force.
        const uint64_t start = machine().clock.micros();
        lpt.transferByte(0x00);
        const uint64_t elapsed = machine().clock.micros() - start;
        if (c.accepted) {
            EXPECT_LT(elapsed, 15u * LongPause);
        } else {
            EXPECT_GE(elapsed, 15u * LongPause);
        }
    }
}

// What the user is told about a wiring that cannot work: the first line, in
// the order DAT, ACK, CMD, SEL, CLK, on a pin that cannot carry it.
TEST_F(PSXLptTest, WiringProblemNamesTheLineAndItsPin)
{
    const struct {
        LPTConfigData record;
        const char* problem;
    } cases[] = {
        {DefaultRecord, ""},
        {{0x278, 15, 16, 17, 14, 13, 1}, ""},
        {{0x378, 9, 2, 3, 4, 0, 4}, "DAT is on pin 9, which is no status pin (10 to 13, 15 or 32)"},
        {{0x378, 10, 2, 3, 4, 37, 4}, "ACK is on pin 37, which is no status pin (10 to 13, 15 or 32)"},
        {{0x378, 10, 2, 20, 4, 5, 4}, "ACK is on pin 5, which is no status pin (10 to 13, 15 or 32)"},
        {{0x378, 10, 2, 20, 4, 12, 4}, "SEL is on pin 20, which is no data or control pin (1 to 9, 14, 16, 17, 31 or 36)"},
        {{0x378, 10, 2, 3, 0xFFFFFFFFu, 12, 4},
         "CLK is on pin 4294967295, which is no data or control pin (1 to 9, 14, 16, 17, 31 or 36)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(PSXLpt::wiringProblem(c.record), c.problem);
        PSXLpt lpt;
        EXPECT_EQ(lpt.setLPTConfigData(c.record), c.problem[0] == '\0');
    }
}

TEST_F(PSXLptTest, ApplyingARecordMovesNoLine)
{
    PSXLpt lpt;
    ASSERT_TRUE(lpt.init());
    const unsigned before = accesses();
    LPTConfigData record = DefaultRecord;
    record.port = 0x278;
    EXPECT_TRUE(lpt.setLPTConfigData(record));
    EXPECT_EQ(accesses(), before);
}

TEST_F(PSXLptTest, DelayCountIsSharedByEveryObject)
{
    PSXLpt first;
    PSXLpt second;
    ASSERT_TRUE(second.setLPTConfigData(withWait(LongWait)));
    uint64_t start = machine().clock.micros();
    first.transferByte(0x42);
    EXPECT_GE(machine().clock.micros() - start, 16u * LongPause);

    ASSERT_TRUE(first.setLPTConfigData(withWait(0)));
    const unsigned reads = machine().clock.counterReads();
    second.transferByte(0x42);
    EXPECT_EQ(machine().clock.counterReads(), reads);
}

// Each line change comes a delay count's units after the one before,
// measured on the performance counter from that change: the port accesses
// in between count towards it. Nothing sleeps and no timer resolution is
// asked for; without a delay the counter is not even read.
TEST_F(PSXLptTest, EveryLineChangeComesTheDelayAfterTheOneBefore)
{
    for (DWORD wait : {0u, 1u, 4u, 10u, 100u}) {
        SCOPED_TRACE(testing::Message() << "wait " << wait);
        sim::machine().reset();
        openPortDriver();
        WireProbe probe;
        machine().ports.wire(DataPort, sim::LptPins(), probe);
        PSXLpt lpt;
        ASSERT_TRUE(lpt.setLPTConfigData(withWait(wait)));
        ASSERT_TRUE(lpt.init());
        probe.startRecording();
        const unsigned reads = machine().clock.counterReads();

        lpt.startTransfer(0x5A);
        const uint64_t pause = wait * PSXLpt::WaitUnitNanoseconds;
        const uint64_t access = sim::Clock::PortAccessTime * 1000;
        ASSERT_EQ(probe.changeTimes.size(), 1u + 16u + 6u);  // SEL falls; CMD changes 6 times
        for (size_t n = 1; n < probe.changeTimes.size(); ++n) {
            SCOPED_TRACE(n);
            const uint64_t gap = probe.changeTimes[n] - probe.changeTimes[n - 1];
            EXPECT_GE(gap, std::max(pause, access));
            // Two accesses at most come between two changes (the fall, DAT,
            // the rise); the pause adds only what they have not taken.
            // Three counter ticks cover the rounding, both readings and the read itself.
            EXPECT_LE(gap, std::max(pause, 2 * access) + 300);
        }
        EXPECT_EQ(machine().clock.sleepCalls(), 0u);
        EXPECT_EQ(machine().kernel.timeBeginPeriodCalls() + machine().kernel.timeEndPeriodCalls(), 0u);
        if (wait == 0) {
            EXPECT_EQ(machine().clock.counterReads(), reads);
        }
    }
}

// --- init ------------------------------------------------------------------

struct InitCase {
    const char* name;
    DWORD platform;
    bool driverInstalled;
    bool versionFails;
    bool succeeds;
};

const std::vector<InitCase> InitCases = {
    {"NT with the driver", VER_PLATFORM_WIN32_NT, true, false, true},
    {"NT without the driver", VER_PLATFORM_WIN32_NT, false, false, false},
    {"9x needs no driver", VER_PLATFORM_WIN32_WINDOWS, false, false, true},
    {"no version information", VER_PLATFORM_WIN32_NT, true, true, false},
};

TEST_F(PSXLptTest, InitObtainsPortAccessThenIdlesSelAndClock)
{
    for (const InitCase& c : InitCases) {
        SCOPED_TRACE(c.name);
        sim::machine().reset();
        machine().kernel.version.dwPlatformId = c.platform;
        machine().kernel.versionFails = c.versionFails;
        machine().ports.driverInstalled = c.driverInstalled;
        machine().ports.write(DataPort, 0x00);

        PSXLpt lpt;
        EXPECT_EQ(lpt.init(), c.succeeds);
        EXPECT_EQ(machine().kernel.openHandles(), 0u);
        EXPECT_EQ(machine().ports.level(DataPort), c.succeeds ? 0x06 : 0x00);
        EXPECT_EQ(machine().ports.reads(), c.succeeds ? 1u : 0u);
        EXPECT_EQ(machine().ports.writes(), c.succeeds ? 3u : 1u);
    }
}

// --- the wire ----------------------------------------------------------------

struct BitOrderCase {
    const char* name;
    LPTConfigData record;
    unsigned char command;
    std::vector<int> cmd;
    std::vector<int> dat;
    unsigned char received;
};

// Busy (11), nAutoFd (14), nSelectIn (17) and nStrobe (1) are inverted by the
// port: on the wire the lines still carry the plain levels.
const LPTConfigData InvertedPins = {0x278, 11, 14, 17, 1, 15, 0};
const LPTConfigData StatusAndControlPins = {0x3BC, 15, 16, 17, 14, 13, 0};

const std::vector<BitOrderCase> BitOrderCases = {
    {"read command", DefaultRecord, 0x42, {0, 1, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, 0x00},
    {"first bit", DefaultRecord, 0x01, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, 0x01},
    {"last bit", DefaultRecord, 0x80, {0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 1}, 0x80},
    {"high nibble out, low in", DefaultRecord, 0xF0, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 0, 0, 0}, 0x0F},
    {"inverted pins", InvertedPins, 0x5A, {0, 1, 0, 1, 1, 0, 1, 0}, {1, 0, 1, 1, 0, 0, 1, 1}, 0xCD},
    {"status and control pins", StatusAndControlPins, 0x3C, {0, 0, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 0, 1, 0, 0, 1}, 0x96},
};

TEST_F(PSXLptTest, TransferByteClocksLeastSignificantBitFirst)
{
    for (const BitOrderCase& c : BitOrderCases) {
        SCOPED_TRACE(c.name);
        sim::machine().reset();
        openPortDriver();
        WireProbe probe;
        probe.datBits = c.dat;
        machine().ports.wire(c.record.port, pinsOf(c.record), probe);
        PSXLpt lpt;
        ASSERT_TRUE(lpt.setLPTConfigData(c.record));
        ASSERT_TRUE(lpt.init());
        probe.startRecording();

        EXPECT_EQ(lpt.transferByte(c.command), c.received);
        EXPECT_EQ(probe.cmdAtFall, c.cmd);
        EXPECT_EQ(probe.cmdAtRise, c.cmd);
        EXPECT_FALSE(probe.cmdChangedWhileClockLow);
        EXPECT_EQ(probe.edges, "cCcCcCcCcCcCcCcC");
    }
}

// A controller that does not acknowledge its first byte (none there, a
// cable without ACK, ACK stuck low) costs the time-out once; the rest of
// the exchange goes out without waiting.
TEST_F(PSXLptTest, AnExchangeWaitsForOneMissingAcknowledgeAtMost)
{
    constexpr uint64_t Timeout = PSXLpt::AcknowledgeTimeoutNanoseconds / 1000;
    for (bool stuckLow : {false, true}) {
        SCOPED_TRACE(stuckLow ? "ACK stuck low" : "no acknowledge");
        sim::machine().reset();
        openPortDriver();
        WireProbe probe;
        probe.ackLevel = !stuckLow;
        machine().ports.wire(DataPort, sim::LptPins(), probe);
        PSXLpt lpt;
        ASSERT_TRUE(lpt.setLPTConfigData(withWait(0)));
        ASSERT_TRUE(lpt.init());
        lpt.startTransfer(0x01);
        for (int byte = 1; byte < 9; ++byte) {
            SCOPED_TRACE(byte);
            const uint64_t start = machine().clock.micros();
            lpt.transferByte(0x00);
            const uint64_t elapsed = machine().clock.micros() - start;
            if (byte == 1) {
                EXPECT_GE(elapsed, Timeout);
                EXPECT_LT(elapsed, Timeout + 30);
            } else {
                EXPECT_LT(elapsed, 30u);
            }
        }
    }
}

TEST_F(PSXLptTest, LineChangesKeepTheOtherBitsOfTheRegister)
{
    PSXLpt lpt;
    machine().ports.write(DataPort, 0x50);
    lpt.transferByte(0x00);
    EXPECT_EQ(machine().ports.level(DataPort), 0x54);
    lpt.transferByte(0x80);
    EXPECT_EQ(machine().ports.level(DataPort), 0x55);
}

TEST_F(PSXLptTest, SelStaysLowAfterAnExchangeAndIsReleasedForOneDelayByTheNext)
{
    constexpr DWORD wait = 7;
    WireProbe probe;
    machine().ports.wire(DataPort, sim::LptPins(), probe);
    PSXLpt lpt;
    ASSERT_TRUE(lpt.init());
    ASSERT_TRUE(lpt.setLPTConfigData(withWait(wait)));
    const std::string byte = "cCcCcCcCcCcCcCcC";

    lpt.startTransfer(0x01);
    lpt.transferByte(0x42);
    // The port's latches come up cleared: init raised SEL and CLK.
    EXPECT_EQ(probe.edges, "SCs" + byte + byte);
    EXPECT_EQ(machine().ports.level(DataPort) & 0x02, 0);

    probe.startRecording();
    lpt.startTransfer(0x01);
    EXPECT_EQ(probe.edges, "Ss" + byte);
    ASSERT_GE(probe.edgeTimes.size(), 3u);
    // SEL high for a pause; CMD goes to 1 a pause after it falls, the clock
    // a pause after that.
    const uint64_t pause = wait * PSXLpt::WaitUnitNanoseconds;
    EXPECT_GE(probe.edgeTimes[1] - probe.edgeTimes[0], pause);
    EXPECT_GE(probe.edgeTimes[2] - probe.edgeTimes[1], 2 * pause);
}

}  // namespace
