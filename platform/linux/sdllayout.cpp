#include "sdllayout.h"

#include <algorithm>
#include <vector>

namespace linuxhost {

namespace {

constexpr unsigned MaxAxes = 8;
constexpr unsigned MaxButtons = 32;
constexpr unsigned MaxHats = 4;
constexpr double StickHalf = 32767.0;
constexpr double AxisTravel = 65535.0;
constexpr Sint16 AxisRestsLow = -32767;
constexpr Sint16 AxisRestsHigh = 32767;
// L2 and R2 also count as buttons once pressed an eighth of their travel.
constexpr Sint16 TriggerButtonPressed = 32767 / 8;

double stickPosition(Sint16 value) { return std::max(-1.0, value / StickHalf); }

DWORD povAngle(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return model::PovCentred;
    }
}

void setButton(model::Device& device, unsigned n, bool down)
{
    if (down)
        device.press(DIJOFS_BUTTON(n));
    else
        device.release(DIJOFS_BUTTON(n));
}

// --- game controllers --------------------------------------------------------

using Axis = SDL_GameControllerAxis;
using Button = SDL_GameControllerButton;
constexpr Axis NoAxis = SDL_CONTROLLER_AXIS_INVALID;
constexpr Button NoButton = SDL_CONTROLLER_BUTTON_INVALID;

bool isTrigger(Axis axis) { return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

// A DirectInput axis: a stick's axis, a trigger, or two triggers sharing the
// axis, the first pushing it up and the other down.
struct AxisSource {
    DWORD offset;
    Axis axis;
    Axis opposite = NoAxis;
};

// A DirectInput button: a button of the pad, or a trigger pressed far enough.
struct ButtonSource {
    Button button;
    Axis trigger = NoAxis;
};

struct GamepadObjects {
    std::vector<AxisSource> axes;
    std::vector<ButtonSource> buttons;  // in DirectInput's numbering
    unsigned windowsButtons;            // the ones Windows shows, present on every such pad
};

const GamepadObjects xboxObjects = {
    {{DIJOFS_X, SDL_CONTROLLER_AXIS_LEFTX},
     {DIJOFS_Y, SDL_CONTROLLER_AXIS_LEFTY},
     {DIJOFS_Z, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
     {DIJOFS_RX, SDL_CONTROLLER_AXIS_RIGHTX},
     {DIJOFS_RY, SDL_CONTROLLER_AXIS_RIGHTY}},
    {{SDL_CONTROLLER_BUTTON_A},
     {SDL_CONTROLLER_BUTTON_B},
     {SDL_CONTROLLER_BUTTON_X},
     {SDL_CONTROLLER_BUTTON_Y},
     {SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
     {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
     {SDL_CONTROLLER_BUTTON_BACK},
     {SDL_CONTROLLER_BUTTON_START},
     {SDL_CONTROLLER_BUTTON_LEFTSTICK},
     {SDL_CONTROLLER_BUTTON_RIGHTSTICK},
     {SDL_CONTROLLER_BUTTON_GUIDE},
     {SDL_CONTROLLER_BUTTON_MISC1},
     {SDL_CONTROLLER_BUTTON_PADDLE1},
     {SDL_CONTROLLER_BUTTON_PADDLE2},
     {SDL_CONTROLLER_BUTTON_PADDLE3},
     {SDL_CONTROLLER_BUTTON_PADDLE4},
     {SDL_CONTROLLER_BUTTON_TOUCHPAD}},
    10,
};

// SDL names the face buttons by place: A south (Cross), B east (Circle),
// X west (Square), Y north (Triangle).
const GamepadObjects playStationObjects = {
    {{DIJOFS_X, SDL_CONTROLLER_AXIS_LEFTX},
     {DIJOFS_Y, SDL_CONTROLLER_AXIS_LEFTY},
     {DIJOFS_Z, SDL_CONTROLLER_AXIS_RIGHTX},
     {DIJOFS_RX, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
     {DIJOFS_RY, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
     {DIJOFS_RZ, SDL_CONTROLLER_AXIS_RIGHTY}},
    {{SDL_CONTROLLER_BUTTON_X},
     {SDL_CONTROLLER_BUTTON_A},
     {SDL_CONTROLLER_BUTTON_B},
     {SDL_CONTROLLER_BUTTON_Y},
     {SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
     {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
     {NoButton, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
     {NoButton, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
     {SDL_CONTROLLER_BUTTON_BACK},
     {SDL_CONTROLLER_BUTTON_START},
     {SDL_CONTROLLER_BUTTON_LEFTSTICK},
     {SDL_CONTROLLER_BUTTON_RIGHTSTICK},
     {SDL_CONTROLLER_BUTTON_GUIDE},
     {SDL_CONTROLLER_BUTTON_TOUCHPAD},
     {SDL_CONTROLLER_BUTTON_MISC1},
     {SDL_CONTROLLER_BUTTON_PADDLE1},
     {SDL_CONTROLLER_BUTTON_PADDLE2},
     {SDL_CONTROLLER_BUTTON_PADDLE3},
     {SDL_CONTROLLER_BUTTON_PADDLE4}},
    14,
};

const GamepadObjects& objectsFor(SDL_GameControllerType type)
{
    return type == SDL_CONTROLLER_TYPE_PS4 || type == SDL_CONTROLLER_TYPE_PS5 ? playStationObjects : xboxObjects;
}

class GamepadLayout final : public PadLayout {
public:
    GamepadLayout(SDL_GameController* gamepad, const GamepadObjects& objects)
        : gamepad(gamepad),
          objects(objects),
          buttons(objects.windowsButtons)
    {
        for (unsigned n = buttons; n < objects.buttons.size(); ++n) {
            if (SDL_GameControllerHasButton(gamepad, objects.buttons[n].button))
                buttons = n + 1;
        }
    }

    BYTE deviceType() const override { return DI8DEVTYPE_GAMEPAD; }

    void describe(model::DeviceSpec& description) const override
    {
        description.axes = 0;
        for (const AxisSource& source : objects.axes)
            description.axes |= 1u << (source.offset / 4);
        description.buttons = buttons;
        description.povs = 1;
    }

    void read(model::Device& device) const override
    {
        for (const AxisSource& source : objects.axes)
            device.moveAxis(source.offset, position(source));
        for (unsigned n = 0; n < buttons; ++n)
            setButton(device, n, pressed(objects.buttons[n]));
        device.setPov(0, povAngle(dpad()));
    }

private:
    double travel(Axis axis) const
    {
        const Sint16 value = SDL_GameControllerGetAxis(gamepad, axis);
        return isTrigger(axis) ? std::max(0, int(value)) / StickHalf : stickPosition(value);
    }

    double position(const AxisSource& source) const
    {
        return travel(source.axis) - (source.opposite == NoAxis ? 0.0 : travel(source.opposite));
    }

    bool pressed(const ButtonSource& source) const
    {
        if (source.trigger != NoAxis)
            return SDL_GameControllerGetAxis(gamepad, source.trigger) >= TriggerButtonPressed;
        return SDL_GameControllerGetButton(gamepad, source.button) != 0;
    }

    // The D-pad as SDL's hat would report it.
    Uint8 dpad() const
    {
        const std::pair<Button, Uint8> directions[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_HAT_UP},
                                                       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_HAT_RIGHT},
                                                       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_HAT_DOWN},
                                                       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_HAT_LEFT}};
        Uint8 hat = SDL_HAT_CENTERED;
        for (const auto& direction : directions) {
            if (SDL_GameControllerGetButton(gamepad, direction.first))
                hat |= direction.second;
        }
        return hat;
    }

    SDL_GameController* gamepad;
    const GamepadObjects& objects;
    unsigned buttons;
};

// --- plain joysticks -----------------------------------------------------------

BYTE joystickType(SDL_JoystickType type)
{
    switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
    case SDL_JOYSTICK_TYPE_ARCADE_PAD:
        return DI8DEVTYPE_GAMEPAD;
    case SDL_JOYSTICK_TYPE_WHEEL:
        return DI8DEVTYPE_DRIVING;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
    case SDL_JOYSTICK_TYPE_THROTTLE:
        return DI8DEVTYPE_FLIGHT;
    default:
        return DI8DEVTYPE_JOYSTICK;
    }
}

unsigned upTo(unsigned most, int reported) { return std::min<unsigned>(std::max(0, reported), most); }

class JoystickLayout final : public PadLayout {
public:
    explicit JoystickLayout(SDL_Joystick* joystick)
        : joystick(joystick),
          axes(upTo(MaxAxes, SDL_JoystickNumAxes(joystick))),
          buttons(upTo(MaxButtons, SDL_JoystickNumButtons(joystick))),
          hats(upTo(MaxHats, SDL_JoystickNumHats(joystick)))
    {
    }

    BYTE deviceType() const override { return joystickType(SDL_JoystickGetType(joystick)); }

    void describe(model::DeviceSpec& description) const override
    {
        description.axes = (1u << axes) - 1;
        description.buttons = buttons;
        description.povs = hats;
    }

    void read(model::Device& device) const override
    {
        for (unsigned n = 0; n < axes; ++n)
            device.moveAxis(n * 4, position(int(n)));
        for (unsigned n = 0; n < hats; ++n)
            device.setPov(n, povAngle(SDL_JoystickGetHat(joystick, int(n))));
        for (unsigned n = 0; n < buttons; ++n)
            setButton(device, n, SDL_JoystickGetButton(joystick, int(n)) != 0);
    }

private:
    // An axis that rested at one end when SDL first read it (a trigger or a
    // pedal) travels from the centre up; any other is a stick's.
    double position(int axis) const
    {
        const Sint16 value = SDL_JoystickGetAxis(joystick, axis);
        Sint16 rest = 0;
        if (!SDL_JoystickGetAxisInitialState(joystick, axis, &rest))
            rest = 0;
        if (rest <= AxisRestsLow)
            return (value - rest) / AxisTravel;
        if (rest >= AxisRestsHigh)
            return (rest - value) / AxisTravel;
        return stickPosition(value);
    }

    SDL_Joystick* joystick;
    unsigned axes;
    unsigned buttons;
    unsigned hats;
};

}  // namespace

std::unique_ptr<PadLayout> gamepadLayout(SDL_GameController* gamepad)
{
    return std::make_unique<GamepadLayout>(gamepad, objectsFor(SDL_GameControllerGetType(gamepad)));
}

std::unique_ptr<PadLayout> joystickLayout(SDL_Joystick* joystick) { return std::make_unique<JoystickLayout>(joystick); }

}  // namespace linuxhost
