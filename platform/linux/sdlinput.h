// Game controllers through SDL2's game-controller, joystick and haptic
// layers: each one a device of the DirectInput model, with an instance GUID
// that stays the same across runs and replugging, its controls laid out as
// DirectInput shows that kind of pad (sdllayout.h), and its force feedback
// (sdlforce.h).
#pragma once

#include "sdlforce.h"
#include "sdllayout.h"

#include "model/input.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace linuxhost {

// The instance GUID of a controller: SDL's joystick GUID (bus, vendor,
// product, version, name, driver) for the first of identical controllers,
// and for the others that GUID with their place among them written where no
// SDL GUID has anything, so that no two controllers share one.
GUID instanceGuid(const SDL_JoystickGUID& joystick, unsigned ordinal);

class SdlControllers {
public:
    // Events of the plugin's controllers older than this that nobody took
    // are taken off SDL's queue, looked through at most once a period.
    static constexpr Uint32 LeftoverAgeMs = 1000;
    static constexpr Uint32 SweepPeriodMs = 250;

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
    bool playsEffect(const model::Device& device, const GUID& kind);
    void effectChanged(model::Device& device, const model::Effect& effect);
    // Lets go of every controller and of SDL; the next update starts again.
    void stop();

private:
    struct Controller {
        model::Device* device;
        SDL_Joystick* joystick;
        SDL_JoystickID id;
        SDL_GameController* gamepad;  // null for a joystick SDL has no mapping for
        std::unique_ptr<PadLayout> layout;
        std::unique_ptr<PadForce> force;
        SDL_JoystickGUID product;
        unsigned ordinal;
    };

    // A hint the plugin sets only where nobody else has.
    struct DefaultHint {
        const char* name;
        const char* value;
        bool set = false;

        void apply();
        void withdraw();
    };
    bool start();
    // SDL's update, and the events it queued for the plugin's controllers
    // that nobody took, taken off SDL's queue again.
    void updateSdl();
    static int SDLCALL keepEvent(void* self, SDL_Event* event);
    void open(model::Input& input, int index);
    void close(Controller& controller);
    void remove(Controller& controller);
    unsigned freeOrdinal(const SDL_JoystickGUID& product) const;
    Controller* find(const model::Device& device);

    bool started = false;
    DefaultHint backgroundEvents{SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"};
    Uint32 lastSweep = 0;
    Uint32 sweepBefore = 0;
    std::vector<Controller> controllers;
};

}  // namespace linuxhost
