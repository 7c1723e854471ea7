#include "PSXLpt.h"
#include "Pad/PSXLptPad.h"

#include "ClockChecks.h"
#include "PadExchange.h"
#include "PortDriver.h"
#include "SimTest.h"

#include <vector>

namespace {

constexpr WORD DataPort = 0x378;
constexpr WORD StatusPort = 0x379;
constexpr WORD ControlPort = 0x37A;
constexpr BYTE AckBit = 0x20;
constexpr BYTE DatBit = 0x40;

class SimPortBusTest : public SimTest {
protected:
    SimPortBusTest() { openPortDriver(); }
};

TEST_F(SimPortBusTest, PrinterPortRegistersAnswerAsTheHardwareDoes)
{
    // Data and control read back what was written.
    EXPECT_EQ(_outp(DataPort, 0x1A5), 0x1A5);
    EXPECT_EQ(_inp(DataPort), 0xA5);
    _outp(ControlPort, 0xC3);
    EXPECT_EQ(_inp(ControlPort), 0xC3);
    // Status is read-only; with nothing attached the inputs are pulled up,
    // Busy reads inverted and the unused bits 0 to 2 read high.
    _outp(StatusPort, 0x00);
    EXPECT_EQ(_inp(StatusPort), 0x7F);
    // No card behind a port: reads give 0xFF, writes vanish.
    _outp(0x278, 0x12);
    EXPECT_EQ(_inp(0x278), 0xFF);

    EXPECT_EQ(machine().ports.reads(), 4u);
    EXPECT_EQ(machine().ports.writes(), 4u);
    EXPECT_EQ(machine().ports.accesses(DataPort), 2u);
    EXPECT_EQ(machine().ports.accesses(StatusPort), 2u);
    EXPECT_EQ(machine().ports.accesses(0x278), 2u);
    EXPECT_EQ(machine().ports.accesses(0x279), 0u);
}

struct ControlPinCase {
    unsigned pin;
    BYTE bit;
    bool inverted;
};

const std::vector<ControlPinCase> ControlPins = {
    {1, 0x01, true}, {14, 0x02, true}, {16, 0x04, false}, {17, 0x08, true}};

TEST_F(SimPortBusTest, StrobeAutoFeedAndSelectInDriveTheInverseOfTheirControlBits)
{
    for (const ControlPinCase& c : ControlPins) {
        SCOPED_TRACE(c.pin);
        _outp(ControlPort, c.bit);
        EXPECT_EQ(machine().ports.pin(DataPort, c.pin), !c.inverted);
        _outp(ControlPort, 0x00);
        EXPECT_EQ(machine().ports.pin(DataPort, c.pin), c.inverted);
    }
    _outp(DataPort, 0x81);
    EXPECT_TRUE(machine().ports.pin(DataPort, 2));
    EXPECT_FALSE(machine().ports.pin(DataPort, 3));
    EXPECT_TRUE(machine().ports.pin(DataPort, 9));
    EXPECT_FALSE(machine().ports.pin(DataPort, 18));  // ground
}

// A device pulling a status pin low clears its bit, except Busy (pin 11),
// which the port inverts.
class PullDown : public sim::LptDevice {
public:
    bool released = true;
    void drive(bool, bool, bool) override {}
    bool dat() const override { return released; }
    bool ack() const override { return true; }
};

struct StatusPinCase {
    unsigned pin;
    BYTE statusWhenLow;
};

const std::vector<StatusPinCase> StatusPins = {
    {10, 0x3F}, {11, 0xFF}, {12, 0x5F}, {13, 0x6F}, {15, 0x77}};

TEST_F(SimPortBusTest, StatusBitsShowTheInputPinsWithBusyInverted)
{
    for (const StatusPinCase& c : StatusPins) {
        SCOPED_TRACE(c.pin);
        sim::machine().reset();
        openPortDriver();
        PullDown device;
        sim::LptPins pins;
        pins.dat = c.pin;
        machine().ports.wire(DataPort, pins, device);
        EXPECT_EQ(_inp(StatusPort), 0x7F);
        device.released = false;
        EXPECT_EQ(_inp(StatusPort), c.statusWhenLow);
    }
}

struct AccessCase {
    const char* name;
    DWORD platform;
    bool driverOpened;
};

// The fault and the driver's absence are what Wine shows too
// (PortAccessOnWineTest).
TEST_F(SimPortBusTest, NtRefusesPortAccessToAProcessWithoutThePortDriver)
{
    for (const AccessCase& c : {AccessCase{"9x", VER_PLATFORM_WIN32_WINDOWS, false},
                                AccessCase{"NT after opening giveio", VER_PLATFORM_WIN32_NT, true}}) {
        SCOPED_TRACE(c.name);
        sim::machine().reset();
        machine().kernel.version.dwPlatformId = c.platform;
        if (c.driverOpened)
            openPortDriver();
        _outp(DataPort, 0x55);
        EXPECT_EQ(_inp(DataPort), 0x55);
    }
    sim::machine().reset();
    EXPECT_DEATH(_inp(StatusPort), "EXCEPTION_PRIV_INSTRUCTION.*in port 0x0379");
    EXPECT_DEATH(_outp(DataPort, 0), "EXCEPTION_PRIV_INSTRUCTION.*out port 0x0378");
    // A driver that is not installed grants nothing.
    const HANDLE driver =
        CreateFileA("\\\\.\\giveio", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(driver, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_DEATH(_inp(DataPort), "EXCEPTION_PRIV_INSTRUCTION");
}

TEST_F(SimPortBusTest, EveryPortAccessTakesABusCycleOnTheClock)
{
    const uint64_t start = machine().clock.micros();
    for (int i = 0; i < 1500; ++i)
        _inp(StatusPort);
    EXPECT_EQ(machine().clock.micros() - start, 1500u * sim::Clock::PortAccessTime);
    EXPECT_EQ(machine().clock.now(), (start + 1500) / 1000);
}

// A pause is the port left idle for 0.1 us or more between two accesses:
// a Sleep(0), or four reads of the performance counter, but not one.
TEST_F(SimPortBusTest, PausesAreTheStretchesOfIdleBetweenAccesses)
{
    LARGE_INTEGER counter = {};
    _inp(StatusPort);
    QueryPerformanceCounter(&counter);
    _inp(StatusPort);
    EXPECT_EQ(machine().ports.pauses(), 0u);
    Sleep(0);
    _outp(DataPort, 0);
    for (int i = 0; i < 4; ++i)
        QueryPerformanceCounter(&counter);
    _inp(StatusPort);
    EXPECT_EQ(machine().ports.pauses(), 2u);
}

TEST_F(SimPortBusTest, PerformanceCounterAnswersAsWindowsDoes) { clockchecks::expectPerformanceCounterAnswers(); }

// Reading the counter takes a little time, as reading the processor's time
// stamp does, so that a wait on it moves on.
TEST_F(SimPortBusTest, EveryCounterReadTakesALittleTime)
{
    const uint64_t start = machine().clock.nanos();
    LARGE_INTEGER counter = {};
    for (int i = 0; i < 400; ++i)
        QueryPerformanceCounter(&counter);
    EXPECT_EQ(machine().clock.nanos() - start, 400 * sim::Clock::CounterReadTime);
    EXPECT_EQ(counter.QuadPart, LONGLONG(machine().clock.nanos() / 100));
    EXPECT_EQ(machine().clock.counterReads(), 400u);
}

// Records when the PC's line changes happen and what the controller's ACK
// reads at each of them.
class Analyser : public sim::LptDevice {
public:
    explicit Analyser(const sim::PSXController& controller) : controller(controller) {}

    std::vector<uint64_t> risingClocks;
    std::vector<bool> ackAtWrite;

    void drive(bool, bool clk, bool) override
    {
        if (clk && !clkLevel)
            risingClocks.push_back(sim::machine().clock.micros());
        clkLevel = clk;
        ackAtWrite.push_back(controller.ack());
    }
    bool dat() const override { return true; }
    bool ack() const override { return true; }

private:
    const sim::PSXController& controller;
    bool clkLevel = false;
};

// After every byte but the last of its answer the controller pulls ACK low
// for a few microseconds, a fixed time after the byte's last rising clock.
// Whatever the delay count, the plugin lets the pulse pass before the next
// bit goes out.
TEST_F(SimPortBusTest, ControllerAcknowledgesEachByteButTheLastWithAShortPulse)
{
    for (DWORD wait : {0u, 4u}) {
        SCOPED_TRACE(testing::Message() << "wait " << wait);
        sim::machine().reset();
        sim::PSXController& controller = machine().ports.wireController(DataPort);
        Analyser analyser(controller);
        machine().ports.wire(DataPort, sim::LptPins(), analyser);
        machine().ports.driverInstalled = true;
        PSXLptPad pad;
        ASSERT_TRUE(pad.setLPTConfigData({DataPort, 10, 2, 3, 4, 12, wait}));
        ASSERT_TRUE(pad.init());
        analyser.ackAtWrite.clear();
        analyser.risingClocks.clear();

        EXPECT_EQ(runExchange(pad, "01 42 00 00 00"), "FF 41 5A FF FF");
        const auto& acks = controller.acknowledges();
        ASSERT_EQ(acks.size(), 4u);
        ASSERT_EQ(analyser.risingClocks.size(), 40u);
        for (size_t i = 0; i < acks.size(); ++i) {
            SCOPED_TRACE(i);
            const uint64_t lastRise = analyser.risingClocks[8 * i + 7];
            EXPECT_EQ(acks[i].fell, lastRise + sim::PSXController::AckDelay);
            EXPECT_GT(acks[i].nextClock, acks[i].fell);
        }
        size_t lowSeen = 0;
        for (bool ack : analyser.ackAtWrite)
            lowSeen += ack ? 0 : 1;
        EXPECT_EQ(lowSeen, 0u);
        // The pulse is over long before anything could read it afterwards.
        EXPECT_EQ(machine().ports.level(StatusPort) & AckBit, AckBit);
    }
}

TEST_F(SimPortBusTest, RaisingSelEndsTheExchange)
{
    sim::PSXController& controller = machine().ports.wireController(DataPort);
    controller.setButtons(0x00, 0x00);
    PSXLpt lpt;
    ASSERT_TRUE(lpt.init());
    lpt.startTransfer(0x01);
    lpt.transferByte(0x42);
    lpt.transferByte(0x00);
    EXPECT_TRUE(controller.selected());
    machine().ports.write(DataPort, 0xFF);
    EXPECT_FALSE(controller.selected());
    // Clocked on while deselected, it takes nothing and leaves DAT high.
    for (int bit = 0; bit < 8; ++bit) {
        machine().ports.write(DataPort, 0xFB);
        EXPECT_EQ(machine().ports.level(StatusPort) & DatBit, DatBit);
        machine().ports.write(DataPort, 0xFF);
    }
    EXPECT_EQ(controller.receivedCount(), 3);
}

// The controller wired as the PC's 25-pin port allows or not. A line on a pin
// the port has not hangs free: SEL there floats high, so the controller is
// never selected; on a ground pin it is always selected but never sees SEL
// fall; an answer on a missing pin goes nowhere. Inverted pins work once the
// plugin drives and reads them inverted.
struct WiringCase {
    const char* name;
    sim::LptPins pins;
    LPTConfigData record;
    bool selectedAfterInit;
    const char* answer;
    unsigned exchanges;
};

constexpr LPTConfigData Usual = {DataPort, 10, 2, 3, 4, 12, 0};

const std::vector<WiringCase> Wirings = {
    {"SEL on 30", {10, 2, 30, 4, 12}, Usual, false, "FF FF", 0},
    {"SEL on ground", {10, 2, 20, 4, 12}, Usual, true, "FF FF", 0},
    {"DAT on 33", {33, 2, 3, 4, 12}, Usual, false, "FF FF", 1},
    {"the 36-pin numbers", {32, 31, 36, 14, 12}, {DataPort, 15, 16, 17, 14, 12, 0}, false, "FF 41", 1},
    {"DAT, SEL and ACK on 11, 14 and 36", {11, 2, 14, 4, 36}, {DataPort, 11, 2, 14, 4, 12, 0}, false, "FF 41", 1},
};

TEST_F(SimPortBusTest, ControllerAnswersOnlyOverPinsThePortHas)
{
    for (const WiringCase& c : Wirings) {
        SCOPED_TRACE(c.name);
        sim::machine().reset();
        openPortDriver();
        sim::PSXController& controller = machine().ports.wireController(DataPort, c.pins);
        PSXLptPad pad;
        ASSERT_TRUE(pad.setLPTConfigData(c.record));
        ASSERT_TRUE(pad.init());
        EXPECT_EQ(controller.selected(), c.selectedAfterInit);
        EXPECT_EQ(runExchange(pad, "01 42"), c.answer);
        EXPECT_EQ(controller.exchanges(), c.exchanges);
        EXPECT_EQ(machine().ports.level(StatusPort), 0x7F) << "nothing pulls a status pin low between bits";
    }
}

}  // namespace
