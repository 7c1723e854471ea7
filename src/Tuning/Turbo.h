// Buttons that fire by themselves while held: each turbo button held reads
// as pressed and released in turn, `rate` presses a second of reads,
// starting pressed at the first read that finds it held, so that a short
// press is never lost. Counted in reads, it keeps the game's pace whether
// the emulator runs slow, fast or is paused.
#pragma once

#include <array>
#include <cstdint>

class Turbo {
public:
    static constexpr int ButtonCount = 16;

    // `buttons`: bit n for identifier n; `rate` presses a second, 1 to 30.
    Turbo(uint32_t buttons, unsigned rate);

    // One read: takes the buttons held now (bit n for identifier n) and
    // answers those that read as released at it.
    uint32_t released(uint32_t held);
    bool idle() const { return buttons == 0; }

private:
    uint32_t buttons;
    unsigned rate;
    // Per button, the reads it has been held before this one, modulo a second.
    std::array<unsigned, ButtonCount> heldReads{};
};
