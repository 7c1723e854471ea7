// A controller's input as the player tuned it: what the input source
// reports at each poll, with each stick's response and the turbo buttons'
// pattern applied, and what the left stick presses of the D-pad in digital
// mode. The mode button counts only once held for the time set.
#pragma once

#include "Pad/PadInput.h"
#include "Tuning/ControllerTuning.h"
#include "Tuning/HeldPress.h"
#include "Tuning/StickResponse.h"
#include "Tuning/Turbo.h"

#include <cstdint>

class PSXDevice;

class InputShaper {
public:
    explicit InputShaper(const ControllerTuning& tuning = ControllerTuning());

    // One poll: `input` as `source` reported it becomes what the controller answers.
    void shape(PadInput& input, PSXDevice& source);
    // Whether the mode button, pressed or not at this poll, counts as held.
    bool modeButtonHeld(bool pressed) { return modeHold.held(pressed); }
    // The bits of the first button byte (active high) that the left stick
    // presses in digital mode at this poll.
    unsigned char stickDpad() const { return dpad; }
    // Whether turbo has button identifier `id` released at this poll.
    bool turboReleased(int id) const { return (turboOff >> id & 1) != 0; }
    const ControllerTuning& tuning() const { return settings; }

private:
    // `xId` is the stick's X identifier; its Y identifier follows.
    void shapeStick(const StickResponse& response, unsigned char& x, unsigned char& y, PSXDevice& source, int xId);

    ControllerTuning settings;
    StickResponse left;
    StickResponse right;
    Turbo turbo;
    HeldPress modeHold;
    uint32_t turboOff = 0;
    unsigned char dpad = 0;
};
