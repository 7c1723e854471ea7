#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/Multitap.h"
#include "Pad/PSXMouse.h"

#include "PadTest.h"

#include <array>
#include <string>
#include <vector>

namespace {

using ::operator<<;

// A slot's controller that answers a fixed exchange and records the bytes
// of each exchange it is sent.
class SlotStub : public PSXPad {
public:
    explicit SlotStub(const std::string& answer) : answer(bytes(answer)) {}

    unsigned char com(int i, unsigned char b) override
    {
        if (i == 0)
            exchanges.emplace_back();
        exchanges.back().push_back(b);
        return static_cast<size_t>(i) < answer.size() ? answer[i] : 0xFF;
    }

    bool init() override
    {
        ++inits;
        return initResult;
    }

    std::string lastExchange() const { return exchanges.empty() ? "" : hex(exchanges.back()); }

    Bytes answer;
    std::vector<Bytes> exchanges;
    int inits = 0;
    bool initResult = true;
};

// The four slots' answers in the long exchange, eight positions each.
const char* const SlotAAnswer = "FF 73 5A 11 12 13 14 15 16";
const char* const SlotBAnswer = "FF 41 5A 21 22";
const char* const SlotDAnswer = "FF 12 5A 41 42 43 44";

// An exchange as pcsxr runs it for the multitap's identification: the
// address, the read command, the request byte, then per slot a command
// and seven zeros.
std::string tapExchange(bool request, const char* slotCommand = "42")
{
    std::string sent = request ? "01 42 01" : "01 42 00";
    for (int slot = 0; slot < Multitap::SlotCount; ++slot)
        sent += std::string(" ") + slotCommand + " 00 00 00 00 00 00 00";
    return sent;
}

// " FF" for each of `count` positions that answer nothing.
std::string idle(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " FF";
    return text;
}

class MultitapTest : public SimTest {
protected:
    MultitapTest() : slotA(SlotAAnswer), slotB(SlotBAnswer), slotD(SlotDAnswer) {}

    std::string run(const std::string& sent) { return runExchange(tap, sent); }

    // What the answer to one long exchange was: slot A's own, the four
    // slots', or the short garbage answer.
    std::string kindOf(const std::string& answer) const
    {
        const Bytes got = bytes(answer);
        if (got[1] != Multitap::MultitapId)
            return got[1] == 0x73 ? "A" : "?";
        return got[4] == 0x5A ? "ABCD" : "garbage";
    }

