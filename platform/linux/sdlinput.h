// Game controllers through SDL2's joystick and haptic layers: each one a
// device of the DirectInput model, with an instance GUID that stays the
// same across runs and replugging, its axes, hats and buttons, and its force
// feedback played as SDL haptic effects.
#pragma once

#include "model/input.h"

#include <SDL.h>

#include <map>
#include <vector>

namespace linuxhost {

// The instance GUID of a controller: SDL's joystick GUID (bus, vendor,
// product, version, name) with the controller's place among identical ones
// added to its last byte.
GUID instanceGuid(const SDL_JoystickGUID& joystick, unsigned ordinal);

// The DirectInput effect as SDL plays it; false for a kind SDL has not.
// SDL 2 has no square wave: a square plays as the sine of its period.
bool toHapticEffect(const model::Effect& effect, SDL_HapticEffect& haptic);

class SdlControllers {
public:
    SdlControllers() = default;
    ~SdlControllers();
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    // Attaches the controllers plugged in since the last look; one plugged
    // back gets its device back.
    void update(model::Input& input);
    bool owns(const model::Device& device) { return find(device) != nullptr; }
    // The controller's state into its device; a controller pulled out
    // unplugs it.
    void updateDevice(model::Device& device);
    void effectChanged(model::Device& device, const model::Effect& effect);
    // Lets go of every controller and of SDL; the next update starts again.
    void stop();

private:
    struct Controller {
        model::Device* device;
        SDL_Joystick* joystick;
        SDL_Haptic* haptic;
        SDL_JoystickGUID product;
        unsigned ordinal;
        std::map<const model::Effect*, int> effects;
    };

    bool start();
    void open(model::Input& input, int index);
    void close(Controller& controller);
    void remove(Controller& controller);
    unsigned freeOrdinal(const SDL_JoystickGUID& product) const;
    Controller* find(const model::Device& device);

    bool started = false;
    std::vector<Controller> controllers;
};

}  // namespace linuxhost
