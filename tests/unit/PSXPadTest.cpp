#include "Debug.h"
#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/PSXMouse.h"
#include "Pad/PSXPad.h"

#include "PadTest.h"

#include <climits>

namespace {

using ::operator<<;

// A base controller whose exchange length a test chooses and whose received
// bytes it can read.
class ProbePad : public PSXPad {
public:
    ProbePad() : PSXPad(0x41) {}

    int getComSize() override { return size; }
    std::string received() const { return hex(Bytes(recvData, recvData + BufferSize)); }

    int size = BufferSize;
};

class PSXPadTest : public PadTest<ProbePad> {
protected:
    PSXPadTest()
    {
        source.buttons1 = 0x12;
        source.buttons2 = 0x34;
        source.setSticks(0x01, 0x02, 0x03, 0x04);
    }
};

TEST_F(PSXPadTest, FreshControllerAnswersReadyAtPositionTwoAndIdleBytesElsewhere)
{
    Bytes answers;
    for (int i = 2; i < 16; ++i)
        answers.push_back(pad.com(i, 0x00));
    EXPECT_EQ(hex(answers), "5A FF FF FF FF FF FF FF FF FF FF FF FF FF");
    EXPECT_EQ(source.polls, 0);
}

TEST_F(PSXPadTest, PositionOneSamplesAllInputForTheLaterPositions)
{
    EXPECT_EQ(run("01 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
              "FF 41 5A 12 34 01 02 03 04 FF FF FF FF FF FF FF");
    EXPECT_EQ(source.polls, 1);
}

TEST_F(PSXPadTest, LaterPositionsReplayTheSampleEvenWhenTheInputMovesOn)
{
    run("01 42");
    source.buttons1 = 0xFF;
    source.setSticks(0x80, 0x80, 0x80, 0x80);
    EXPECT_EQ(hex({pad.com(2, 0x00), pad.com(3, 0x00), pad.com(5, 0x00)}), "5A 12 01");
}

TEST_F(PSXPadTest, WrongAddressByteIsAnsweredNormally)
{
    EXPECT_EQ(run("00 42 00 00 00 00 00 00 00"), "FF 41 5A 12 34 01 02 03 04");
    EXPECT_EQ(source.polls, 1);
}

// A controller that knows only the read command acknowledges no byte after
// the identification of any other: the later positions answer 0xFF and
// store nothing, until the next exchange.
TEST_F(PSXPadTest, OtherCommandsGetTheIdentificationByteAndNoMore)
{
    for (const char* sent : {"01 00 00 00 00 00 00 00 00", "01 43 00 01 00 00 00 00 00", "01 FF 77 77 77 77 77 77 77"}) {
        SCOPED_TRACE(sent);
        EXPECT_EQ(run(sent), "FF 41 FF FF FF FF FF FF FF");
    }
    EXPECT_EQ(pad.received(), "01 FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(run("01 42 00 00 00 00 00 00 00"), "FF 41 5A 12 34 01 02 03 04");
    EXPECT_EQ(source.polls, 4);
}

TEST_F(PSXPadTest, ReceivedBytesStayUntilTheSamePositionIsSentAgain)
{
    run("A0 42 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF");
    run("01 42 00 00 00 00 00 00 00");
    EXPECT_EQ(pad.received(), "01 42 00 00 00 00 00 00 00 A9 AA AB AC AD AE AF");
}

TEST_F(PSXPadTest, PositionsOutsideTheExchangeAnswerIdleAndStoreNothing)
{
    pad.size = 9;
    for (int position : {9, 15, 16, 1000, -1, -16, INT_MIN}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(pad.com(position, 0x77), 0xFF);
    }
    EXPECT_EQ(pad.received(), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(run("01 42 00 00 00 00 00 00 00 00"), "FF 41 5A 12 34 01 02 03 04 FF");
}

TEST_F(PSXPadTest, DispatchReachesTheKindsOverride)
{
    struct MarkedPad : ProbePad {
        unsigned char com3(unsigned char) override { return 0x33; }
    } marked;
    marked.setDevice(&source);
    EXPECT_EQ(runExchange(marked, "01 42 00 00 00"), "FF 41 5A 33 34");
}

TEST_F(PSXPadTest, InitSucceeds) { EXPECT_TRUE(pad.init()); }

TEST_F(PSXPadTest, ProtocolFaultsAreLoggedWithDiagnosticsOn)
{
    Debug log(3);
    debugLog = &log;
    log.openFile();
    pad.com(0, 0x00);
    pad.com(1, 0x00);
    pad.com(16, 0x00);
    log.closeFile();
    debugLog = nullptr;
    EXPECT_EQ(machine().kernel.fileText("debuglog.txt"),
              " PSXPad::com0() data is not 0x01.  PSXPad::com1() data Error. PSXPad::com() i is over error. ");
}

struct ExchangeLength {
    const char* name;
    PadKind kind;
    int size;
};

using ExchangeLengthTest = PadKindTest<ExchangeLength>;

TEST_P(ExchangeLengthTest, EveryPositionFromTheLengthOnAnswersIdle)
{
    source.buttons1 = source.buttons2 = 0x00;
    source.setSticks(0x00, 0x00, 0x00, 0x00);
    EXPECT_EQ(pad->getComSize(), GetParam().size);
    const Bytes answers = runExchange(*pad, bytes("01 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    for (int i = GetParam().size; i < 16; ++i)
        EXPECT_EQ(answers[i], 0xFF) << "position " << i;
    EXPECT_EQ(pad->com(-1, 0x01), 0xFF);
}

ExchangeLength lengthOf(const PadKind& kind, int size) { return {kind.name, kind, size}; }

INSTANTIATE_TEST_SUITE_P(Kinds, ExchangeLengthTest,
                         ::testing::Values(lengthOf({"PSXPad", [] { return new PSXPad(0x41); }}, 16),
                                           lengthOf({"DigitalPad", [] { return new DigitalPad; }}, 5),
                                           lengthOf({"PSXMouse", [] { return new PSXMouse; }}, 7),
                                           lengthOf({"AnalogJoystick", [] { return new AnalogJoystick; }}, 9),
                                           lengthOf({"AnalogPad", [] { return new AnalogPad; }}, 9),
                                           lengthOf({"Dualshock", [] { return new Dualshock; }}, 9)),
                         CaseName());

}  // namespace
