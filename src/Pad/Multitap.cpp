#include "Pad/Multitap.h"

namespace {

constexpr unsigned char Idle = 0xFF;
constexpr unsigned char Request = 0x01;
constexpr int RequestPosition = 2;
constexpr int GarbageLength = 4;

// psx-spx gives 0x42 at the start of slot A's block as keeping the long
// answer and 0x00 as ending it in garbage; any controller command (0x40 to
// 0x4F, which slot A's controller acknowledges) is taken as 0x42 is.
bool isControllerCommand(unsigned char b) { return (b & 0xF0) == 0x40; }

}  // namespace

Multitap::Multitap(const std::array<PSXPad*, SlotCount>& slots) : PSXPad(MultitapId), slots(slots)
{
    Multitap::reset();
}

Multitap::~Multitap() = default;

unsigned char Multitap::com(int i, unsigned char b)
{
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(LongLength))
        return Idle;
    if (i == 0)
        beginExchange();
    switch (answer) {
    case Answer::AllSlots:
        return answerAllSlots(i, b);
    case Answer::Garbage:
        return answerGarbage(i, b);
    default:
        return passSlotA(i, b);
    }
}

bool Multitap::init()
{
    bool all = true;
    for (PSXPad* slot : slots)
        all = (slot == nullptr || slot->init()) && all;
    return all;
}

void Multitap::reset()
{
    answer = Answer::SlotA;
    requested = false;
    slotACommand = 0x00;
    slotAId = Idle;
}

int Multitap::getComSize() { return LongLength; }

void Multitap::peekRead(unsigned char* answer, int count)
{
    if (slots[0] != nullptr) {
        slots[0]->peekRead(answer, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        answer[i] = Idle;
}

void Multitap::beginExchange()
{
    answer = nextAnswer();
    requested = false;
    slotACommand = 0x00;
}

Multitap::Answer Multitap::nextAnswer() const
{
    if (!requested)
        return Answer::SlotA;
    switch (answer) {
    case Answer::SlotA:
        return Answer::AllSlots;
    case Answer::AllSlots:
        return isControllerCommand(slotACommand) ? Answer::AllSlots : Answer::Garbage;
    default:
        return Answer::Garbage;
    }
}

// With slot A empty nothing answers, and the request cannot be sent.
unsigned char Multitap::passSlotA(int i, unsigned char b)
{
    PSXPad* const slotA = slots[0];
    if (slotA == nullptr)
        return Idle;
    if (i == RequestPosition)
        requested = b == Request;
    const unsigned char reply = slotA->com(i, b);
    noteSlotAIdentification(i, reply);
    return reply;
}

// Each slot's block is its controller's exchange from position 1 on; its
// position 0 comes just before.
unsigned char Multitap::answerAllSlots(int i, unsigned char b)
{
    if (i < HeaderLength)
        return answerHeader(i, b);
    const int slot = (i - HeaderLength) / SlotLength;
    const int position = (i - HeaderLength) % SlotLength + 1;
    if (slot == 0 && position == 1)
        slotACommand = b;
    PSXPad* const pad = slots[slot];
    if (pad == nullptr)
        return Idle;
    if (position == 1)
        pad->com(0, Request);
    const unsigned char reply = pad->com(position, b);
    if (slot == 0)
        noteSlotAIdentification(position, reply);
    return reply;
}

unsigned char Multitap::answerGarbage(int i, unsigned char b)
{
    if (i < HeaderLength)
        return answerHeader(i, b);
    return i < GarbageLength ? slotAId : Idle;
}

unsigned char Multitap::answerHeader(int i, unsigned char b)
{
    if (i == RequestPosition) {
        requested = b == Request;
        return Ready;
    }
    return i == 1 ? static_cast<unsigned char>(MultitapId) : Idle;
}

void Multitap::noteSlotAIdentification(int i, unsigned char reply)
{
    if (i == 1)
        slotAId = reply;
}
