// Where the controls of an SDL controller land among the objects of
// DirectInput's joystick format (c_dfDIJoystick).
//
// A pad that SDL knows (it has a game-controller mapping for it) is laid out
// by what each control is, as DirectInput on Windows shows that kind of pad,
// so that a binding names the same physical control on both systems:
//
//   - an Xbox 360 or Xbox One pad, and every other mapped pad: the left stick
//     on X and Y, the right stick on X and Y rotation, both triggers on Z (the
//     left one pushes it up, the right one down), buttons A B X Y LB RB
//     Back Start LS RS as 0 to 9, the D-pad as POV 0;
//   - a DualShock 4 or DualSense: the left stick on X and Y, the right stick
//     on Z and Z rotation, L2 and R2 on X and Y rotation, buttons Square
//     Cross Circle Triangle L1 R1 L2 R2 Share Options L3 R3 PS Touchpad as 0
//     to 13, the D-pad as POV 0.
//
// Buttons Windows does not show (Guide, Mute, paddles) follow, where the pad
// has them. A trigger reads from the centre of its axis (released) to its
// upper end (pressed), so that a pad at rest presses nothing and moves no
// stick. Any other joystick keeps SDL's order of axes, hats and buttons;
// an axis of it that rests at an end is read the same way as a trigger.
#pragma once

#include "model/input.h"

#include <SDL.h>

#include <memory>

namespace linuxhost {

class PadLayout {
public:
    virtual ~PadLayout() = default;

    // The DirectInput device type and the objects of the layout.
    virtual BYTE deviceType() const = 0;
    virtual void describe(model::DeviceSpec& description) const = 0;
    // The controller's state as SDL last updated it, into its device.
    virtual void read(model::Device& device) const = 0;
};

// The layout of an open game controller, by its kind.
std::unique_ptr<PadLayout> gamepadLayout(SDL_GameController* gamepad);
// The layout of an open joystick that SDL has no mapping for.
std::unique_ptr<PadLayout> joystickLayout(SDL_Joystick* joystick);

}  // namespace linuxhost
