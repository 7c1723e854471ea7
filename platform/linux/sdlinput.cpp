#include "sdlinput.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace linuxhost {

namespace {

constexpr LONG AxisCentre = 32768;
constexpr unsigned MaxAxes = 8;
constexpr unsigned MaxButtons = 32;
constexpr unsigned MaxHats = 4;
constexpr int FullScale = 10000;
constexpr unsigned PlayableKinds =
    SDL_HAPTIC_CONSTANT | SDL_HAPTIC_SINE | SDL_HAPTIC_TRIANGLE | SDL_HAPTIC_SAWTOOTHUP | SDL_HAPTIC_SAWTOOTHDOWN;

bool sameProduct(const SDL_JoystickGUID& a, const SDL_JoystickGUID& b)
{
    return std::memcmp(a.data, b.data, sizeof a.data) == 0;
}

BYTE deviceType(SDL_JoystickType type)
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

// A DirectInput level (-10000 to 10000, times the gain of 0 to 10000) on
// SDL's scale of a signed 16-bit number.
Sint16 level(LONG value, DWORD gain)
{
    const int64_t scaled = int64_t(value) * 32767 * std::min<DWORD>(gain, FullScale) / (int64_t(FullScale) * FullScale);
    return static_cast<Sint16>(std::max<int64_t>(-32767, std::min<int64_t>(32767, scaled)));
}

// SDL counts milliseconds in 16 bits, but for an effect's length.
Uint16 milliseconds(DWORD microseconds) { return static_cast<Uint16>(std::min<DWORD>(microseconds / 1000, 65535)); }

SDL_HapticDirection direction(const DIEFFECT& params)
{
    SDL_HapticDirection direction{};
    direction.type = (params.dwFlags & DIEFF_POLAR) != 0       ? SDL_HAPTIC_POLAR
                     : (params.dwFlags & DIEFF_SPHERICAL) != 0 ? SDL_HAPTIC_SPHERICAL
                                                               : SDL_HAPTIC_CARTESIAN;
    for (DWORD axis = 0; axis < std::min<DWORD>(params.cAxes, 3); ++axis)
        direction.dir[axis] = params.rglDirection[axis];
    return direction;
}

template <class Kind> void timing(const model::Effect& effect, Kind& kind)
{
    const DIEFFECT& params = effect.params;
    kind.direction = direction(params);
    kind.length = params.dwDuration == INFINITE ? SDL_HAPTIC_INFINITY : params.dwDuration / 1000;
    kind.delay = milliseconds(params.dwStartDelay);
    if (params.lpEnvelope != nullptr) {
        kind.attack_length = milliseconds(params.lpEnvelope->dwAttackTime);
        kind.attack_level = static_cast<Uint16>(level(LONG(params.lpEnvelope->dwAttackLevel), FullScale));
        kind.fade_length = milliseconds(params.lpEnvelope->dwFadeTime);
        kind.fade_level = static_cast<Uint16>(level(LONG(params.lpEnvelope->dwFadeLevel), FullScale));
    }
}

Uint16 periodicKind(const GUID& type)
{
    if (type == GUID_Sine || type == GUID_Square)
        return SDL_HAPTIC_SINE;
    if (type == GUID_Triangle)
        return SDL_HAPTIC_TRIANGLE;
    if (type == GUID_SawtoothUp)
        return SDL_HAPTIC_SAWTOOTHUP;
    if (type == GUID_SawtoothDown)
        return SDL_HAPTIC_SAWTOOTHDOWN;
    return 0;
}

}  // namespace

GUID instanceGuid(const SDL_JoystickGUID& joystick, unsigned ordinal)
{
    static_assert(sizeof(GUID) == sizeof joystick.data, "both are 16 bytes");
    GUID guid;
    std::memcpy(&guid, joystick.data, sizeof guid);
    guid.Data4[7] = static_cast<BYTE>(guid.Data4[7] + ordinal);
    return guid;
}

bool toHapticEffect(const model::Effect& effect, SDL_HapticEffect& haptic)
{
    haptic = SDL_HapticEffect{};
    const DWORD gain = effect.gain();
    if (effect.type == GUID_ConstantForce) {
        const DICONSTANTFORCE* force = effect.constantForce();
        if (force == nullptr)
            return false;
        haptic.type = SDL_HAPTIC_CONSTANT;
        timing(effect, haptic.constant);
        haptic.constant.level = level(force->lMagnitude, gain);
        return true;
    }
    const Uint16 kind = periodicKind(effect.type);
    const DIPERIODIC* wave = effect.periodic();
    if (kind == 0 || wave == nullptr)
        return false;
    haptic.type = kind;
    timing(effect, haptic.periodic);
    haptic.periodic.magnitude = level(LONG(std::min<DWORD>(wave->dwMagnitude, FullScale)), gain);
    haptic.periodic.offset = level(wave->lOffset, gain);
    haptic.periodic.phase = static_cast<Uint16>(wave->dwPhase % 36000);
    haptic.periodic.period = static_cast<Uint16>(std::max<DWORD>(1, std::min<DWORD>(wave->dwPeriod / 1000, 65535)));
    return true;
}

SdlControllers::~SdlControllers() { stop(); }

void SdlControllers::stop()
{
    for (Controller& controller : controllers)
        close(controller);
    controllers.clear();
    if (started) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    started = false;
}