    SlotStub slotA;
    SlotStub slotB;
    SlotStub slotD;
    Multitap tap{{&slotA, &slotB, nullptr, &slotD}};
};

// One row: the exchanges sent, each a request bit and the command sent at
// the start of each slot's block, and the answers that come back.
struct MethodOneCase {
    const char* name;
    std::vector<std::pair<bool, const char*>> sent;
    const char* answers;
};

class MultitapMethodOneTest : public MultitapTest, public ::testing::WithParamInterface<MethodOneCase> {};

TEST_P(MultitapMethodOneTest, PreviousRequestAndAnswerDecideTheAnswer)
{
    std::string answers;
    for (const auto& [request, command] : GetParam().sent)
        answers += (answers.empty() ? "" : " ") + kindOf(run(tapExchange(request, command)));
    EXPECT_EQ(answers, GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MultitapMethodOneTest,
    ::testing::Values(
        MethodOneCase{"NoRequestGivesSlotA", {{false, "42"}, {false, "42"}}, "A A"},
        MethodOneCase{"RequestAfterSlotAGivesAllSlots", {{true, "42"}, {false, "42"}}, "A ABCD"},
        MethodOneCase{"NoRequestAfterAllSlotsGivesSlotA", {{true, "42"}, {false, "42"}, {false, "42"}},
                      "A ABCD A"},
        MethodOneCase{"TogglingTheRequestTogglesTheAnswer",
                      {{true, "42"}, {false, "42"}, {true, "42"}, {false, "42"}, {true, "42"}},
                      "A ABCD A ABCD A"},
        MethodOneCase{"RequestWithTheReadCommandKeepsAllSlots",
                      {{true, "42"}, {true, "42"}, {true, "42"}, {true, "42"}},
                      "A ABCD ABCD ABCD"},
        MethodOneCase{"RequestWithAConfigurationCommandKeepsAllSlots",
                      {{true, "42"}, {true, "43"}, {true, "42"}},
                      "A ABCD ABCD"},
        MethodOneCase{"RequestWithZeroAtTheSlotStartGivesGarbage",
                      {{true, "00"}, {true, "00"}, {true, "00"}, {true, "00"}},
                      "A ABCD garbage garbage"},
        MethodOneCase{"NoRequestDuringGarbageStillGarbageThenSlotA",
                      {{true, "00"}, {true, "00"}, {false, "00"}, {false, "42"}, {false, "42"}},
                      "A ABCD garbage A A"},
        MethodOneCase{"RequestDuringGarbageKeepsGarbage",
                      {{true, "00"}, {true, "00"}, {true, "42"}, {true, "42"}},
                      "A ABCD garbage garbage"}),
    CaseName());

TEST_F(MultitapTest, LongAnswerGivesEachSlotEightPositionsPaddedWithIdleBytes)
{
    run(tapExchange(true));
    EXPECT_EQ(run(tapExchange(false)), "FF 80 5A "
                                       "73 5A 11 12 13 14 15 16 "
                                       "41 5A 21 22 FF FF FF FF "
                                       "FF FF FF FF FF FF FF FF "
                                       "12 5A 41 42 43 44 FF FF");
}

TEST_F(MultitapTest, GarbageAnswersTheMultitapIdentificationAndSlotAsThenNothing)
{
    run(tapExchange(true, "00"));
    run(tapExchange(true, "00"));
    EXPECT_EQ(run(tapExchange(true, "00")), "FF 80 5A 73" + idle(Multitap::LongLength - 4));
}

TEST_F(MultitapTest, EachSlotReceivesOnlyTheBytesOfItsOwnBlock)
{
    run(tapExchange(true));
    run("01 42 00 "
        "42 00 A1 A2 A3 A4 A5 A6 "
        "43 00 B1 B2 B3 B4 B5 B6 "
        "44 00 C1 C2 C3 C4 C5 C6 "
        "4D 00 D1 D2 D3 D4 D5 D6");
    EXPECT_EQ(slotA.lastExchange(), "01 42 00 A1 A2 A3 A4 A5 A6");
    EXPECT_EQ(slotB.lastExchange(), "01 43 00 B1 B2 B3 B4 B5 B6");
    EXPECT_EQ(slotD.lastExchange(), "01 4D 00 D1 D2 D3 D4 D5 D6");
}

TEST_F(MultitapTest, SlotAAloneIsPassedThroughAndTheOtherSlotsHearNothing)
{
    EXPECT_EQ(run("01 42 00 00 00 00 00 00 00"), SlotAAnswer);
    EXPECT_EQ(run("01 42 01 40 01 00 00 00 00"), SlotAAnswer);
    EXPECT_EQ(slotA.lastExchange(), "01 42 01 40 01 00 00 00 00");
    EXPECT_TRUE(slotB.exchanges.empty());
    EXPECT_TRUE(slotD.exchanges.empty());
}

TEST_F(MultitapTest, GarbageDrivesNoSlot)
{
    run(tapExchange(true, "00"));
    run(tapExchange(true, "00"));
    const size_t exchanges = slotA.exchanges.size();
    run(tapExchange(true, "00"));
    EXPECT_EQ(slotA.exchanges.size(), exchanges);
}

// The host's reads never send the request: they see slot A alone.
TEST_F(MultitapTest, ReadsWithoutTheRequestSeeSlotAOnly)
{
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(run(ReadExchange), SlotAAnswer);
    EXPECT_TRUE(slotB.exchanges.empty());
}

TEST(MultitapPeekTest, TheHostsLookShowsSlotAOrNothing)
{
    ScriptedInputSource source;
    DigitalPad slotA;
    slotA.setDevice(&source);
    source.buttons1 = 0xEF;
    Multitap tap({&slotA, nullptr, nullptr, nullptr});
    runExchange(tap, bytes(ReadExchange));
    Bytes answer(9);
    tap.peekRead(answer.data(), 9);
    EXPECT_EQ(hex(answer), "FF 41 5A EF FF FF FF FF FF");

    Multitap empty({nullptr, nullptr, nullptr, nullptr});
    empty.peekRead(answer.data(), 9);
    EXPECT_EQ(hex(answer), "FF FF FF FF FF FF FF FF FF");
}

TEST_F(MultitapTest, PositionsOutsideTheLongExchangeAnswerIdle)
{
    run(tapExchange(true));
    run("01 42 00");
    for (int position : {35, 36, 1000, -1})
        EXPECT_EQ(tap.com(position, 0x42), 0xFF) << position;
    EXPECT_EQ(tap.getComSize(), 35);
}

TEST_F(MultitapTest, InitPreparesEverySlotAndFailsIfOneFails)
{
    EXPECT_TRUE(tap.init());
    slotB.initResult = false;
    EXPECT_FALSE(tap.init());
    EXPECT_EQ(slotA.inits, 2);
    EXPECT_EQ(slotD.inits, 2);
}

TEST_F(MultitapTest, ResetReturnsToSlotA)
{
    run(tapExchange(true));
    tap.reset();
    EXPECT_EQ(kindOf(run(tapExchange(false))), "A");
}

TEST(MultitapEmptyTest, WithSlotAEmptyNothingAnswersAndTheRequestIsNotHeard)
{
    SlotStub slotB(SlotBAnswer);
    Multitap tap({nullptr, &slotB, nullptr, nullptr});
    const std::string nothing = hex(Bytes(Multitap::LongLength, 0xFF));
    EXPECT_EQ(runExchange(tap, tapExchange(true)), nothing);
    EXPECT_EQ(runExchange(tap, tapExchange(true)), nothing);
    EXPECT_TRUE(slotB.exchanges.empty());
}

TEST(MultitapEmptyTest, EmptySlotsAnswerIdleInTheLongAnswer)
{
    SlotStub slotA(SlotAAnswer);
    Multitap tap({&slotA, nullptr, nullptr, nullptr});
    runExchange(tap, tapExchange(true));
    EXPECT_EQ(runExchange(tap, tapExchange(false)), "FF 80 5A 73 5A 11 12 13 14 15 16" + idle(3 * Multitap::SlotLength));
}

// Real controllers in the slots, each on its own input source.
class MultitapKindsTest : public SimTest {
protected:
    MultitapKindsTest()
    {
        PSXPad* pads[] = {&dualshockA, &dualshockB, &dualshockC, &dualshockD};
        for (int slot = 0; slot < Multitap::SlotCount; ++slot)
            pads[slot]->setDevice(&sources[slot]);
        // The long answer from now on.
        runExchange(tap, bytes(tapExchange(true)));
    }

    // A long exchange with `block` sent in slot `slot`'s eight positions and
    // the read command in the others'; the request stays on.
    std::string runWithBlock(int slot, const std::string& block)
    {
        std::string sent = "01 42 01";
        for (int s = 0; s < Multitap::SlotCount; ++s)
            sent += " " + (s == slot ? block : std::string("42 00 00 00 00 00 00 00"));
        return runExchange(tap, sent);
    }

    // The identification each slot answered in a long answer.
    static std::string identifications(const std::string& answer)
    {
        const Bytes got = bytes(answer);
        Bytes ids;
        for (int slot = 0; slot < Multitap::SlotCount; ++slot)
            ids.push_back(got[Multitap::HeaderLength + slot * Multitap::SlotLength]);
        return hex(ids);
    }

    std::array<ScriptedInputSource, Multitap::SlotCount> sources;
    Dualshock dualshockA, dualshockB, dualshockC, dualshockD;
    Multitap tap{{&dualshockA, &dualshockB, &dualshockC, &dualshockD}};
};

TEST_F(MultitapKindsTest, EachSlotAnswersItsOwnInput)
{
    sources[0].buttons1 = 0xFE;
    sources[1].buttons2 = 0xEF;
    sources[2].setSticks(0x00, 0x10, 0x20, 0x30);
    sources[3].buttons1 = 0x7F;
    EXPECT_EQ(runWithBlock(0, "42 00 00 00 00 00 00 00"), "FF 80 5A "
                                                          "73 5A FE FF 80 80 80 80 "
                                                          "73 5A FF EF 80 80 80 80 "
                                                          "73 5A FF FF 00 10 20 30 "
                                                          "73 5A 7F FF 80 80 80 80");
    // Slot A answered the request's exchange too.
    EXPECT_EQ(sources[0].polls, 2);
    for (int slot : {1, 2, 3})
        EXPECT_EQ(sources[slot].polls, 1) << slot;
}

TEST_F(MultitapKindsTest, ASlotsConfigurationCommandsChangeOnlyThatSlot)
{
    runWithBlock(1, "43 00 01 00 00 00 00 00");
    EXPECT_EQ(identifications(runWithBlock(1, "44 00 00 03 00 00 00 00")), "73 F3 73 73");
    EXPECT_EQ(identifications(runWithBlock(1, "43 00 00 00 00 00 00 00")), "73 F3 73 73");
    EXPECT_EQ(identifications(runWithBlock(0, "42 00 00 00 00 00 00 00")), "73 41 73 73");
}

TEST_F(MultitapKindsTest, ASlotsMotorBytesDriveOnlyThatSlotsMotors)
{
    runWithBlock(2, "42 00 40 01 00 00 00 00");
    EXPECT_FALSE(sources[2].smallVibrations.empty());
    for (int slot : {0, 1, 3})
        EXPECT_TRUE(sources[slot].smallVibrations.empty() && sources[slot].largeVibrations.empty()) << slot;
}

TEST(MultitapLayoutTest, DigitalPadsAndMiceArePaddedToEightPositions)
{
    std::array<ScriptedInputSource, 3> sources;
    AnalogPad analog;
    DigitalPad digital;
    PSXMouse mouse;
    analog.setDevice(&sources[0]);
    digital.setDevice(&sources[1]);
    mouse.setDevice(&sources[2]);
    sources[1].buttons1 = 0xEF;
    Multitap tap({&analog, &digital, nullptr, &mouse});
    runExchange(tap, bytes(tapExchange(true)));
    EXPECT_EQ(runExchange(tap, tapExchange(false)), "FF 80 5A "
                                                    "73 5A FF FF 80 80 80 80 "
                                                    "41 5A EF FF FF FF FF FF "
                                                    "FF FF FF FF FF FF FF FF "
                                                    "12 5A FF FC 00 00 FF FF");
}

}  // namespace
