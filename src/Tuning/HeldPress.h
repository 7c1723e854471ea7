// A button that counts only once it has been held for a time: the mode
// button, which a held combination or a brush should not switch. The time
// counts in reads, so that it is the game's time.
#pragma once

class HeldPress {
public:
    // 0 milliseconds: the press counts at once.
    explicit HeldPress(unsigned milliseconds = 0);

    // One read: whether the button, pressed or not at it, counts as held.
    // It counts from the read that has it held for the time on, until it
    // is released.
    bool held(bool pressed);

private:
    unsigned needed;
    unsigned reads = 0;
};
