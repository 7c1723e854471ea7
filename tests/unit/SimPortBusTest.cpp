#include "PSXLpt.h"

#include "SimTest.h"

namespace {

constexpr WORD DataPort = 0x378;
constexpr WORD StatusPort = 0x379;
constexpr BYTE DatBit = 0x40;
constexpr BYTE AckBit = 0x20;

class SimPortBusTest : public SimTest {};

TEST_F(SimPortBusTest, PortsReadBackWhatWasWrittenAndCountEveryAccess)
{
    EXPECT_EQ(_inp(0x2BC), 0xFF);
    EXPECT_EQ(_outp(0x2BC, 0x1A5), 0x1A5);
    EXPECT_EQ(_inp(0x2BC), 0xA5);
    EXPECT_EQ(machine().ports.level(0x2BD), 0xFF);
    EXPECT_EQ(machine().ports.reads(), 2u);
    EXPECT_EQ(machine().ports.writes(), 1u);
}

// After every byte but the last of its answer the controller pulls ACK low
// until the next clock; DAT is released whenever it is not sending.
TEST_F(SimPortBusTest, ControllerAcknowledgesEachByteButTheLast)
{
    machine().ports.wireController(DataPort);
    PSXLpt lpt;
    LPTConfigData record = {DataPort, 10, 2, 3, 4, 12, 0};
    ASSERT_TRUE(lpt.setLPTConfigData(record));

    const unsigned char read[] = {0x01, 0x42, 0x00, 0x00, 0x00};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        if (i == 0)
            lpt.startTransfer(read[i]);
        else
            lpt.transferByte(read[i]);
        EXPECT_EQ(machine().ports.level(StatusPort) & AckBit, i < 4 ? 0 : AckBit);
        EXPECT_EQ(machine().ports.level(StatusPort) & DatBit, DatBit);
    }
}

TEST_F(SimPortBusTest, RaisingSelEndsTheExchange)
{
    sim::PSXController& controller = machine().ports.wireController(DataPort);
    controller.setButtons(0x00, 0x00);
    PSXLpt lpt;
    lpt.startTransfer(0x01);
    lpt.transferByte(0x42);
    lpt.transferByte(0x00);
    EXPECT_TRUE(controller.selected());
    machine().ports.write(DataPort, 0xFF);
    EXPECT_FALSE(controller.selected());
    EXPECT_EQ(lpt.transferByte(0x00), 0xFF);
    EXPECT_EQ(controller.receivedCount(), 3);
}

}  // namespace
