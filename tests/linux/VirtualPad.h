// SDL's virtual joysticks standing in for real pads: a pad of a given make
// (SDL maps it by its vendor and product as it maps the real one), moved
// control by control through SDL's own mapping of it, with a record of the
// rumble SDL asks of it.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace linuxtest {

struct PadModel {
    const char* name;
    Uint16 vendor = 0;
    Uint16 product = 0;
    Uint16 type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    Uint16 axes = 6;
    Uint16 buttons = 15;
    Uint16 hats = 0;
    bool rumbles = false;
    std::string mapping = {};  // SDL's mapping of its raw controls, if not SDL's own
};

// SDL maps an Xbox 360 pad as Linux's xpad driver reports it: the triggers
// on axes 2 and 5, the D-pad on a hat.
const PadModel Xbox360Pad{"Xbox 360 Controller", 0x045E, 0x028E, SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 11, 1};

// The Sony pads as Linux's hid-playstation driver reports them (L2 and R2 on
// axes 2 and 5, the right stick on 3 and 4, the D-pad on a hat), with the
// touchpad's click and the DualSense's Mute button that SDL's own drivers add.
const std::string PlayStationMapping =
    "a:b0,b:b1,y:b2,x:b3,leftshoulder:b4,rightshoulder:b5,back:b8,start:b9,guide:b10,leftstick:b11,rightstick:b12,"
    "touchpad:b13,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,lefttrigger:a2,rightx:a3,"
    "righty:a4,righttrigger:a5";
const PadModel DualShock4Pad{"PS4 Controller", 0x054C, 0x09CC, SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                             6, 14, 1, false, PlayStationMapping};
const PadModel DualSensePad{"DualSense Wireless Controller", 0x054C, 0x0CE6, SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                            6, 15, 1, false, PlayStationMapping + ",misc1:b14"};

class VirtualPad {
public:
    explicit VirtualPad(const PadModel& model)
        : model(model)
    {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        attach();
    }
    ~VirtualPad()
    {
        detach();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plugged in with every control at rest.
    void attach()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = model.type;
        desc.naxes = model.axes;
        desc.nbuttons = model.buttons;
        desc.nhats = model.hats;
        desc.vendor_id = model.vendor;
        desc.product_id = model.product;
        desc.name = model.name;
        desc.userdata = this;
        if (model.rumbles)
            desc.Rumble = onRumble;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0)
            return;
        if (!model.mapping.empty())
            addMapping(index);
        id = SDL_JoystickGetDeviceInstanceID(index);
        open(index);
        std::fill(std::begin(hats), std::end(hats), Uint8(SDL_HAT_CENTERED));
        rest();
    }

    void detach()
    {
        if (joystick == nullptr)
            return;
        const int index = deviceIndex();
        close();
        SDL_JoystickDetachVirtual(index);
    }

    // A raw axis of a pad SDL has no mapping for, resting at `value` from
    // the moment SDL opens the pad, as a trigger or pedal reads when plugged in.
    void restRawAxis(int axis, Sint16 value)
    {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
        const int index = deviceIndex();
        close();
        open(index);
    }

    SDL_JoystickGUID guid() const { return SDL_JoystickGetGUID(joystick); }

    // A stick's axis from -32768 to 32767, a trigger from 0 (released) to 32767.
    void move(SDL_GameControllerAxis axis, Sint16 value)
    {
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(gamepad, axis);
        if (bind.bindType != SDL_CONTROLLER_BINDTYPE_AXIS)
            return;
        const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        const int raw = trigger ? -32768 + (int(value) * 65535 + 32766) / 32767 : value;
        SDL_JoystickSetVirtualAxis(joystick, bind.value.axis, Sint16(raw));
    }

    void press(SDL_GameControllerButton button, bool down = true)
    {
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(gamepad, button);
        if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON) {
            SDL_JoystickSetVirtualButton(joystick, bind.value.button, down);
        } else if (bind.bindType == SDL_CONTROLLER_BINDTYPE_HAT) {
            Uint8& hat = hats[bind.value.hat.hat];
            hat = down ? Uint8(hat | bind.value.hat.hat_mask) : Uint8(hat & ~bind.value.hat.hat_mask);
            SDL_JoystickSetVirtualHat(joystick, bind.value.hat.hat, hat);
        }
    }

    void rest()
    {
        if (gamepad == nullptr)
            return;
        for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
            move(SDL_GameControllerAxis(axis), 0);
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
            press(SDL_GameControllerButton(button), false);
    }

    struct Rumble {
        Uint16 low = 0;
        Uint16 high = 0;
        unsigned changes = 0;
    };

    SDL_Joystick* joystick = nullptr;
    SDL_GameController* gamepad = nullptr;
    SDL_JoystickID id = -1;
    Rumble rumble;

private:
    void open(int index)
    {
        gamepad = SDL_IsGameController(index) ? SDL_GameControllerOpen(index) : nullptr;
        joystick = gamepad != nullptr ? SDL_GameControllerGetJoystick(gamepad) : SDL_JoystickOpen(index);
    }

    void close()
    {
        if (gamepad != nullptr)
            SDL_GameControllerClose(gamepad);
        else
            SDL_JoystickClose(joystick);
        joystick = nullptr;
        gamepad = nullptr;
    }

    int deviceIndex() const
    {
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                return index;
        }
        return -1;
    }

    void addMapping(int index) const
    {
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        SDL_GameControllerAddMapping((std::string(guid) + "," + model.name + "," + model.mapping + ",").c_str());
    }

    static int SDLCALL onRumble(void* userdata, Uint16 low, Uint16 high)
    {
        Rumble& rumble = static_cast<VirtualPad*>(userdata)->rumble;
        rumble.low = low;
        rumble.high = high;
        ++rumble.changes;
        return 0;
    }

    PadModel model;
    Uint8 hats[4] = {};
};

}  // namespace linuxtest
