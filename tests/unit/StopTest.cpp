// How every host ends a session: pcsxr's calls, one for each port, and the
// single calls of a host that starts one library once. After the host's
// PADclose no device stays acquired, whatever the host reads then; after its
// PADshutdown nothing is left but the controllers' state. A close or
// shutdown repeated does nothing.
#include "DIDeviceXInput.h"
#include "PadTest.h"
#include "PluginTest.h"

#include <vector>

namespace {

class StopTest;

struct HostCase {
    const char* name;
    std::vector<LONG> inits;
    int calls;  // of PADopen, PADclose and PADshutdown each
};

class StopTest : public PluginTest, public ::testing::WithParamInterface<HostCase> {
protected:
    // Port 1 a Dualshock on a force-feedback game controller, a mouse button
    // and a key; port 2 an analog pad on an XInput pad, with an effect for
    // each motor of both.
    void SetUp() override
    {
        PluginTest::SetUp();
        storePadType(0, PSX::Dualshock);
        storeBinding(0, PadConfigType::Normal, 14, 1, DIJOFS_BUTTON(0));
        storeBinding(0, PadConfigType::Normal, 13, 2, DIMOFS_BUTTON0);
        storeBinding(0, PadConfigType::Normal, 12, 3, DIK_X);
        storeEffects(0, 1, GUID_Sine, GUID_ConstantForce);
        storePadType(1, PSX::AnalogPad);
        storeBinding(1, PadConfigType::Normal, 14, DIDeviceXInput::slotGuid(0), DIJOFS_BUTTON(0));
        storeEffects(1, DIDeviceXInput::slotGuid(0), GUID_Sine, GUID_Sine);
    }

    void start()
    {
        for (LONG port : GetParam().inits)
            ASSERT_EQ(PADinit(port), 0);
        open(window);
    }
    void open(HWND on)
    {
        for (int n = 0; n < GetParam().calls; ++n)
            ASSERT_EQ(PADopen(on), 0);
    }
    void close()
    {
        for (int n = 0; n < GetParam().calls; ++n)
            ASSERT_EQ(PADclose(), 0);
    }
    void shutdown()
    {
        for (int n = 0; n < GetParam().calls; ++n)
            ASSERT_EQ(PADshutdown(), 0);
    }

    bool bothPortsStarted() const { return GetParam().inits.size() == 2; }

    // The host reads; the game reads too, with the small motor of each
    // started port running.
    void play()
    {
        read(PADreadPort1);
        read(PADreadPort2);
        poll(1, "01 42 00 40 01 00 00 00 00");
        if (bothPortsStarted())
            poll(2, "01 42 00 40 01 00 00 00 00");
    }

    // Nothing is acquired, nothing rumbles, and what the host or the game
    // reads now takes nothing again.
    void expectEveryDeviceLetGo()
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt == 0 ? "at the close" : "after reads");
            EXPECT_FALSE(gameController.acquired());
            EXPECT_FALSE(mouse.acquired());
            EXPECT_FALSE(keyboard.acquired());
            EXPECT_FALSE(effectPlaying(gameController, GUID_Sine));
            EXPECT_EQ(xinputPad.vibration().wRightMotorSpeed, 0);
            play();
        }
    }

    void expectNothingLeft()
    {
        EXPECT_EQ(machine().input.liveObjects(), 0);
        EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 0u);
        EXPECT_EQ(manager().configuration(), nullptr);
        for (int port : {0, 1})
            EXPECT_EQ(manager().device(port), nullptr) << port;
        expectNothingAnswers(read(PADreadPort1));
        expectNothingAnswers(read(PADreadPort2));
        EXPECT_EQ(poll(1, ReadExchange), "FF FF FF FF FF FF FF FF FF");
    }

    model::Device& gameController = attachPad(1, true);
    model::Device& mouse = attachMouse(2);
    model::Device& keyboard = attachKeyboard(3);
    sim::XInputPad& xinputPad = machine().xinput.connect(0);
    HWND secondWindow = machine().desktop.createWindow("emulator, continued");
};

TEST_P(StopTest, TheHostsCloseLetsEveryDeviceGoAndItsShutdownLeavesOnlyTheControllers)
{
    start();
    play();
    EXPECT_TRUE(gameController.acquired());
    EXPECT_TRUE(effectPlaying(gameController, GUID_Sine));
    EXPECT_EQ(xinputPad.vibration().wRightMotorSpeed != 0, bothPortsStarted());

    // A pause, on a window made anew.
    close();
    expectEveryDeviceLetGo();
    machine().desktop.setForeground(secondWindow);
    open(secondWindow);
    play();
    EXPECT_TRUE(gameController.acquired());
    EXPECT_TRUE(mouse.acquired());

    close();
    expectEveryDeviceLetGo();
    const PSXPad* kept = manager().pad(0);
    shutdown();
    expectNothingLeft();
    EXPECT_EQ(manager().pad(0), kept) << "the controller's state";
}

TEST_P(StopTest, ACloseOrShutdownRepeatedDoesNothing)
{
    start();
    play();
    close();
    EXPECT_EQ(PADclose(), 0);
    expectEveryDeviceLetGo();
    EXPECT_EQ(read(PADreadPort1).pad.controllerType, 7);
    open(window);
    EXPECT_EQ(poll(1, ReadExchange), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_TRUE(gameController.acquired());

    close();
    shutdown();
    const PSXPad* kept = manager().pad(0);
    EXPECT_EQ(PADshutdown(), 0);
    EXPECT_EQ(PADclose(), 0);
    expectNothingLeft();
    EXPECT_EQ(manager().pad(0), kept);

    start();
    EXPECT_EQ(manager().pad(0), kept);
    EXPECT_EQ(poll(1, ReadExchange), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_TRUE(gameController.acquired());
}

INSTANTIATE_TEST_SUITE_P(Hosts, StopTest,
                         ::testing::Values(HostCase{"PcsxrCallsForEachPort", {1, 2}, 2},
                                           HostCase{"SingleCallsForBothPorts", {1, 2}, 1},
                                           HostCase{"SingleCallsForOnePort", {1}, 1}),
                         CaseName());

}  // namespace
