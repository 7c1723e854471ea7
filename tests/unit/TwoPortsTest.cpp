// A host that starts both controller ports with one library, as pcsxr does:
// PADinit(1), PADinit(2), PADopen twice with the same window; at the end
// PADclose twice, then PADshutdown twice. Each port plays its own settings.
#include "PluginTest.h"

namespace {

class TwoPortsTest : public PluginTest {
protected:
    // Port 1 a Dualshock with Cross on X, port 2 a digital pad with Circle
    // on C, both on one keyboard.
    void plantTwoPlayers()
    {
        storePadType(0, PSX::Dualshock);
        storePadType(1, PSX::DigitalPad);
        storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
        storeBinding(1, PadConfigType::Normal, 13, 3, DIK_C);
    }

    model::Device& keyboard = attachKeyboard(3);
};

TEST_F(TwoPortsTest, EachPortPlaysItsOwnKindAndKeys)
{
    plantTwoPlayers();
    startBoth();
    keyboard.press(DIK_X);
    HostRecord first = read(PADreadPort1);
    HostRecord second = read(PADreadPort2);
    EXPECT_EQ(first.pad.controllerType, 7);
    EXPECT_EQ(first.pad.buttons, 0xFFFF & ~CrossBit);
    EXPECT_EQ(second.pad.controllerType, 4);
    EXPECT_EQ(second.pad.buttons, 0xFFFF);

    keyboard.release(DIK_X);
    keyboard.press(DIK_C);
    first = read(PADreadPort1);
    second = read(PADreadPort2);
    EXPECT_EQ(first.pad.buttons, 0xFFFF);
    EXPECT_EQ(second.pad.buttons, 0xFFFF & ~CircleBit);
    // The game's own exchange reaches each port's controller too.
    EXPECT_EQ(poll(1, ReadExchange), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(poll(2, ReadExchange), "FF 41 5A FF DF FF FF FF FF");
    stopBoth();
}

// One device bound on both ports is opened and acquired once, and each
// port reads its own bindings on it.
TEST_F(TwoPortsTest, PortsShareTheirDevices)
{
    model::Device& pad = attachPad(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIJOFS_BUTTON(0));
    storeBinding(1, PadConfigType::Normal, 13, 1, DIJOFS_BUTTON(1));
    pad.clearCalls();
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADinit(2), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(pad.calls(model::Call::CreateDevice), 1u);
    EXPECT_EQ(pad.calls(model::Call::SetCooperativeLevel), 1u);

    pad.press(DIJOFS_BUTTON(1));
    EXPECT_EQ(read(PADreadPort1).pad.buttons, 0xFFFF);
    EXPECT_EQ(read(PADreadPort2).pad.buttons, 0xFFFF & ~CircleBit);
    pad.press(DIJOFS_BUTTON(0));
    EXPECT_EQ(read(PADreadPort1).pad.buttons, 0xFFFF & ~CrossBit);
    EXPECT_EQ(read(PADreadPort2).pad.buttons, 0xFFFF & ~CircleBit);
    EXPECT_EQ(pad.calls(model::Call::Acquire), 1u);
}

// The first of the two PADclose calls closes the devices and the first
// PADshutdown lets everything go; the second of each does nothing.
TEST_F(TwoPortsTest, TheFirstCloseAndShutdownEndEverythingAndTheSecondDoNothing)
{
    plantTwoPlayers();
    startBoth();
    keyboard.press(DIK_X);
    EXPECT_EQ(read(PADreadPort1).pad.buttons, 0xFFFF & ~CrossBit);
    EXPECT_EQ(PADclose(), 0);
    ASSERT_NE(keyboard.connection(), nullptr);
    EXPECT_FALSE(keyboard.connection()->acquired);
    EXPECT_EQ(PADclose(), 0);
    EXPECT_FALSE(keyboard.connection()->acquired);
    EXPECT_EQ(read(PADreadPort1).pad.controllerType, 7);
    EXPECT_EQ(read(PADreadPort1).pad.buttons, 0xFFFF);
    EXPECT_FALSE(keyboard.connection()->acquired);

    EXPECT_EQ(PADshutdown(), 0);
    expectNothingAnswers(read(PADreadPort1));
    expectNothingAnswers(read(PADreadPort2));
    EXPECT_EQ(machine().input.liveObjects(), 0);
    EXPECT_EQ(PADshutdown(), 0);
    EXPECT_EQ(machine().input.liveObjects(), 0);

    // A new start begins with no port started.
    ASSERT_EQ(PADinit(2), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read(PADreadPort1).pad.controllerType, 4);
    EXPECT_FALSE(manager().isStarted(0));
}

TEST_F(TwoPortsTest, SettingsSavedSinceTakeEffectAtTheNextOpen)
{
    plantTwoPlayers();
    startBoth();
    EXPECT_EQ(PADclose(), 0);
    EXPECT_EQ(PADclose(), 0);
    storePadType(1, PSX::AnalogJoystick);
    storeBinding(0, PadConfigType::Normal, 13, 3, DIK_Z);
    ASSERT_EQ(PADopen(window), 0);
    ASSERT_EQ(PADopen(window), 0);
    keyboard.press(DIK_Z);
    EXPECT_EQ(read(PADreadPort1).pad.buttons, 0xFFFF & ~CircleBit);
    EXPECT_EQ(read(PADreadPort2).pad.controllerType, 5);
}

// A single player configures port 1 only: port 2 still opens, answers with
// nothing pressed, and one line says why.
TEST_F(TwoPortsTest, PortThatBindsNothingPlaysWithNothingPressedAndSaysSo)
{
    storePadType(0, PSX::Dualshock);
    storePadType(1, PSX::Dualshock);
    storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
    startBoth();
    keyboard.press(DIK_X);
    EXPECT_EQ(read(PADreadPort1).pad.buttons, 0xFFFF & ~CrossBit);
    const HostRecord second = read(PADreadPort2);
    EXPECT_EQ(second.pad.controllerType, 7);
    EXPECT_EQ(second.pad.buttons, 0xFFFF);
    EXPECT_EQ(sticks(second), FieldBytes(4, 0x80));
    const std::string settings = "; settings: HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin\n";
    EXPECT_EQ(machine().kernel.debugStrings(),
              std::vector<std::string>{"port 2 opens as a controller that presses nothing: its settings bind no key, "
                                       "button or axis" + settings});
    stopBoth();

    // The same for a host that starts the one port, with nothing bound at all.
    machine().registry.setBinary(Key, "P1Normal14", {});
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read(PADreadPort1).pad.buttons, 0xFFFF);
    EXPECT_EQ(machine().kernel.debugStrings().back(),
              "port 1 opens as a controller that presses nothing: its settings bind no key, button or axis" + settings);
}

// Both players with a force-feedback pad each; the dialog stores effects
// for every force-feedback device on each port, "(None)" for the other
// player's pad. Each port's motors play its own effects on its own pad.
TEST_F(TwoPortsTest, EachPortsMotorsPlayItsOwnEffectsOnItsOwnDevice)
{
    model::Device& one = attachPad(1, true);
    model::Device& two = attachPad(2, true);
    for (int port : {0, 1}) {
        storePadType(port, PSX::Dualshock);
        storeBinding(port, PadConfigType::Normal, 14, port + 1, DIJOFS_BUTTON(0));
    }
    storeEffects(0, 1, GUID_Sine, GUID_ConstantForce);
    storeEffects(0, 2, GUID(), GUID());
    storeEffects(1, 1, GUID(), GUID());
    storeEffects(1, 2, GUID_Square, GUID_Triangle);
    startBoth();
    poll(1, "01 42 00 40 01 00 00 00 00");
    EXPECT_TRUE(effectPlaying(one, GUID_Sine));
    EXPECT_EQ(two.calls(model::Call::EffectStart), 0u);
    poll(2, "01 42 00 40 01 00 00 00 00");
    EXPECT_TRUE(effectPlaying(two, GUID_Square));
    EXPECT_TRUE(effectPlaying(one, GUID_Sine));
}

// Two real controllers on one printer port, told apart by their SEL lines
// (pins 3 and 5), beside nothing else.
TEST_F(TwoPortsTest, TwoRealControllersOnOnePrinterPort)
{
    machine().ports.driverInstalled = true;
    machine().ports.wireController(0x378).setButtons(0xEF, 0xFF);
    sim::LptPins secondSelect;
    secondSelect.sel = 5;
    machine().ports.wireController(0x378, secondSelect).setButtons(0xFF, 0xBF);
    storePadType(0, PSX::PSXLPT);
    storePadType(1, PSX::PSXLPT);
    startBoth();
    EXPECT_EQ(poll(1, "01 42 00 00 00"), "FF 41 5A EF FF");
    EXPECT_EQ(poll(2, "01 42 00 00 00"), "FF 41 5A FF BF");
    EXPECT_EQ(read(PADreadPort1).pad.buttons, 0xFFEF);
    EXPECT_EQ(read(PADreadPort2).pad.buttons, 0xBFFF);
}

}  // namespace
