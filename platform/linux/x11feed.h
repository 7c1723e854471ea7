// What the thread that takes the X server's events in hands the reads,
// without a lock: the keys and mouse buttons held, the mouse's motion so far
// and whether the emulator has the focus, as they stand, and each change of
// a key or button in the server's order while there is room for it. One
// thread writes (the reader); one reads at a time (a read of the plugin's).
// So a read costs the same however many events arrive: it hands over the
// changes its devices' event buffers can still take, and then the state.
#pragma once

#include "platform.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace linuxhost {

class InputFeed {
public:
    // Where a read hands what came.
    class Receiver {
    public:
        virtual void keyChanged(BYTE scanCode, bool down) = 0;
        virtual void buttonChanged(unsigned button, bool down) = 0;  // 0 left, 1 right, 2 middle
        virtual void mouseMoved(LONG dx, LONG dy) = 0;
        // The emulator had the focus and has it no more.
        virtual void focusLost() = 0;
        // How many more changes of keys (of buttons) the keyboard's (the
        // mouse's) event buffers take; past those only the state counts.
        virtual size_t keyEventsWanted() = 0;
        virtual size_t buttonEventsWanted() = 0;

    protected:
        ~Receiver() = default;
    };

    static constexpr unsigned Buttons = 3;

    // --- the reader's side ---
    void setKey(BYTE scanCode, bool down);
    void setButton(unsigned button, bool down);
    void move(LONG dx, LONG dy);
    void setFocus(bool focused);

    // --- the reads' side ---
    // Everything that came since the last time, in order.
    void handTo(Receiver& receiver);
    // Whether the emulator has the focus, as far as the reader knows.
    bool focused() const { return hasFocus.load(std::memory_order_acquire); }

private:
    static constexpr size_t Capacity = 256;
    static constexpr size_t KeyWords = 4;

    enum class Kind : uint8_t { Key, Button, FocusLoss };
    // The mouse's motion so far, and the moves that made it (at least those,
    // in the state).
    struct Motion {
        int64_t x;
        int64_t y;
        uint64_t moves;
    };
    struct Change {
        Kind kind;
        uint8_t code;
        bool down;
        uint32_t focusLosses;  // so far, a loss counting itself
        Motion motion;         // so far
    };

    void push(Kind kind, uint8_t code, bool down);
    bool take(Receiver& receiver, const Change& change);
    void takeMotion(Receiver& receiver, const Motion& motion);
    void takeFocusLosses(Receiver& receiver, uint32_t losses);
    bool takeKey(Receiver& receiver, uint8_t code, bool down);
    bool takeButton(Receiver& receiver, uint8_t button, bool down);
    void takeState(Receiver& receiver);

    // Each side's own in lines of the cache of their own, so that neither
    // side's writes move the other's lines between the processors.
    static constexpr size_t Line = 64;

    std::array<Change, Capacity> ring{};

    // The reader's: what it published.
    alignas(Line) std::atomic<size_t> head{0};
    std::array<std::atomic<uint64_t>, KeyWords> keys{};
    std::atomic<unsigned> buttons{0};
    std::atomic<int64_t> motionX{0};
    std::atomic<int64_t> motionY{0};
    std::atomic<uint64_t> moves{0};
    std::atomic<uint32_t> focusLosses{0};
    std::atomic<bool> hasFocus{false};

    // The reads': how far they took the ring, and what they took.
    alignas(Line) std::atomic<size_t> tail{0};
    std::array<uint64_t, KeyWords> keysTaken{};
    unsigned buttonsTaken = 0;
    Motion motionTaken{0, 0, 0};
    uint32_t lossesTaken = 0;
};

}  // namespace linuxhost
