// The game's own exchange through PADstartPoll and PADpoll, as hosts that
// pass it on drive it: every byte the game sends reaches the port's
// controller, and its answers go back byte for byte.
#include "PadTest.h"
#include "PluginTest.h"

namespace {

using namespace GameCommand;

class RawExchangeTest : public PluginTest {
protected:
    // Kind and a keyboard with Cross on X for port 0; a force-feedback
    // gamepad with its mode-change button and left stick bound, and effects
    // for both motors.
    model::Device& plant(PSX::PadType kind)
    {
        storePadType(0, kind);
        storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
        storeBinding(0, PadConfigType::Normal, ModeChangeId, 1, DIJOFS_BUTTON(2));
        storeBinding(0, PadConfigType::Normal, LeftStickXId, 1, DIJOFS_X);
        storeEffects(0, 1, GUID_Sine, GUID_ConstantForce);
        return pad;
    }


    // A Dualshock whose motors the game mapped and runs.
    void startWithBothMotorsRunning()
    {
        plant(PSX::Dualshock);
        startPort(0);
        for (const char* sent : {EnterConfiguration, MapBothMotors, LeaveConfiguration, ReadWithMotors})
            poll(1, sent);
    }

    // The two effects of the last start: the small motor's, then the large one's.
    const model::Effect& smallEffect() const { return liveEffect(0); }
    const model::Effect& largeEffect() const { return liveEffect(1); }
    const model::Effect& liveEffect(size_t n) const
    {
        static const model::Effect none;
        for (const auto& effect : pad.effects()) {
            if (!effect->released && n-- == 0)
                return *effect;
        }
        ADD_FAILURE() << "no such effect";
        return none;
    }

    model::Device& keyboard = attachKeyboard(3);
    model::Device& pad = attachPad(1, true);
};

struct KindCase {
    const char* name;
    PSX::PadType kind;
    const char* sent;
    const char* answered;  // with Cross held and the left stick full left
};

class EveryKindTest : public RawExchangeTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKindTest, AnswersTheGamesReadByteForByte)
{
    plant(GetParam().kind);
    startPort(0);
    keyboard.press(DIK_X);
    pad.moveAxis(DIJOFS_X, -1.0);
    EXPECT_EQ(poll(1, GetParam().sent), GetParam().answered);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKindTest,
    ::testing::Values(KindCase{"DigitalPad", PSX::DigitalPad, "01 42 00 00 00", "FF 41 5A FF BF"},
                      KindCase{"AnalogJoystick", PSX::AnalogJoystick, ReadExchange, "FF 53 5A FF BF 80 80 00 80"},
                      KindCase{"AnalogPad", PSX::AnalogPad, ReadExchange, "FF 73 5A FF BF 80 80 00 80"},
                      KindCase{"Dualshock", PSX::Dualshock, ReadExchange, "FF 73 5A FF BF 80 80 00 80"},
                      // Past the kind's exchange nothing answers.
                      KindCase{"DigitalPadPastItsExchange", PSX::DigitalPad, ReadExchange, "FF 41 5A FF BF FF FF FF FF"}),
    CaseName());

TEST_F(RawExchangeTest, MouseAnswersItsMotion)
{
    model::Device& mouse = attachMouse(2);
    storePadType(0, PSX::Mouse);
    storeBinding(0, PadConfigType::Mouse, 11, 2, DIMOFS_BUTTON0);
    storeBinding(0, PadConfigType::Mouse, RightStickXId, 2, DIMOFS_X);
    storeBinding(0, PadConfigType::Mouse, RightStickYId, 2, DIMOFS_Y);
    startPort(0);
    EXPECT_EQ(poll(1, "01 42 00 00 00 00 00"), "FF 12 5A FF FC 00 00");
    mouse.moveMouse(-15, 7);
    mouse.press(DIMOFS_BUTTON0);
    EXPECT_EQ(poll(1, "01 42 00 00 00 00 00"), "FF 12 5A FF F4 E2 0E");
}

