// What a player tunes on one controller besides its bindings: the mode an
// analog controller starts in and how its mode button acts, how each stick
// answers, which buttons fire by themselves while held, and how strongly
// the motors play. Every default leaves the controller as it is without
// tuning.
#pragma once

#include <array>
#include <cstdint>

// Whatever counts in time counts in the controller's reads, one an emulated
// frame: paused, the game reads nothing and nothing runs on; fast-forwarded,
// it all keeps pace with the game. A second is this many reads (NTSC's
// 60 frames; a PAL game reads 50 a second).
constexpr unsigned ReadsPerSecond = 60;

// How one stick answers, applied to the bytes the input source reports
// (after a game controller's own dead zone and saturation).
struct StickTuning {
    static constexpr unsigned MaxZone = 100;
    static constexpr unsigned MinScale = 50;
    static constexpr unsigned MaxScale = 200;

    // Percent of the stick's travel, radially: within the dead zone the
    // stick rests; past it the travel starts at the anti-dead zone.
    unsigned deadZone = 0;
    unsigned antiDeadZone = 0;
    // Percent the travel is stretched by, clamped at the ends.
    unsigned scale = 100;
    // The round gate of a PC stick spread onto the square of the original's.
    bool circleToSquare = false;
    bool invertX = false;
    bool invertY = false;

    bool operator==(const StickTuning& other) const;
    bool operator!=(const StickTuning& other) const { return !(*this == other); }
    bool neutral() const { return *this == StickTuning(); }
};

// The strength of each motor and which of the device's motors each plays on.
struct MotorTuning {
    static constexpr unsigned MaxStrength = 200;

    // Percent of what the motor plays without tuning; the device's maximum
    // is the most it gets.
    unsigned smallStrength = 100;
    unsigned largeStrength = 100;
    // The small motor plays on the device's large motor and the other way round.
    bool swapped = false;

    bool operator==(const MotorTuning& other) const;
    bool operator!=(const MotorTuning& other) const { return !(*this == other); }
};

struct ControllerTuning {
    static constexpr unsigned MaxModeHold = 5000;
    static constexpr unsigned MinTurboRate = 1;
    static constexpr unsigned MaxTurboRate = 30;
    static constexpr unsigned DefaultTurboRate = 10;
    static constexpr int LeftStick = 0;
    static constexpr int RightStick = 1;
    // The button identifiers 0 to 15 can fire by themselves.
    static constexpr uint32_t TurboIdentifiers = 0xFFFF;

    // An analog controller starts in digital mode, as the real one powers
    // on, instead of analog.
    bool startDigital = false;
    // In digital mode the left stick past half way presses the D-pad.
    bool stickDrivesDpad = false;
    // Milliseconds the mode button is held before the mode changes; 0
    // changes it at the press.
    unsigned modeHold = 0;
    std::array<StickTuning, 2> sticks{};
    // Bit n set: identifier n fires by itself while held, turboRate times a second.
    uint32_t turboButtons = 0;
    unsigned turboRate = DefaultTurboRate;
    MotorTuning motors{};

    bool operator==(const ControllerTuning& other) const;
    bool operator!=(const ControllerTuning& other) const { return !(*this == other); }
};
