// The neGcon as psx-spx gives it ("Controllers - Racing Controllers"):
// 5A23h, then the digital switches with the pad's unused bits high, the
// steering axis, and the analog I, II and L buttons (00h out, FFh in).
#include "Pad/NeGcon.h"

#include "PadTest.h"

namespace {

using NeGconTest = PadTest<NeGcon>;

TEST_F(NeGconTest, AtRestAnswersTheCentredTwistAndReleasedButtons)
{
    EXPECT_EQ(run(ReadExchange), "FF 23 5A FF FF 80 00 00 00");
    EXPECT_EQ(pad.getComSize(), 9);
}

// Only Start, the D-pad, R (R1), B (Triangle) and A (Circle) show as bits;
// Select, L3, R3, L2, R2, L1, Cross and Square are bits the neGcon keeps
// high (L1, Cross and Square press its analog buttons instead).
TEST_F(NeGconTest, OnlyItsOwnDigitalButtonsShow)
{
    source.buttons1 = 0x00;
    source.buttons2 = 0x00;
    EXPECT_EQ(run(ReadExchange), "FF 23 5A 07 C7 80 FF FF FF");
    source.buttons1 = 0xFF;
    source.buttons2 = 0xFF;
    for (int id : {3, 4, 5, 6, 7})
        source.press(id);
    EXPECT_EQ(run(ReadExchange), "FF 23 5A 07 FF 80 00 00 00");
    source.buttons1 = 0xFF;
    source.press(11);
    EXPECT_EQ(run(ReadExchange), "FF 23 5A FF F7 80 00 00 00");
    source.release(11);
    source.press(12);
    source.press(13);
    EXPECT_EQ(run(ReadExchange), "FF 23 5A FF CF 80 00 00 00");
}

// The twist is the left stick's X; I, II and L are Cross, Square and L1 as
// far as they are pressed. The other sticks do not show.
TEST_F(NeGconTest, TwistAndAnalogButtonsComeFromTheirIdentifiers)
{
    source.setSticks(0x11, 0x22, 0xC4, 0x33);
    source.levels[14] = 0xFF;
    source.levels[15] = 0x40;
    source.levels[10] = 0x9A;
    EXPECT_EQ(run(ReadExchange), "FF 23 5A FF FF C4 FF 40 9A");
    source.setSticks(0x80, 0x80, 0x00, 0x80);
    source.levels = {};
    source.levels.fill(-1);
    source.press(14);
    EXPECT_EQ(run(ReadExchange), "FF 23 5A FF FF 00 FF 00 00");
}

TEST_F(NeGconTest, KnowsOnlyTheReadCommandAndHasNoMotorsOrModes)
{
    source.modeChange = true;
    for (const char* sent : {"01 43 00 01 00 00 00 00 00", "01 45 00 00 00 00 00 00 00", "01 4D 00 00 01 00 00 00 00"}) {
        SCOPED_TRACE(sent);
        EXPECT_EQ(run(sent), "FF 23 FF FF FF FF FF FF FF");
    }
    EXPECT_EQ(run("01 42 00 FF FF 00 00 00 00"), "FF 23 5A FF FF 80 00 00 00");
    EXPECT_TRUE(source.smallVibrations.empty());
    EXPECT_TRUE(source.largeVibrations.empty());
    EXPECT_EQ(source.modeChangeQueries, 0);
}

// What the host's look at a controller the game drives shows.
TEST_F(NeGconTest, ThePeekShowsTheLastPoll)
{
    source.setSticks(0x80, 0x80, 0x20, 0x80);
    source.levels[15] = 0x77;
    run(ReadExchange);
    source.setSticks(0x80, 0x80, 0xF0, 0x80);
    unsigned char answer[9];
    pad.peekRead(answer, 9);
    EXPECT_EQ(hex(Bytes(answer, answer + 9)), "FF 23 5A FF FF 20 00 77 00");
}

}  // namespace
