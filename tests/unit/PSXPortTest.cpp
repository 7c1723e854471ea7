#include "Config/PSXPort.h"

#include "SimTest.h"

namespace {

class PSXPortTest : public SimTest {
protected:
    PSXPort port;
};

TEST_F(PSXPortTest, NewPortIsADigitalPadWithDefaultWiringAndNoBindings)
{
    EXPECT_FALSE(port.multitap);
    EXPECT_TRUE(port.plugs(0));
    EXPECT_EQ(port.lptConfigData.port, 0x378);
    EXPECT_EQ(port.lptConfigData.dat, 10u);
    EXPECT_EQ(port.lptConfigData.cmd, 2u);
    EXPECT_EQ(port.lptConfigData.sel, 3u);
    EXPECT_EQ(port.lptConfigData.clk, 4u);
    EXPECT_EQ(port.lptConfigData.ack, 12u);
    EXPECT_EQ(port.lptConfigData.wait, 4u);
    for (int slot = 0; slot < SlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const ControllerSettings& controller = port.controller(slot);
        EXPECT_EQ(controller.padType, PSX::DigitalPad);
        ASSERT_EQ(controller.keyConfigSets.size(), 2u);
        for (const KeyConfigSet& set : controller.keyConfigSets) {
            for (const auto& list : set)
                EXPECT_TRUE(list.empty());
        }
        EXPECT_TRUE(controller.vVibrationConfig.empty());
    }
}

// Slot A is always plugged; another slot only with the multitap, and only
// when its kind plays something: bindings of its own set, or a real
// controller on the parallel port.
TEST_F(PSXPortTest, ASlotIsPluggedWithTheMultitapWhenItsKindPlaysSomething)
{
    const KeyConfig key{KeyConfigTag, GUID{}, {0x2D, 0}};
    port.controller(1).addKeyConfig(PadConfigType::Normal, 14, key);
    port.controller(2).padType = PSX::PSXLPT;
    port.controller(3).padType = PSX::Mouse;
    port.controller(3).addKeyConfig(PadConfigType::Normal, 14, key);
    EXPECT_FALSE(port.plugs(1));
    EXPECT_FALSE(port.plugs(2));
    port.multitap = true;
    EXPECT_TRUE(port.plugs(0));
    EXPECT_TRUE(port.plugs(1));
    EXPECT_TRUE(port.plugs(2));
    EXPECT_FALSE(port.plugs(3)) << "a mouse plays the mouse set only";
    port.controller(3).addKeyConfig(PadConfigType::Mouse, 11, key);
    EXPECT_TRUE(port.plugs(3));
    EXPECT_FALSE(port.plugs(4));
    EXPECT_EQ(&port.controller(), &port.controller(0));
}

TEST_F(PSXPortTest, SettersStoreOnlyAcceptedValues)
{
    struct Case {
        const char* what;
        bool (PSXPort::*set)(DWORD);
        DWORD LPTConfigData::*field;
        DWORD value;
        bool accepted;
    };
    const Case cases[] = {
        {"DAT 1", &PSXPort::setDAT, &LPTConfigData::dat, 1, true},
        {"DAT 36", &PSXPort::setDAT, &LPTConfigData::dat, 36, true},
        {"DAT 0", &PSXPort::setDAT, &LPTConfigData::dat, 0, false},
        {"DAT 37", &PSXPort::setDAT, &LPTConfigData::dat, 37, false},
        {"SEL 36", &PSXPort::setSEL, &LPTConfigData::sel, 36, true},
        {"SEL 0", &PSXPort::setSEL, &LPTConfigData::sel, 0, false},
        {"ACK 15", &PSXPort::setACK, &LPTConfigData::ack, 15, true},
        {"ACK 0xFFFFFFFF", &PSXPort::setACK, &LPTConfigData::ack, 0xFFFFFFFF, false},
        {"Wait 0", &PSXPort::setWait, &LPTConfigData::wait, 0, true},
        {"Wait 100", &PSXPort::setWait, &LPTConfigData::wait, 100, true},
        {"Wait 101", &PSXPort::setWait, &LPTConfigData::wait, 101, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PSXPort fresh;
        const DWORD before = fresh.lptConfigData.*c.field;
        EXPECT_EQ((fresh.*c.set)(c.value), c.accepted);
        EXPECT_EQ(fresh.lptConfigData.*c.field, c.accepted ? c.value : before);
    }

    for (WORD base : {0x378, 0x278, 0x3BC, 0x2BC, 0x140}) {
        PSXPort fresh;
        EXPECT_TRUE(fresh.setPort(base));
        EXPECT_EQ(fresh.lptConfigData.port, base);
    }
    for (WORD base : {0x3BD, 0x0, 0x379}) {
        PSXPort fresh;
        EXPECT_FALSE(fresh.setPort(base));
        EXPECT_EQ(fresh.lptConfigData.port, 0x378);
    }
}

}  // namespace
