#include "Pad/PSXLptPad.h"

#include "PadExchange.h"
#include "SimTest.h"

namespace {

using Model = sim::PSXController::Model;

constexpr LPTConfigData DefaultRecord = {0x378, 10, 2, 3, 4, 12, 4};
const Bytes Read = {0x01, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

sim::LptPins pinsOf(const LPTConfigData& record) { return {record.dat, record.cmd, record.sel, record.clk, record.ack}; }

// Shows the exchange buffers, which only the controller kinds may touch.
class InspectedLptPad : public PSXLptPad {
public:
    using PSXPad::recvData;
    using PSXPad::sendData;
};

class PSXLptPadTest : public SimTest {
protected:
    PSXLptPadTest() { machine().ports.driverInstalled = true; }

    // Set up as the manager does: input source, the wiring, then init.
    void start(const LPTConfigData& record = DefaultRecord)
    {
        pad.setDevice(&nothingPressed);
        ASSERT_TRUE(pad.setLPTConfigData(record));
        ASSERT_TRUE(pad.init());
    }

    Bytes exchange(const Bytes& sent) { return runExchange(pad, sent); }

    static Bytes received(const sim::PSXController& controller)
    {
        Bytes bytes;
        for (int i = 0; i < controller.receivedCount(); ++i)
            bytes.push_back(controller.received(i));
        return bytes;
    }

    DummyPSXDevice nothingPressed;
    InspectedLptPad pad;
};

struct WiringCase {
    const char* name;
    LPTConfigData record;
};

void PrintTo(const WiringCase& c, std::ostream* os) { *os << c.name; }

class PSXLptPadWiringTest : public PSXLptPadTest, public ::testing::WithParamInterface<WiringCase> {};

TEST_P(PSXLptPadWiringTest, ExchangeReturnsTheRealDigitalPadsAnswer)
{
    const LPTConfigData& record = GetParam().record;
    sim::PSXController& controller = machine().ports.wireController(record.port, pinsOf(record));
    start(record);

    EXPECT_EQ(exchange(Read), (Bytes{0xFF, 0x41, 0x5A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(received(controller), Read);

    controller.setButtons(0xEF, 0xBF);  // UP and Cross held
    EXPECT_EQ(exchange(Read), (Bytes{0xFF, 0x41, 0x5A, 0xEF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(controller.exchanges(), 2u);
    EXPECT_TRUE(controller.selected());
}

INSTANTIATE_TEST_SUITE_P(Wirings, PSXLptPadWiringTest,
                         ::testing::Values(WiringCase{"default", DefaultRecord},
                                           WiringCase{"second_port", {0x278, 13, 2, 5, 4, 15, 0}},
                                           WiringCase{"inverted_pins", {0x3BC, 11, 14, 17, 1, 15, 1}},
                                           WiringCase{"status_and_control_pins", {0x2BC, 15, 16, 17, 14, 13, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PSXLptPadTest, WithoutAControllerEveryAnswerIsFF)
{
    start();
    EXPECT_EQ(exchange(Read), Bytes(9, 0xFF));
}

TEST_F(PSXLptPadTest, InitAndWiringResultsComeFromThePort)
{
    machine().ports.driverInstalled = false;
    EXPECT_FALSE(pad.init());
    machine().ports.driverInstalled = true;
    EXPECT_TRUE(pad.init());
    LPTConfigData refused = DefaultRecord;
    refused.sel = 37;
    EXPECT_FALSE(pad.setLPTConfigData(refused));
    EXPECT_TRUE(pad.setLPTConfigData(DefaultRecord));
}

// On the NT family only init's opening of the port driver lets the process
// reach the port: an exchange without it dies of the processor's fault.
TEST_F(PSXLptPadTest, ExchangeWithoutPortAccessFaultsOnNt)
{
    machine().ports.wireController(0x378);
    pad.setDevice(&nothingPressed);
    ASSERT_TRUE(pad.setLPTConfigData(DefaultRecord));
    EXPECT_DEATH(pad.com(0, 0x01), "EXCEPTION_PRIV_INSTRUCTION");

    machine().kernel.version.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    machine().ports.driverInstalled = false;
    EXPECT_EQ(exchange(Read)[1], sim::PSXController::DigitalId);
}

// A Dualshock powers up digital; the console switches it to locked analog mode.
struct DualshockStep {
    const char* name;
    Bytes sent;
    Bytes answer;
};

const std::vector<DualshockStep> DualshockSteps = {
    {"digital read", Read, {0xFF, 0x41, 0x5A, 0xFE, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"enter configuration", {0x01, 0x43, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
     {0xFF, 0x41, 0x5A, 0xFE, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"analog, locked", {0x01, 0x44, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00},
     {0xFF, 0xF3, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"leave configuration", {0x01, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     {0xFF, 0xF3, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"analog read", Read, {0xFF, 0x73, 0x5A, 0xFE, 0x7F, 0x10, 0x20, 0x30, 0x40}},
    {"another address", {0x02, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, Bytes(9, 0xFF)},
};

TEST_F(PSXLptPadTest, DualshockIsSwitchedToAnalogByItsConfigurationCommands)
{
    sim::PSXController& controller = machine().ports.wireController(0x378, sim::LptPins(), Model::Dualshock);
    controller.setButtons(0xFE, 0x7F);  // SELECT and Square held
    controller.setSticks(0x10, 0x20, 0x30, 0x40);
    start();
    for (const DualshockStep& step : DualshockSteps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(exchange(step.sent), step.answer);
    }
    controller.pressAnalogButton();
    EXPECT_EQ(exchange(Read)[1], sim::PSXController::AnalogId);
}

TEST_F(PSXLptPadTest, TwoPadsOnOnePortEachReadTheControllerOnTheirSel)
{
    LPTConfigData second = DefaultRecord;
    second.sel = 5;
    sim::PSXController& first = machine().ports.wireController(0x378);
    first.setButtons(0xF7, 0xFF);
    machine().ports.wireController(0x378, pinsOf(second)).setButtons(0xFF, 0xDF);
    start();
    PSXLptPad otherPad;
    ASSERT_TRUE(otherPad.init());
    otherPad.setDevice(&nothingPressed);
    ASSERT_TRUE(otherPad.setLPTConfigData(second));

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(exchange(Read), (Bytes{0xFF, 0x41, 0x5A, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
        Bytes answer;
        for (int i = 0; i < 9; ++i)
            answer.push_back(otherPad.com(i, Read[i]));
        EXPECT_EQ(answer, (Bytes{0xFF, 0x41, 0x5A, 0xFF, 0xDF, 0xFF, 0xFF, 0xFF, 0xFF}));
    }
}

// The real controller cannot be looked at without an exchange: what it
// shows is the answer of the last whole read that went to it in order.
TEST_F(PSXLptPadTest, ShowsTheLastWholeReadWithoutTouchingThePort)
{
    sim::PSXController& controller = machine().ports.wireController(0x378, sim::LptPins(), Model::Dualshock);
    start();
    const auto peek = [this] {
        unsigned char answer[9];
        pad.peekRead(answer, 9);
        return Bytes(answer, answer + 9);
    };
    EXPECT_EQ(peek(), Bytes(9, 0xFF));
    controller.setButtons(0xEF, 0xBF);
    exchange(Read);
    const unsigned reads = machine().ports.reads();
    EXPECT_EQ(peek(), (Bytes{0xFF, 0x41, 0x5A, 0xEF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(machine().ports.reads(), reads);

    controller.setButtons(0xFF, 0xFF);
    exchange({0x01, 0x43, 0x00, 0x01, 0x00});
    exchange({0x01, 0x44, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00});
    exchange({0x01, 0x42, 0x00});
    for (int i : {0, 1, 2, 4, 5, 6, 7, 8})
        pad.com(i, Read[static_cast<size_t>(i)]);
    EXPECT_EQ(peek(), (Bytes{0xFF, 0x41, 0x5A, 0xEF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF}));
    exchange({0x01, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    exchange(Read);
    EXPECT_EQ(peek(), (Bytes{0xFF, 0x73, 0x5A, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x80}));
}

TEST_F(PSXLptPadTest, PositionsBeyondTheExchangeAnswerFFWithoutTouchingThePort)
{
    machine().ports.wireController(0x378);
    start();
    exchange(Read);
    const Bytes sent(pad.sendData, pad.sendData + 16);
    const Bytes recv(pad.recvData, pad.recvData + 16);
    const unsigned reads = machine().ports.reads();
    const unsigned writes = machine().ports.writes();
    for (int i : {9, 15, 16, -1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pad.com(i, 0x01), 0xFF);
    }
    EXPECT_EQ(machine().ports.reads(), reads);
    EXPECT_EQ(machine().ports.writes(), writes);
    EXPECT_EQ(Bytes(pad.sendData, pad.sendData + 16), sent);
    EXPECT_EQ(Bytes(pad.recvData, pad.recvData + 16), recv);
    EXPECT_EQ(Bytes(pad.recvData, pad.recvData + 9), Read);
    EXPECT_EQ(Bytes(pad.recvData + 9, pad.recvData + 16), Bytes(7, 0x00));
    EXPECT_EQ(Bytes(pad.sendData + 9, pad.sendData + 16), Bytes(7, 0xFF));
}

// Per bit: two clock edges and a DAT read; CMD is written only when it
// changes. Per exchange: one read of the register the output lines share,
// SEL up and down. Per byte the controller acknowledges (all but the last of
// a digital pad's five): ACK read until its pulse has passed. The line
// changes are written from the levels kept of the register, never read back,
// and whatever the delay count the accesses are the same, with no sleep and
// no timer call. The wire itself takes 32 us a byte at the controller's
// 250 kHz: the default delay keeps within 1.3 times that, no delay within
// 1.1 times.
struct CostCase {
    DWORD wait;
    int bytes;
    unsigned reads;
    unsigned writes;
    uint64_t atMostMicros;
};

const std::vector<CostCase> CostCases = {
    {0, 1, 9, 20, 0},      {0, 2, 23, 40, 0},       {0, 9, 97, 152, 288 * 11 / 10},
    {4, 9, 97, 152, 288 * 13 / 10}, {100, 9, 97, 152, 0},
};

TEST_F(PSXLptPadTest, EachExchangeCostsAFixedNumberOfPortAccesses)
{
    for (const CostCase& c : CostCases) {
        SCOPED_TRACE(testing::Message() << "wait " << c.wait << ", " << c.bytes << " bytes");
        sim::machine().reset();
        machine().ports.driverInstalled = true;
        machine().ports.wireController(0x378);
        LPTConfigData record = DefaultRecord;
        record.wait = c.wait;
        start(record);
        const Bytes sent(Read.begin(), Read.begin() + c.bytes);
        exchange(sent);
        const unsigned reads = machine().ports.reads();
        const unsigned writes = machine().ports.writes();
        const unsigned dataRegister = machine().ports.accesses(0x378);
        const uint64_t began = machine().clock.micros();

        exchange(sent);
        EXPECT_EQ(machine().ports.reads() - reads, c.reads);
        EXPECT_EQ(machine().ports.writes() - writes, c.writes);
        EXPECT_EQ(machine().ports.accesses(0x378) - dataRegister, c.writes + 1);
        EXPECT_EQ(machine().kernel.timeBeginPeriodCalls() + machine().kernel.timeEndPeriodCalls(), 0u);
        EXPECT_EQ(machine().clock.sleepCalls(), 0u);
        if (c.atMostMicros > 0) {
            EXPECT_LE(machine().clock.micros() - began, c.atMostMicros);
        }
    }
}

}  // namespace
