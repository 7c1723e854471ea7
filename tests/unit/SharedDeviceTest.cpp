// A device that both ports bind: it is read once a round of the game's
// exchanges, and every port gets all of its input: each port's mouse motion
// is everything since that port's last read, and keys, buttons, axes and
// hats read the same on both ports in one round.
#include "PadTest.h"
#include "PluginTest.h"

#include <string>
#include <vector>

namespace {

constexpr const char* MouseRead = "01 42 00 00 00 00 00";
constexpr const char* PadRead = "01 42 00 00 00";

class SharedDeviceTest : public PluginTest {
protected:
    // Port 1 a PlayStation mouse on the mouse's motion.
    void bindMouseMotion(int port)
    {
        storePadType(port, PSX::Mouse);
        storeBinding(port, PadConfigType::Mouse, RightStickXId, 2, DIMOFS_X);
        storeBinding(port, PadConfigType::Mouse, RightStickYId, 2, DIMOFS_Y);
    }

    // The motion bytes a PlayStation mouse answers, as "X Y".
    static std::string motionOf(const std::string& answer) { return answer.substr(15); }

    model::Device& mouse = attachMouse(2);
};

struct MotionCase {
    const char* name;
    bool secondPortBindsTheMouse;
    bool secondPortFirst;
};

class MouseMotionTest : public SharedDeviceTest, public ::testing::WithParamInterface<MotionCase> {};

// Each round the mouse moves 10 right and 10 down, then the game reads both
// ports; a movement grows from read to read. Port 1 reads the same whether
// port 2 binds a button of the mouse or not, and whichever port the game
// reads first.
TEST_P(MouseMotionTest, APortReadsTheWholeMotionWhateverTheOtherReads)
{
    bindMouseMotion(0);
    storePadType(1, PSX::DigitalPad);
    if (GetParam().secondPortBindsTheMouse)
        storeBinding(1, PadConfigType::Normal, 13, 2, DIMOFS_BUTTON0);
    startBoth();
    std::vector<std::string> motions;
    for (int round = 0; round < 4; ++round) {
        if (round > 0)
            mouse.moveMouse(10, 10);
        if (GetParam().secondPortFirst)
            poll(2, PadRead);
        motions.push_back(motionOf(poll(1, MouseRead)));
        if (!GetParam().secondPortFirst)
            poll(2, PadRead);
    }
    EXPECT_EQ(motions, (std::vector<std::string>{"00 00", "14 14", "1E 1E", "28 28"}));
}

INSTANTIATE_TEST_SUITE_P(Ports, MouseMotionTest,
                         ::testing::Values(MotionCase{"Alone", false, false},
                                           MotionCase{"SharedReadFirst", true, false},
                                           MotionCase{"SharedReadSecond", true, true}),
                         CaseName());

// A port the game reads less often gets, at its read, all the motion since
// its last one: as much as it gets when it alone reads the mouse.
TEST_F(SharedDeviceTest, APortReadLessOftenGetsTheMotionSinceItsLastRead)
{
    bindMouseMotion(0);
    bindMouseMotion(1);
    startBoth();
    poll(1, MouseRead);
    poll(2, MouseRead);
    mouse.moveMouse(10, -10);
    EXPECT_EQ(motionOf(poll(1, MouseRead)), "14 EC");
    mouse.moveMouse(10, -10);
    EXPECT_EQ(motionOf(poll(1, MouseRead)), "1E E2");
    EXPECT_EQ(motionOf(poll(2, MouseRead)), "28 D8");
    EXPECT_EQ(motionOf(poll(2, MouseRead)), "00 00");
    PADclose();
    PADclose();
    PADshutdown();
    PADshutdown();

    storePadType(0, PSX::DigitalPad);
    startBoth();
    poll(2, MouseRead);
    mouse.moveMouse(20, -20);
    EXPECT_EQ(motionOf(poll(2, MouseRead)), "28 D8") << "port 2 alone";
}

// A pad, a hat, an axis and a key bound on both ports: one state read a
// round, whose state both ports read, what changed meanwhile in the next.
TEST_F(SharedDeviceTest, ButtonsAxesHatsAndKeysReadTheSameOnBothPortsInARound)
{
    model::Device& pad = attachPad(1);
    model::Device& keyboard = attachKeyboard(3);
    for (int port : {0, 1}) {
        storePadType(port, PSX::AnalogJoystick);
        storeBinding(port, PadConfigType::Normal, 14, 1, DIJOFS_BUTTON(0));
        storeBinding(port, PadConfigType::Normal, 4, 1, DIJOFS_POV(0), 0);
        storeBinding(port, PadConfigType::Normal, LeftStickXId, 1, DIJOFS_X);
        storeBinding(port, PadConfigType::Normal, 13, 3, DIK_C);
    }
    startBoth();
    constexpr const char* Held = "FF 53 5A EF 9F 80 80 00 80";
    constexpr const char* Released = "FF 53 5A FF FF 80 80 80 80";
    EXPECT_EQ(poll(1, ReadExchange), Released);
    EXPECT_EQ(poll(2, ReadExchange), Released);
    const unsigned reads = pad.calls(model::Call::GetDeviceState);
    const unsigned keyReads = keyboard.calls(model::Call::GetDeviceState);

    const auto holdAll = [&] {
        pad.press(DIJOFS_BUTTON(0));
        pad.setPov(0, 0);
        pad.moveAxis(DIJOFS_X, -1.0);
        keyboard.press(DIK_C);
    };
    EXPECT_EQ(poll(1, ReadExchange), Released);
    holdAll();
    EXPECT_EQ(poll(2, ReadExchange), Released) << "the round's state";
    EXPECT_EQ(poll(1, ReadExchange), Held);
    EXPECT_EQ(poll(2, ReadExchange), Held);
    EXPECT_EQ(pad.calls(model::Call::GetDeviceState), reads + 2);
    EXPECT_EQ(keyboard.calls(model::Call::GetDeviceState), keyReads + 2);

    // A port read again begins the next round.
    EXPECT_EQ(poll(1, ReadExchange), Held);
    EXPECT_EQ(pad.calls(model::Call::GetDeviceState), reads + 3);
}

}  // namespace
