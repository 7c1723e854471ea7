// A port's emulated controller lives like one plugged into a console that
// runs: what the game set on it stays through the host's pause, a shutdown
// and start at a pause, new settings and the other port's start, as long as
// the port's kind stays the same. The motors stop with the close and play
// again at the game's next motor bytes.
#include "PadTest.h"
#include "PluginTest.h"
#include "resources/resource.h"

namespace {

using namespace GameCommand;

constexpr const char* AtRest = "FF 73 5A FF FF 80 80 80 80";

// The first `count` answer bytes of an exchange, as hex text.
std::string first(const std::string& answers, size_t count) { return answers.substr(0, count * 3 - 1); }

class ControllerLifetimeTest : public PluginTest {
public:
    // Port 1 a Dualshock on a force-feedback pad (Cross, the mode-change
    // button, an effect for each motor), port 2 a digital pad on the keyboard.
    void SetUp() override
    {
        PluginTest::SetUp();
        storePadType(0, PSX::Dualshock);
        storePadType(1, PSX::DigitalPad);
        storeBinding(0, PadConfigType::Normal, 14, 1, DIJOFS_BUTTON(0));
        storeBinding(0, PadConfigType::Normal, ModeChangeId, 1, DIJOFS_BUTTON(2));
        storeEffects(0, 1, GUID_Sine, GUID_ConstantForce);
        storeBinding(1, PadConfigType::Normal, 13, 3, DIK_C);
    }

    // pcsxr's calls, with one library for both ports.
    void openBoth(HWND on)
    {
        machine().desktop.setForeground(on);
        ASSERT_EQ(PADopen(on), 0);
        ASSERT_EQ(PADopen(on), 0);
    }
    void closeBoth()
    {
        ASSERT_EQ(PADclose(), 0);
        ASSERT_EQ(PADclose(), 0);
    }
    void shutDownBoth()
    {
        ASSERT_EQ(PADshutdown(), 0);
        ASSERT_EQ(PADshutdown(), 0);
    }

    // What a game sets once at boot: analog mode locked, both motors mapped;
    // then it runs them.
    void lockAnalogAndRunBothMotors()
    {
        EXPECT_EQ(first(poll(1, EnterConfiguration), 2), "FF 73");
        EXPECT_EQ(first(poll(1, AnalogLocked), 2), "FF F3");
        EXPECT_EQ(first(poll(1, MapBothMotors), 2), "FF F3");
        EXPECT_EQ(first(poll(1, LeaveConfiguration), 2), "FF F3");
        EXPECT_EQ(poll(1, ReadWithMotors), AtRest);
        EXPECT_TRUE(motorsPlay(true, true));
    }

    bool motorsPlay(bool small, bool large) const
    {
        return effectPlaying(pad, GUID_Sine) == small && effectPlaying(pad, GUID_ConstantForce) == large;
    }

    // The motors wait for the game's next bytes, which play both as mapped;
    // the mode-change button leaves the locked analog mode alone.
    void expectLockedAnalogWithBothMotorsMapped()
    {
        EXPECT_TRUE(motorsPlay(false, false)) << "before the game's next motor bytes";
        EXPECT_EQ(poll(1, ReadWithMotors), AtRest);
        EXPECT_TRUE(motorsPlay(true, true));
        pad.press(DIJOFS_BUTTON(2));
        EXPECT_EQ(poll(1, ReadExchange), AtRest);
        pad.release(DIJOFS_BUTTON(2));
        EXPECT_EQ(poll(1, ReadExchange), AtRest);
        EXPECT_TRUE(motorsPlay(false, false));
    }

    // --- the starts and restarts of the hosts ---
    void startBothPorts() { startBoth(); }
    void startTheFirstPort() { startPort(0); }
    // Escape, then Continue: pcsxr makes its game window anew.
    void pauseAsPcsxr()
    {
        closeBoth();
        EXPECT_TRUE(motorsPlay(false, false)) << "stopped by the close";
        EXPECT_FALSE(pad.connection()->acquired);
        openBoth(secondWindow);
    }
    void pauseWithOneCloseAndOpen()
    {
        ASSERT_EQ(PADclose(), 0);
        EXPECT_TRUE(motorsPlay(false, false)) << "stopped by the close";
        ASSERT_EQ(PADopen(window), 0);
    }
    void shutDownAndStartAtAPause()
    {
        closeBoth();
        shutDownBoth();
        machine().desktop.setForeground(secondWindow);
        startBoth(secondWindow);
    }
    // Circle on the pad's second button, read from the next open on.
    void newSettingsInTheStore()
    {
        closeBoth();
        storeBinding(0, PadConfigType::Normal, 13, 1, DIJOFS_BUTTON(1));
        openBoth(window);
        pad.press(DIJOFS_BUTTON(1));
        EXPECT_EQ(poll(1, ReadExchange), "FF 73 5A FF DF 80 80 80 80");
        pad.release(DIJOFS_BUTTON(1));
    }
    void newSettingsWhileOpen()
    {
        storeBinding(0, PadConfigType::Normal, 13, 1, DIJOFS_BUTTON(1));
        ASSERT_EQ(PADinit(1), 0);
        openBoth(window);
    }
    void newSettingsFromTheDialog()
    {
        closeBoth();
        machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.click(IDC_BUTTON_OK); });
        ASSERT_EQ(PADconfigure(), 0);
        openBoth(window);
    }
    void startTheSecondPort() { startPort(1); }

