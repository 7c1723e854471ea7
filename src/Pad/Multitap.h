// The multitap (SCPH-1070) on one controller port: four slots, A to D, each
// with a controller of its own or none.
//
// An exchange normally passes through to slot A. A request (0x01 sent at
// position 2) asks for the long answer in the NEXT exchange: 0xFF, the
// multitap's identification 0x80 and 0x5A, then eight positions per slot,
// A to D, each slot answering its own exchange from position 1 on (its
// identification and 0x5A, its button bytes, its sticks; 0xFF where the
// kind's answer is shorter, all 0xFF for an empty slot). The bytes the
// console sends in a slot's eight positions are that slot's command and
// arguments: they reach only that slot's controller.
//
// Whether the next exchange is slot A's, the long one or the short
// "garbage" answer (0xFF 0x80 0x5A and slot A's identification, then
// nothing) depends on the previous exchange's request and answer, and,
// after a long answer, on the command sent at the start of slot A's block.
#pragma once

#include "Pad/PSXPad.h"

#include <array>

class Multitap : public PSXPad {
public:
    static constexpr int SlotCount = ::SlotCount;
    static constexpr int MultitapId = 0x80;
    // The positions of one slot in the long answer.
    static constexpr int SlotLength = 8;
    // Positions before slot A's block: the address, the identification and 0x5A.
    static constexpr int HeaderLength = 3;
    static constexpr int LongLength = HeaderLength + SlotCount * SlotLength;

    // The controllers of slots A to D, not owned; null for an empty slot.
    explicit Multitap(const std::array<PSXPad*, SlotCount>& slots);
    ~Multitap() override;

    // Plugs the controllers given into the slots, in place of those there;
    // what the exchanges asked for stays.
    void plug(const std::array<PSXPad*, SlotCount>& controllers) { slots = controllers; }

    unsigned char com(int i, unsigned char b) override;
    // Prepares the controller of every slot; true if all were prepared.
    bool init() override;
    void reset() override;
    int getComSize() override;
    // The host's look at the port shows slot A, as the host's reads see it.
    void peekRead(unsigned char* answer, int count) override;

private:
    enum class Answer { SlotA, AllSlots, Garbage };

    // Position 0: the answer the previous exchange asked for.
    void beginExchange();
    Answer nextAnswer() const;
    unsigned char passSlotA(int i, unsigned char b);
    unsigned char answerAllSlots(int i, unsigned char b);
    unsigned char answerGarbage(int i, unsigned char b);
    // Position 1 and 2 of the multitap's own answers.
    unsigned char answerHeader(int i, unsigned char b);
    void noteSlotAIdentification(int i, unsigned char answer);

    std::array<PSXPad*, SlotCount> slots;
    Answer answer;
    // What the exchange under way sent: the request, and the command at the
    // start of slot A's block of a long answer.
    bool requested;
    unsigned char slotACommand;
    // The identification slot A answered last, which the garbage answer repeats.
    unsigned char slotAId;
};
