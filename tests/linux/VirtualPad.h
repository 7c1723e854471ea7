// A game controller as SDL's virtual joystick: as real to the plugin, which
// shares the process's SDL, as a plugged-in pad.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace linuxtest {

class VirtualPad {
public:
    VirtualPad()
    {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        attach();
    }
    ~VirtualPad()
    {
        detach();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void attach()
    {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
        joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }

    void detach()
    {
        if (joystick == nullptr)
            return;
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        joystick = nullptr;
    }

    // The first of its kind keeps SDL's GUID as its instance GUID.
    void instance(uint8_t (&guid)[16]) const
    {
        const SDL_JoystickGUID product = SDL_JoystickGetGUID(joystick);
        std::memcpy(guid, product.data, sizeof guid);
    }

    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

}  // namespace linuxtest
