#include "x11feed.h"

namespace linuxhost {

namespace {

constexpr unsigned WordBits = 64;

bool bitOf(uint64_t word, unsigned bit) { return (word >> bit & 1u) != 0; }

}  // namespace

// --- the reader's side: the state first, then the change that shows it ---
// The reader is the only one to write the state: it reads back its own.

void InputFeed::setKey(BYTE scanCode, bool down)
{
    std::atomic<uint64_t>& word = keys[scanCode / WordBits];
    const uint64_t now = word.load(std::memory_order_relaxed);
    if (bitOf(now, scanCode % WordBits) == down)
        return;
    word.store(now ^ uint64_t(1) << (scanCode % WordBits), std::memory_order_relaxed);
    push(Kind::Key, scanCode, down);
}

void InputFeed::setButton(unsigned button, bool down)
{
    const unsigned now = buttons.load(std::memory_order_relaxed);
    if (button >= Buttons || bitOf(now, button) == down)
        return;
    buttons.store(now ^ 1u << button, std::memory_order_relaxed);
    push(Kind::Button, static_cast<uint8_t>(button), down);
}

// The count goes first: whoever sees the motion sees at least its count.
void InputFeed::move(LONG dx, LONG dy)
{
    moves.store(moves.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    motionX.store(motionX.load(std::memory_order_relaxed) + dx, std::memory_order_release);
    motionY.store(motionY.load(std::memory_order_relaxed) + dy, std::memory_order_release);
}

void InputFeed::setFocus(bool focused)
{
    if (focused == hasFocus.load(std::memory_order_relaxed))
        return;
    if (!focused) {
        focusLosses.store(focusLosses.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        push(Kind::FocusLoss, 0, false);
    }
    hasFocus.store(focused, std::memory_order_release);
}

// A full ring takes no more: the state tells the rest.
void InputFeed::push(Kind kind, uint8_t code, bool down)
{
    const size_t at = head.load(std::memory_order_relaxed);
    if (at - tail.load(std::memory_order_acquire) == Capacity)
        return;
    ring[at % Capacity] = Change{kind,
                                 code,
                                 down,
                                 focusLosses.load(std::memory_order_relaxed),
                                 {motionX.load(std::memory_order_relaxed), motionY.load(std::memory_order_relaxed),
                                  moves.load(std::memory_order_relaxed)}};
    head.store(at + 1, std::memory_order_release);
}

// --- the reads' side ---

// The changes go one by one while an event buffer has room for them; the
// state, which every change has reached by the time its entry shows, then
// brings the rest, which no buffer would have kept.
void InputFeed::handTo(Receiver& receiver)
{
    const size_t end = head.load(std::memory_order_acquire);
    size_t at = tail.load(std::memory_order_relaxed);
    if (at != end) {
        size_t keyRoom = receiver.keyEventsWanted();
        size_t buttonRoom = receiver.buttonEventsWanted();
        for (; at != end && (keyRoom != 0 || buttonRoom != 0); ++at) {
            const Change& change = ring[at % Capacity];
            size_t& room = change.kind == Kind::Key ? keyRoom : buttonRoom;
            if (change.kind != Kind::FocusLoss && room == 0)
                continue;
            if (take(receiver, change) && change.kind != Kind::FocusLoss)
                --room;
        }
        tail.store(end, std::memory_order_release);
    }
    takeState(receiver);
}

// Motion before a button's change or a loss of the focus goes first, as it
// came first.
bool InputFeed::take(Receiver& receiver, const Change& change)
{
    switch (change.kind) {
    case Kind::Key:
        return takeKey(receiver, change.code, change.down);
    case Kind::Button:
        takeMotion(receiver, change.motion);
        return takeButton(receiver, change.code, change.down);
    case Kind::FocusLoss:
        takeMotion(receiver, change.motion);
        takeFocusLosses(receiver, change.focusLosses);
        return true;
    }
    return false;
}

// A state taken while changes came may have passed the motion of those
// that come after it: theirs is older, and so is the state's with no more
// moves than were taken.
void InputFeed::takeMotion(Receiver& receiver, const Motion& motion)
{
    if (motion.moves <= motionTaken.moves)
        return;
    const int64_t dx = motion.x - motionTaken.x, dy = motion.y - motionTaken.y;
    motionTaken = motion;
    if (dx != 0 || dy != 0)
        receiver.mouseMoved(static_cast<LONG>(dx), static_cast<LONG>(dy));
}

void InputFeed::takeFocusLosses(Receiver& receiver, uint32_t losses)
{
    if (losses == lossesTaken)
        return;
    lossesTaken = losses;
    receiver.focusLost();
}

bool InputFeed::takeKey(Receiver& receiver, uint8_t code, bool down)
{
    uint64_t& word = keysTaken[code / WordBits];
    if (bitOf(word, code % WordBits) == down)
        return false;
    word ^= uint64_t(1) << (code % WordBits);
    receiver.keyChanged(code, down);
    return true;
}

bool InputFeed::takeButton(Receiver& receiver, uint8_t button, bool down)
{
    if (bitOf(buttonsTaken, button) == down)
        return false;
    buttonsTaken ^= 1u << button;
    receiver.buttonChanged(button, down);
    return true;
}

void InputFeed::takeState(Receiver& receiver)
{
    const int64_t x = motionX.load(std::memory_order_acquire);
    const int64_t y = motionY.load(std::memory_order_acquire);
    // Read after the motion, the count is at least that of the moves read.
    takeMotion(receiver, Motion{x, y, moves.load(std::memory_order_relaxed)});
    takeFocusLosses(receiver, focusLosses.load(std::memory_order_relaxed));
    for (size_t n = 0; n < KeyWords; ++n) {
        const uint64_t now = keys[n].load(std::memory_order_relaxed);
        for (uint64_t changed = now ^ keysTaken[n]; changed != 0; changed &= changed - 1) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctzll(changed));
            takeKey(receiver, static_cast<uint8_t>(n * WordBits + bit), bitOf(now, bit));
        }
    }
    const unsigned held = buttons.load(std::memory_order_relaxed);
    for (unsigned button = 0; button < Buttons; ++button)
        takeButton(receiver, static_cast<uint8_t>(button), bitOf(held, button));
}

}  // namespace linuxhost
