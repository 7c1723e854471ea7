// Preloaded into a process of the plugin's (an emulator, the settings
// program), it gives the process a game controller that a test works from
// outside and that records the rumble asked of it. Once SDL's joystick
// subsystem is started there (the plugin starts it to find its game
// controllers), an SDL virtual game controller is attached, at rest:
// - its rumble requests go to the file that PADOSTRAKIN_RUMBLE names, one
//   line each: "rumble LOW HIGH at MS", the two motors' strengths (0 to
//   65535) and when SDL was asked, in its milliseconds (SDL_GetTicks);
// - the lines appended to the file that PADOSTRAKIN_PAD_INPUT names move
//   it, each taken at SDL's next joystick update (which the plugin asks for
//   at every read of the pad): "down NAME" and "up NAME", NAME a control
//   of SDL's game controllers ("a", "dpup", "leftx", "lefttrigger", ...);
//   a button is pressed and let go, a stick's axis or a trigger goes to its
//   end and back to rest.
// With PADOSTRAKIN_SECOND_RUMBLE naming a file, a second pad of another
// product is attached beside the first, its rumble recorded there and moved
// by the lines whose NAME starts "2:" ("down 2:a").
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

// The pads' make: their GUIDs, and so their bindings, follow from it. SDL
// makes a virtual pad's GUID of the bus 0x00FF, a CRC of the name, the
// vendor, the product and 'v': {DF9200FF-1209-0000-5050-000000007601}, and
// the second pad's {DF9200FF-1209-0000-5150-000000007601}.
constexpr Uint16 Vendor = 0x1209;
constexpr const char* Name = "padOstrakin rumble pad";

struct Pad {
    Uint16 product;
    const char* rumbleVariable;
    SDL_JoystickID id;
    std::FILE* record;
};
Pad pads[] = {{0x5050, "PADOSTRAKIN_RUMBLE", -1, nullptr}, {0x5051, "PADOSTRAKIN_SECOND_RUMBLE", -1, nullptr}};

int rumble(void* userdata, Uint16 low, Uint16 high)
{
    Pad& pad = *static_cast<Pad*>(userdata);
    if (pad.record == nullptr) {
        const char* path = std::getenv(pad.rumbleVariable);
        pad.record = std::fopen(path != nullptr ? path : "/dev/null", "w");
    }
    if (pad.record != nullptr) {
        std::fprintf(pad.record, "rumble %u %u at %u\n", unsigned(low), unsigned(high), unsigned(SDL_GetTicks()));
        std::fflush(pad.record);
    }
    return 0;
}

int deviceIndex(const Pad& pad)
{
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == pad.id)
            return index;
    }
    return -1;
}

// Works the pad through SDL's mapping of it, on a handle of our own (SDL
// counts the plugin's and ours).
template <class Work> void withPad(const Pad& chosen, Work work)
{
    const int index = deviceIndex(chosen);
    SDL_GameController* pad = index >= 0 ? SDL_GameControllerOpen(index) : nullptr;
    if (pad == nullptr)
        return;
    work(pad, SDL_GameControllerGetJoystick(pad));
    SDL_GameControllerClose(pad);
}

// A trigger rests at one end of its raw axis, a stick's axis in the middle.
void moveAxis(SDL_GameController* pad, SDL_Joystick* joystick, SDL_GameControllerAxis axis, bool down)
{
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(pad, axis);
    if (bind.bindType != SDL_CONTROLLER_BINDTYPE_AXIS)
        return;
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    SDL_JoystickSetVirtualAxis(joystick, bind.value.axis, down ? SDL_JOYSTICK_AXIS_MAX : trigger ? SDL_JOYSTICK_AXIS_MIN : 0);
}

void pressButton(SDL_GameController* pad, SDL_Joystick* joystick, SDL_GameControllerButton button, bool down)
{
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(pad, button);
    if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON)
        SDL_JoystickSetVirtualButton(joystick, bind.value.button, down ? SDL_PRESSED : SDL_RELEASED);
}

void attach(Pad& pad)
{
    if (pad.id >= 0 && deviceIndex(pad) >= 0)
        return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.vendor_id = Vendor;
    desc.product_id = pad.product;
    desc.name = Name;
    desc.Rumble = rumble;
    desc.userdata = &pad;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        std::fprintf(stderr, "preloaded pad: %s\n", SDL_GetError());
        return;
    }
    pad.id = SDL_JoystickGetDeviceInstanceID(index);
    withPad(pad, [](SDL_GameController* controller, SDL_Joystick* joystick) {
        moveAxis(controller, joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, false);
        moveAxis(controller, joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false);
    });
}

void attachOnce()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
        return;
    attach(pads[0]);
    if (std::getenv(pads[1].rumbleVariable) != nullptr)
        attach(pads[1]);
}

void act(const std::string& line)
{
    const size_t blank = line.find(' ');
    const std::string action = line.substr(0, blank);
    const std::string name = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (action != "down" && action != "up") {
        std::fprintf(stderr, "preloaded pad: not understood: %s\n", line.c_str());
        return;
    }
    const bool down = action == "down";
    const bool second = name.compare(0, 2, "2:") == 0;
    const std::string control = second ? name.substr(2) : name;
    withPad(pads[second ? 1 : 0], [&](SDL_GameController* pad, SDL_Joystick* joystick) {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(control.c_str());
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(control.c_str());
        if (button != SDL_CONTROLLER_BUTTON_INVALID)
            pressButton(pad, joystick, button, down);
        else if (axis != SDL_CONTROLLER_AXIS_INVALID)
            moveAxis(pad, joystick, axis, down);
        else
            std::fprintf(stderr, "preloaded pad: no control %s\n", name.c_str());
    });
}

// The whole lines appended since the last look.
void takeInput()
{
    static std::FILE* input = nullptr;
    static std::string partial;
    if (input == nullptr) {
        const char* path = std::getenv("PADOSTRAKIN_PAD_INPUT");
        input = path != nullptr ? std::fopen(path, "r") : nullptr;
        if (input == nullptr)
            return;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, input) != nullptr) {
        partial += buffer;
        if (partial.back() != '\n')
            continue;
        partial.pop_back();
        act(partial);
        partial.clear();
    }
    std::clearerr(input);
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags)
{
    static const auto real = next<int (*)(Uint32)>("SDL_InitSubSystem");
    const int result = real(flags);
    if (result == 0)
        attachOnce();
    return result;
}

extern "C" int SDL_Init(Uint32 flags)
{
    static const auto real = next<int (*)(Uint32)>("SDL_Init");
    const int result = real(flags);
    if (result == 0)
        attachOnce();
    return result;
}

extern "C" void SDL_JoystickUpdate(void)
{
    static const auto real = next<void (*)(void)>("SDL_JoystickUpdate");
    if (pads[0].id >= 0)
        takeInput();
    real();
}
