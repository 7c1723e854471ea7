#include "sdlforce.h"

#include <algorithm>
#include <cstdlib>

namespace linuxhost {

namespace {

constexpr int FullScale = 10000;
constexpr unsigned PlayableKinds =
    SDL_HAPTIC_CONSTANT | SDL_HAPTIC_SINE | SDL_HAPTIC_TRIANGLE | SDL_HAPTIC_SAWTOOTHUP | SDL_HAPTIC_SAWTOOTHDOWN;
// SDL plays a rumble for at most this many milliseconds.
constexpr Uint32 LongestRumble = 0xFFFF;
// An ended effect's rumble goes on for a few of the host's reads.
constexpr Uint32 RumbleGrace = 100;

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

// SDL's haptic kind of a DirectInput effect kind, 0 for one it has not.
Uint16 hapticKind(const GUID& type)
{
    if (type == GUID_ConstantForce)
        return SDL_HAPTIC_CONSTANT;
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

// How long an effect started at `startTime` still rumbles; false once it has
// run its length and the grace after it.
bool rumbleLeft(const model::Effect& effect, DWORD now, Uint32& left)
{
    if (effect.params.dwDuration == INFINITE || effect.iterations == INFINITE) {
        left = LongestRumble;
        return true;
    }
    const uint64_t length = uint64_t(effect.params.dwDuration / 1000) * effect.iterations + RumbleGrace;
    const DWORD elapsed = now - effect.startTime;
    if (elapsed >= length)
        return false;
    left = Uint32(std::min<uint64_t>(LongestRumble, length - elapsed));
    return true;
}

// The effect's magnitude times its gain, on the motors' scale of 0 to 65535.
Uint16 rumbleStrength(const model::Effect& effect)
{
    DWORD magnitude = 0;
    if (effect.type == GUID_ConstantForce && effect.constantForce() != nullptr)
        magnitude = DWORD(std::labs(effect.constantForce()->lMagnitude));
    else if (hapticKind(effect.type) != 0 && effect.periodic() != nullptr)
        magnitude = effect.periodic()->dwMagnitude;
    const uint64_t scaled = uint64_t(std::min<DWORD>(magnitude, FullScale)) * std::min<DWORD>(effect.gain(), FullScale);
    return static_cast<Uint16>(scaled * 65535 / (uint64_t(FullScale) * FullScale));
}

}  // namespace

bool toHapticEffect(const model::Effect& effect, SDL_HapticEffect& haptic)
{
    haptic = SDL_HapticEffect{};
    const DWORD gain = effect.gain();
    const Uint16 kind = hapticKind(effect.type);
    if (kind == SDL_HAPTIC_CONSTANT) {
        const DICONSTANTFORCE* force = effect.constantForce();
        if (force == nullptr)
            return false;
        haptic.type = SDL_HAPTIC_CONSTANT;
        timing(effect, haptic.constant);
        haptic.constant.level = level(force->lMagnitude, gain);
        return true;
    }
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

RumbleMotors rumbleMotors(const std::vector<const model::Effect*>& effects, DWORD now)
{
    RumbleMotors motors;
    for (const model::Effect* effect : effects) {
        Uint32 left = 0;
        const Uint16 strength = rumbleStrength(*effect);
        if (!effect->started || strength == 0 || !rumbleLeft(*effect, now, left))
            continue;
        Uint16& motor = effect->gainChanged ? motors.low : motors.high;
        motor = std::max(motor, strength);
        motors.length = std::max(motors.length, left);
    }
    return motors;
}

PadForce::PadForce(SDL_Joystick* joystick)
    : joystick(joystick),
      rumbles(SDL_JoystickHasRumble(joystick) == SDL_TRUE)
{
    if (SDL_JoystickIsHaptic(joystick) == 1)
        haptic = SDL_HapticOpenFromJoystick(joystick);
    if (haptic != nullptr)
        hapticKinds = SDL_HapticQuery(haptic) & PlayableKinds;
    if (haptic != nullptr && hapticKinds == 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
    }
}

PadForce::~PadForce()
{
    if (played.low != 0 || played.high != 0)
        SDL_JoystickRumble(joystick, 0, 0, 0);
    if (haptic != nullptr)
        SDL_HapticClose(haptic);
}

bool PadForce::plays(const GUID& kind) const
{
    const Uint16 needed = hapticKind(kind);
    return needed != 0 && ((hapticKinds & needed) != 0 || rumbles);
}

void PadForce::effectChanged(const model::Effect& effect, DWORD now)
{
    const auto rumbled = std::find(rumbleEffects.begin(), rumbleEffects.end(), &effect);
    if (effect.released) {
        forget(effect);
    } else if (rumbled == rumbleEffects.end()) {
        if (playHaptic(effect) || !rumbles)
            return;
        rumbleEffects.push_back(&effect);
    }
    rumble(now);
}

void PadForce::forget(const model::Effect& effect)
{
    const auto created = hapticEffects.find(&effect);
    if (created != hapticEffects.end()) {
        SDL_HapticDestroyEffect(haptic, created->second);
        hapticEffects.erase(created);
    }
    rumbleEffects.erase(std::remove(rumbleEffects.begin(), rumbleEffects.end(), &effect), rumbleEffects.end());
}

// False when SDL does not play the effect's kind on the pad.
bool PadForce::playHaptic(const model::Effect& effect)
{
    auto created = hapticEffects.find(&effect);
    SDL_HapticEffect description;
    const bool described = toHapticEffect(effect, description);
    if (created == hapticEffects.end()) {
        if (haptic == nullptr || (hapticKinds & hapticKind(effect.type)) == 0)
            return false;
        if (!described)
            return true;
        const int id = SDL_HapticNewEffect(haptic, &description);
        if (id < 0)
            return false;
        created = hapticEffects.emplace(&effect, id).first;
    } else if (described) {
        SDL_HapticUpdateEffect(haptic, created->second, &description);
    }
    if (effect.started)
        SDL_HapticRunEffect(haptic, created->second,
                            effect.iterations == INFINITE ? SDL_HAPTIC_INFINITY : effect.iterations);
    else
        SDL_HapticStopEffect(haptic, created->second);
    return true;
}

void PadForce::update(DWORD now)
{
    if (!rumbleEffects.empty())
        rumble(now);
}

// Sent again while the motors run, which SDL takes as a longer rumble.
void PadForce::rumble(DWORD now)
{
    const RumbleMotors motors = rumbleMotors(rumbleEffects, now);
    const bool on = motors.low != 0 || motors.high != 0;
    if (!on && played.low == 0 && played.high == 0)
        return;
    SDL_JoystickRumble(joystick, motors.low, motors.high, on ? motors.length : 0);
    played = motors;
}

}  // namespace linuxhost
