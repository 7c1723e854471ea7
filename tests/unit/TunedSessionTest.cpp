// A player's tuning stored with the settings and played through the
// plugin's exports, as a host reads and a game exchanges: the NeGcon, the
// starting mode, the stick on the D-pad, turbo, stick keys and response,
// the motors' strength; and stored settings without tuning play as before.
#include "PluginTest.h"

namespace {

constexpr DWORD Trigger = DIJOFS_Z;

class TunedSessionTest : public PluginTest {
protected:
    void start()
    {
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(window), 0);
    }
    static std::string readBytes()
    {
        const HostRecord record = read();
        char text[64];
        std::snprintf(text, sizeof text, "%d %04X %02X %02X %02X %02X", record.pad.controllerType,
                      record.pad.buttons, record.pad.rightStickX, record.pad.rightStickY, record.pad.leftStickX,
                      record.pad.leftStickY);
        return text;
    }

    model::Device& keyboard = attachKeyboard(3);
    model::Device& pad = attachPad(1, true);
};

// The NeGcon: host type 2 with the twist and I, II, L in the stick fields;
// the twist from the pad's stick or the two keys, I from the pad's trigger
// as far as it is pressed, L from a key.
TEST_F(TunedSessionTest, TheNeGconPlaysItsTwistAndAnalogButtons)
{
    storePadType(0, PSX::NeGcon);
    storeBinding(0, PadConfigType::Normal, LeftStickXId, 1, DIJOFS_X);
    storeBinding(0, PadConfigType::Normal, stickKeyId(LeftStickXId, false), 3, DIK_LEFT);
    storeBinding(0, PadConfigType::Normal, stickKeyId(LeftStickXId, true), 3, DIK_RIGHT);
    storeBinding(0, PadConfigType::Normal, 14, 1, Trigger, 1);
    storeBinding(0, PadConfigType::Normal, 10, 3, DIK_A);
    storeBinding(0, PadConfigType::Normal, 3, 3, DIK_RETURN);
    start();
    EXPECT_EQ(readBytes(), "2 FFFF 80 00 00 00");
    EXPECT_EQ(poll(1, "01 42 00 00 00 00 00 00 00"), "FF 23 5A FF FF 80 00 00 00");
    pad.moveAxis(DIJOFS_X, 1.0);
    pad.moveAxis(Trigger, 1.0);
    keyboard.press(DIK_RETURN);
    EXPECT_EQ(poll(1, "01 42 00 00 00 00 00 00 00"), "FF 23 5A F7 FF FF FF 00 00");
    pad.moveAxis(DIJOFS_X, 0.0);
    pad.moveAxis(Trigger, 0.0);
    keyboard.press(DIK_LEFT);
    keyboard.press(DIK_A);
    EXPECT_EQ(poll(1, "01 42 00 00 00 00 00 00 00"), "FF 23 5A F7 FF 00 00 00 FF");
    EXPECT_EQ(readBytes(), "2 FFF7 00 00 00 FF");
}

// A Dualshock that starts in digital mode, as the real one: the left stick
// presses the D-pad, turbo fires Cross every third read (at 20 a second),
// and the mode button acts once held for 50 ms (three reads after the first).
TEST_F(TunedSessionTest, ADigitalDualshockPlaysTheStickOnTheDpadAndTurbo)
{
    storePadType(0, PSX::Dualshock);
    storeBinding(0, PadConfigType::Normal, LeftStickXId, 1, DIJOFS_X);
    storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
    storeBinding(0, PadConfigType::Normal, ModeChangeId, 3, DIK_M);
    storeDword("P1StartMode", 1);
    storeDword("P1StickDPad", 1);
    storeDword("P1TurboButtons", 1u << 14);
    storeDword("P1TurboRate", 20);
    storeDword("P1ModeHold", 50);
    start();
    EXPECT_EQ(readBytes(), "4 FFFF FF FF FF FF");
    pad.moveAxis(DIJOFS_X, -1.0);
    EXPECT_EQ(readBytes(), "4 FF7F FF FF FF FF");
    pad.moveAxis(DIJOFS_X, 0.0);
    keyboard.press(DIK_X);
    std::string turbo;
    for (int i = 0; i < 6; ++i)
        turbo += readBytes() == "4 BFFF FF FF FF FF" ? '1' : '0';
    EXPECT_EQ(turbo, "110110");
    keyboard.release(DIK_X);
    keyboard.press(DIK_M);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readBytes(), "4 FFFF FF FF FF FF") << i;
    EXPECT_EQ(readBytes(), "7 FFFF 80 80 80 80");
}

// The left stick with a dead zone and the right one made of keys, halved.
TEST_F(TunedSessionTest, SticksAnswerWithTheirResponse)
{
    storePadType(0, PSX::Dualshock);
    storeBinding(0, PadConfigType::Normal, LeftStickXId, 1, DIJOFS_X);
    storeBinding(0, PadConfigType::Normal, stickKeyId(RightStickYId, false), 3, DIK_UP);
    storeDword("P1StickLDeadZone", 50);
    storeDword("P1StickRScale", 50);
    start();
    pad.moveAxis(DIJOFS_X, 0.4);
    keyboard.press(DIK_UP);
    EXPECT_EQ(readBytes(), "7 FFFF 80 40 80 80");
    pad.moveAxis(DIJOFS_X, 1.0);
    EXPECT_EQ(readBytes(), "7 FFFF 80 40 FF 80");
}

// The motors' strengths reach the pad's effects: the small motor's made at
// 150 % of its gain, the large one's at half the game's strength.
TEST_F(TunedSessionTest, TheMotorsPlayAtTheirStrengths)
{
    storePadType(0, PSX::Dualshock);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIJOFS_BUTTON(0));
    storeEffects(0, 1, GUID_Sine, GUID_ConstantForce);
    storeDword("P1RumbleSmall", 150);
    storeDword("P1RumbleLarge", 50);
    start();
    for (const char* sent : {"01 43 00 01 00 00 00 00 00", "01 4D 00 00 01 FF FF FF FF", "01 43 00 00 5A 5A 5A 5A 5A",
                             "01 42 00 01 FF 00 00 00 00"})
        poll(1, sent);
    const auto& effects = pad.effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->gain(), 4500u);
    EXPECT_TRUE(effects[0]->playing());
    EXPECT_EQ(effects[1]->gain(), 5000u);
    EXPECT_TRUE(effects[1]->playing());
}

}  // namespace