protected:
    model::Device& pad = attachPad(1, true);
    model::Device& keyboard = attachKeyboard(3);
    HWND secondWindow = machine().desktop.createWindow("emulator, continued");
};

struct RestartCase {
    const char* name;
    void (ControllerLifetimeTest::*start)();
    void (ControllerLifetimeTest::*restart)();
};

class RestartTest : public ControllerLifetimeTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, KeepsWhatTheGameSetOnTheController)
{
    (this->*GetParam().start)();
    lockAnalogAndRunBothMotors();
    (this->*GetParam().restart)();
    expectLockedAnalogWithBothMotorsMapped();
    keyboard.press(DIK_C);
    EXPECT_EQ(poll(2, "01 42 00 00 00"), "FF 41 5A FF DF");
}

using T = ControllerLifetimeTest;
INSTANTIATE_TEST_SUITE_P(
    Hosts, RestartTest,
    ::testing::Values(RestartCase{"PcsxrsPause", &T::startBothPorts, &T::pauseAsPcsxr},
                      RestartCase{"OneCloseAndOpen", &T::startBothPorts, &T::pauseWithOneCloseAndOpen},
                      RestartCase{"ShutdownAndStartAtAPause", &T::startBothPorts, &T::shutDownAndStartAtAPause},
                      RestartCase{"NewSettingsInTheStore", &T::startBothPorts, &T::newSettingsInTheStore},
                      RestartCase{"NewSettingsWhileOpen", &T::startBothPorts, &T::newSettingsWhileOpen},
                      RestartCase{"NewSettingsFromTheDialog", &T::startBothPorts, &T::newSettingsFromTheDialog},
                      RestartCase{"TheSecondPortsStart", &T::startTheFirstPort, &T::startTheSecondPort}),
    CaseName());

// The configuration mode stays too: the game left it in the middle of its
// configuration.
TEST_F(ControllerLifetimeTest, ConfigurationModeLastsThroughAPause)
{
    startBoth();
    poll(1, EnterConfiguration);
    closeBoth();
    openBoth(secondWindow);
    EXPECT_EQ(first(poll(1, QueryModel), 2), "FF F3");
    EXPECT_EQ(first(poll(1, LeaveConfiguration), 2), "FF F3");
    EXPECT_EQ(poll(1, ReadExchange), AtRest);
}

// Another kind stored for the port starts that kind fresh, and the
// Dualshock, stored again, starts fresh as well: unlocked, no motor mapped.
TEST_F(ControllerLifetimeTest, AnotherKindStartsFresh)
{
    startBoth();
    lockAnalogAndRunBothMotors();
    closeBoth();
    storePadType(0, PSX::AnalogPad);
    openBoth(window);
    EXPECT_EQ(poll(1, ReadExchange), AtRest);
    closeBoth();
    storePadType(0, PSX::Dualshock);
    openBoth(window);
    EXPECT_EQ(poll(1, ReadWithMotors), AtRest);
    EXPECT_TRUE(motorsPlay(false, false)) << "no motor mapped";
    pad.press(DIJOFS_BUTTON(2));
    EXPECT_EQ(first(poll(1, ReadExchange), 2), "FF 41");
}

// A host that only reads (PADreadPort1) and starts once a game: the mode the
// player chose stays through a pause; the next game starts the controller
// as new, as such a host has always found it.
TEST_F(ControllerLifetimeTest, ForAHostThatOnlyReadsTheNextGameStartsAFreshController)
{
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    pressAndRelease(pad, DIJOFS_BUTTON(2));
    EXPECT_EQ(read().pad.controllerType, 4);
    ASSERT_EQ(PADclose(), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read().pad.controllerType, 4);
    ASSERT_EQ(PADclose(), 0);
    ASSERT_EQ(PADshutdown(), 0);

    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read().pad.controllerType, 7);
}

// The controller the game set up lives through a shutdown and start; until
// the game's exchange takes it up again the host's reads drive it.
TEST_F(ControllerLifetimeTest, AfterAShutdownTheHostsReadsDriveTheKeptControllerUntilTheGameIsBack)
{
    startBoth();
    lockAnalogAndRunBothMotors();
    closeBoth();
    shutDownBoth();
    startBoth();
    pad.press(DIJOFS_BUTTON(0));
    const HostRecord record = read();
    EXPECT_EQ(record.pad.controllerType, 7);
    EXPECT_EQ(record.pad.buttons, 0xFFFF & ~(1u << 14));
    pad.release(DIJOFS_BUTTON(0));
    poll(1, ReadExchange);
    expectLockedAnalogWithBothMotorsMapped();
}

// The controllers are all that stays from one start to the next: the last
// shutdown lets go of every device.
TEST_F(ControllerLifetimeTest, OnlyTheControllersOutliveTheShutdown)
{
    startBoth();
    lockAnalogAndRunBothMotors();
    closeBoth();
    shutDownBoth();
    EXPECT_EQ(machine().input.liveObjects(), 0);
    EXPECT_NE(manager().pad(0), nullptr);
    EXPECT_EQ(manager().device(0), nullptr);
    expectNothingAnswers(read(PADreadPort1));
    EXPECT_EQ(poll(1, ReadExchange), "FF FF FF FF FF FF FF FF FF");
}

}  // namespace