TEST_F(RawExchangeTest, GameLocksTheDualshockInAnalogModeAndRunsBothMotors)
{
    plant(PSX::Dualshock);
    startPort(0);
    EXPECT_EQ(poll(1, EnterConfiguration), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(poll(1, AnalogLocked), "FF F3 5A 00 00 00 00 00 00");
    EXPECT_EQ(poll(1, MapBothMotors), "FF F3 5A FF FF FF FF FF FF");
    EXPECT_EQ(poll(1, LeaveConfiguration), "FF F3 5A 00 00 00 00 00 00");
    EXPECT_FALSE(smallEffect().playing());
    EXPECT_FALSE(largeEffect().playing());

    EXPECT_EQ(poll(1, ReadWithMotors), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_TRUE(smallEffect().playing());
    EXPECT_EQ(smallEffect().type, GUID_Sine);
    EXPECT_TRUE(largeEffect().playing());
    EXPECT_EQ(largeEffect().gain(), 5019u);
    EXPECT_EQ(poll(1, ReadExchange), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_FALSE(smallEffect().playing());
    EXPECT_FALSE(largeEffect().playing());

    // Locked: the mode-change button no longer switches to digital mode.
    pad.press(DIJOFS_BUTTON(2));
    EXPECT_EQ(poll(1, ReadExchange), "FF 73 5A FF FF 80 80 80 80");
}

// A host that starts port 1 only serves its controller to both read
// functions, but the game finds nothing in port 2: no second controller, and
// nothing there that could stop port 1's motors.
TEST_F(RawExchangeTest, APortTheHostDidNotStartIsEmptyForTheGame)
{
    startWithBothMotorsRunning();
    ASSERT_TRUE(smallEffect().playing());

    for (const char* sent : {ReadExchange, EnterConfiguration, QueryModel})
        EXPECT_EQ(poll(2, sent), "FF FF FF FF FF FF FF FF FF") << sent;
    EXPECT_TRUE(smallEffect().playing());
    EXPECT_TRUE(largeEffect().playing());
    EXPECT_EQ(read(PADreadPort2).pad.controllerType, 7);
    EXPECT_EQ(poll(1, ReadWithMotors), "FF 73 5A FF FF 80 80 80 80");
}

// Once the game talks to the controller itself, the host's reads show the
// controller without sending it anything: the motors the game runs keep
// running, and its configuration mode goes on undisturbed.
TEST_F(RawExchangeTest, HostReadsBetweenTheGamesExchangesOnlyLook)
{
    startWithBothMotorsRunning();
    keyboard.press(DIK_X);
    poll(1, ReadWithMotors);

    const HostRecord record = read(PADreadPort1);
    EXPECT_EQ(record.pad.controllerType, 7);
    EXPECT_EQ(record.pad.buttons, 0xBFFF);
    EXPECT_EQ(sticks(record), (FieldBytes{0x80, 0x80, 0x80, 0x80}));
    read(PADreadPort2);
    EXPECT_TRUE(smallEffect().playing());
    EXPECT_TRUE(largeEffect().playing());

    poll(1, EnterConfiguration);
    EXPECT_EQ(read(PADreadPort1).pad.controllerType, 7);
    EXPECT_EQ(poll(1, "01 45 00 00 00 00 00 00 00"), "FF F3 5A 01 02 01 02 01 00");
    EXPECT_EQ(poll(1, "01 42 00 01 80 00 00 00 00"), "FF F3 5A FF BF 80 80 80 80");
    EXPECT_TRUE(smallEffect().playing());
}

// Nor does a host's read take the mouse's motion from the game: it shows
// what the game's last exchange saw.
TEST_F(RawExchangeTest, HostReadsOfAMouseTheGameReadsTakeNoMotion)
{
    model::Device& mouse = attachMouse(2);
    storePadType(0, PSX::Mouse);
    storeBinding(0, PadConfigType::Mouse, RightStickXId, 2, DIMOFS_X);
    storeBinding(0, PadConfigType::Mouse, RightStickYId, 2, DIMOFS_Y);
    startPort(0);
    poll(1, "01 42 00 00 00 00 00");
    mouse.moveMouse(5, 6);
    EXPECT_EQ(poll(1, "01 42 00 00 00 00 00"), "FF 12 5A FF FC 0A 0C");
    mouse.moveMouse(-15, 7);
    const HostRecord record = read(PADreadPort1);
    EXPECT_EQ(record.pad.controllerType, 1);
    EXPECT_EQ(sticksAndMotion(record), (FieldBytes{0x0A, 0x0C, 0xFF, 0xFF, 0x0A, 0x0C}));
    // As the game sees it without the host's read: X turned back, Y went on.
    EXPECT_EQ(poll(1, "01 42 00 00 00 00 00"), "FF 12 5A FF FC F1 14");
}

TEST_F(RawExchangeTest, AnalogPadRunsItsSmallMotorFromTheGamesBytes)
{
    plant(PSX::AnalogPad);
    startPort(0);
    EXPECT_EQ(poll(1, "01 42 00 40 01 00 00 00 00"), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_TRUE(smallEffect().playing());
    poll(1, ReadExchange);
    EXPECT_FALSE(smallEffect().playing());
    EXPECT_EQ(pad.calls(model::Call::EffectSetParameters), 0u);
}

// A real Dualshock on the parallel port gets the game's bytes and is
// switched to analog mode by them.
TEST_F(RawExchangeTest, ParallelPortControllerIsDrivenByTheGame)
{
    machine().ports.driverInstalled = true;
    sim::PSXController& controller =
        machine().ports.wireController(0x378, sim::LptPins(), sim::PSXController::Model::Dualshock);
    storePadType(0, PSX::PSXLPT);
    storeDword("P1PSXLPTWait", 0);
    startPort(0);
    controller.setButtons(0xFF, 0xBF);
    EXPECT_EQ(poll(1, "01 42 00 00 00"), "FF 41 5A FF BF");
    EXPECT_EQ(controller.receivedCount(), 5);
    EXPECT_EQ(poll(1, EnterConfiguration), "FF 41 5A FF BF FF FF FF FF");
    EXPECT_EQ(poll(1, AnalogLocked), "FF F3 5A 00 00 00 00 00 00");
    EXPECT_EQ(controller.received(3), 0x01);
    EXPECT_EQ(controller.received(4), 0x03);
    EXPECT_EQ(poll(1, LeaveConfiguration), "FF F3 5A 00 00 00 00 00 00");
    EXPECT_EQ(poll(1, ReadExchange), "FF 73 5A FF BF 80 80 80 80");
    controller.pressAnalogButton();
    EXPECT_EQ(controller.id(), sim::PSXController::AnalogId);
}

TEST_F(RawExchangeTest, PortsOutsideTheHostsTwoAndClosedPortsAnswerNothing)
{
    plant(PSX::Dualshock);
    EXPECT_EQ(poll(1, ReadExchange), "FF FF FF FF FF FF FF FF FF");
    startPort(0);
    for (int port : {0, 3, -1})
        EXPECT_EQ(poll(port, ReadExchange), "FF FF FF FF FF FF FF FF FF") << port;
    // Any number of bytes: past the longest exchange nothing answers.
    EXPECT_EQ(poll(1, "01 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
              "FF 73 5A FF FF 80 80 80 80 FF FF FF FF FF FF FF FF FF FF FF");
    PADclose();
    PADshutdown();
    EXPECT_EQ(poll(1, ReadExchange), "FF FF FF FF FF FF FF FF FF");
}

}  // namespace