// SDL may serve the host too: the plugin leaves its signals alone, and its
// subsystems count their users.
bool SdlControllers::start()
{
    if (!started) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (started)
            SDL_InitSubSystem(SDL_INIT_HAPTIC);
    }
    return started;
}

void SdlControllers::update(model::Input& input)
{
    if (!start())
        return;
    SDL_JoystickUpdate();
    for (size_t i = controllers.size(); i-- > 0;) {
        if (!SDL_JoystickGetAttached(controllers[i].joystick))
            remove(controllers[i]);
    }
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        const bool known = std::any_of(controllers.begin(), controllers.end(), [&](const Controller& controller) {
            return SDL_JoystickInstanceID(controller.joystick) == id;
        });
        if (!known)
            open(input, index);
    }
}

unsigned SdlControllers::freeOrdinal(const SDL_JoystickGUID& product) const
{
    unsigned ordinal = 0;
    while (std::any_of(controllers.begin(), controllers.end(), [&](const Controller& controller) {
        return controller.ordinal == ordinal && sameProduct(controller.product, product);
    }))
        ++ordinal;
    return ordinal;
}

void SdlControllers::open(model::Input& input, int index)
{
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr)
        return;
    const SDL_JoystickGUID product = SDL_JoystickGetGUID(joystick);
    const unsigned ordinal = freeOrdinal(product);
    const GUID instance = instanceGuid(product, ordinal);
    SDL_Haptic* haptic = SDL_JoystickIsHaptic(joystick) == 1 ? SDL_HapticOpenFromJoystick(joystick) : nullptr;
    if (haptic != nullptr && (SDL_HapticQuery(haptic) & PlayableKinds) == 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
    }

    model::Device* device = input.find(instance);
    if (device != nullptr) {
        device->plug();
    } else {
        const char* name = SDL_JoystickName(joystick);
        model::DeviceSpec layout =
            model::DeviceSpec::gameController(deviceType(SDL_JoystickGetType(joystick)), instance, name ? name : "");
        std::memcpy(&layout.product, product.data, sizeof layout.product);
        const unsigned axes = std::min<unsigned>(std::max(0, SDL_JoystickNumAxes(joystick)), MaxAxes);
        layout.axes = (1u << axes) - 1;
        layout.buttons = std::min<unsigned>(std::max(0, SDL_JoystickNumButtons(joystick)), MaxButtons);
        layout.povs = std::min<unsigned>(std::max(0, SDL_JoystickNumHats(joystick)), MaxHats);
        layout.forceFeedback = haptic != nullptr;
        device = &input.attach(layout);
    }
    controllers.push_back(Controller{device, joystick, haptic, product, ordinal, {}});
}

void SdlControllers::close(Controller& controller)
{
    if (controller.haptic != nullptr)
        SDL_HapticClose(controller.haptic);
    SDL_JoystickClose(controller.joystick);
}

// A controller pulled out: its device stays, unplugged, for its return.
void SdlControllers::remove(Controller& controller)
{
    controller.device->unplug();
    close(controller);
    controllers.erase(controllers.begin() + (&controller - controllers.data()));
}

SdlControllers::Controller* SdlControllers::find(const model::Device& device)
{
    for (Controller& controller : controllers) {
        if (controller.device == &device)
            return &controller;
    }
    return nullptr;
}

void SdlControllers::updateDevice(model::Device& device)
{
    Controller* controller = find(device);
    if (controller == nullptr)
        return;
    SDL_JoystickUpdate();
    SDL_Joystick* joystick = controller->joystick;
    if (!SDL_JoystickGetAttached(joystick)) {
        remove(*controller);
        return;
    }
    const model::DeviceSpec& layout = device.description();
    for (unsigned slot = 0; slot < MaxAxes; ++slot) {
        if (layout.axes >> slot & 1u)
            device.setAxisRaw(slot * 4, SDL_JoystickGetAxis(joystick, int(slot)) + AxisCentre);
    }
    for (unsigned n = 0; n < layout.povs; ++n)
        device.setPov(n, povAngle(SDL_JoystickGetHat(joystick, int(n))));
    for (unsigned n = 0; n < layout.buttons; ++n) {
        if (SDL_JoystickGetButton(joystick, int(n)))
            device.press(DIJOFS_BUTTON(n));
        else
            device.release(DIJOFS_BUTTON(n));
    }
}

void SdlControllers::effectChanged(model::Device& device, const model::Effect& effect)
{
    Controller* controller = find(device);
    if (controller == nullptr || controller->haptic == nullptr)
        return;
    auto played = controller->effects.find(&effect);
    if (effect.released) {
        if (played != controller->effects.end()) {
            SDL_HapticDestroyEffect(controller->haptic, played->second);
            controller->effects.erase(played);
        }
        return;
    }
    SDL_HapticEffect haptic;
    if (!toHapticEffect(effect, haptic))
        return;
    if (played == controller->effects.end()) {
        const int id = SDL_HapticNewEffect(controller->haptic, &haptic);
        if (id < 0)
            return;
        played = controller->effects.emplace(&effect, id).first;
    } else {
        SDL_HapticUpdateEffect(controller->haptic, played->second, &haptic);
    }
    if (effect.started)
        SDL_HapticRunEffect(controller->haptic, played->second,
                            effect.iterations == INFINITE ? SDL_HAPTIC_INFINITY : effect.iterations);
    else
        SDL_HapticStopEffect(controller->haptic, played->second);
}

}  // namespace linuxhost
