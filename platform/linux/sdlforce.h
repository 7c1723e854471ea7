// The force feedback of one SDL controller: the DirectInput effects that the
// plugin plays on it, as SDL haptic effects where SDL plays their kind on
// the pad, and otherwise as the pad's rumble (SDL_JoystickRumble), which is
// all that most gamepads on SDL's HIDAPI drivers and every virtual joystick
// offer.
#pragma once

#include "model/input.h"

#include <SDL.h>

#include <map>
#include <vector>

namespace linuxhost {

// The DirectInput effect as SDL plays it; false for a kind SDL has not.
// SDL 2 has no square wave: a square plays as the sine of its period.
bool toHapticEffect(const model::Effect& effect, SDL_HapticEffect& haptic);

// What a pad's two rumble motors play, and for how many milliseconds.
struct RumbleMotors {
    Uint16 low = 0;   // the large, low-frequency motor
    Uint16 high = 0;  // the small, high-frequency motor
    Uint32 length = 0;
};

// The rumble of the effects at `now` (in the host's milliseconds): each
// playing effect's magnitude times its gain, on the large motor for an
// effect whose gain the plugin changes as it plays (the large motor's
// strength) and on the small motor for one played at its fixed gain; the
// stronger effect where two share a motor. An effect that has run its
// length goes on for a short grace, so that a motor the plugin holds (by
// starting the effect again once it has ended) never pauses.
RumbleMotors rumbleMotors(const std::vector<const model::Effect*>& effects, DWORD now);

class PadForce {
public:
    explicit PadForce(SDL_Joystick* joystick);
    ~PadForce();
    PadForce(const PadForce&) = delete;
    PadForce& operator=(const PadForce&) = delete;

    // Whether the pad plays anything, and effects of this kind.
    bool present() const { return haptic != nullptr || rumbles; }
    bool plays(const GUID& kind) const;

    void effectChanged(const model::Effect& effect, DWORD now);
    // Keeps the rumble going, or ends it, as time passes.
    void update(DWORD now);

private:
    bool playHaptic(const model::Effect& effect);
    void forget(const model::Effect& effect);
    void rumble(DWORD now);

    SDL_Joystick* joystick;
    SDL_Haptic* haptic = nullptr;
    unsigned hapticKinds = 0;
    bool rumbles;
    std::map<const model::Effect*, int> hapticEffects;
    std::vector<const model::Effect*> rumbleEffects;
    RumbleMotors played;
};

}  // namespace linuxhost
