#include "DIDevice.h"

#include "Debug.h"

#include <algorithm>
#include <cstring>

const char* const VibrationTypeName[VibrationTypeCount] = {"(None)",   "ConstantForce", "Square",      "Sine",
                                                           "Triangle", "SawtoothUp",    "SawtoothDown"};

namespace {

// Acquire polls at most this often; between two polls it reacquires, and
// retries a reacquisition that reports lost input only a few times, so that
// a device that keeps answering DIERR_INPUTLOST cannot hold the host.
constexpr int AcquireRounds = 5;
constexpr int InputLostRetries = 3;

constexpr DWORD MotorRestartMs = 2000;
constexpr DWORD EffectDuration = 3000000;
constexpr DWORD EffectPeriod = 16666;
constexpr DWORD DialogCooperativeLevel = DISCL_EXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY;

// The six effect kinds a motor can play, and which take periodic parameters.
struct EffectKind {
    const GUID* guid;
    bool periodic;
};
const EffectKind effectKinds[] = {
    {&GUID_ConstantForce, false}, {&GUID_Square, true},     {&GUID_Sine, true},
    {&GUID_Triangle, true},       {&GUID_SawtoothUp, true}, {&GUID_SawtoothDown, true},
};

const EffectKind* findEffectKind(const GUID& guid)
{
    for (const EffectKind& kind : effectKinds) {
        if (*kind.guid == guid)
            return &kind;
    }
    return nullptr;
}

}  // namespace

DIDevice::DIDevice(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance, DWORD cooperativeLevel,
                   LPCDIDATAFORMAT dataFormat)
    : pDevice(device),
      instance(instance),
      caps(),
      cooperativeLevel(cooperativeLevel),
      dataFormat(dataFormat),
      hWnd(nullptr),
      ffb(false),
      smallEffect(nullptr),
      largeEffect(nullptr),
      smallValue(0),
      largeValue(0),
      smallTick(0),
      largeTick(0),
      smallMagnitude(EffectMagnitude),
      seenBy(),
      lastRead(false)
{
    caps.dwSize = sizeof(DIDEVCAPS);
    startRounds();
}

DIDevice::~DIDevice()
{
    releaseEffect(smallEffect);
    releaseEffect(largeEffect);
    if (pDevice != nullptr) {
        pDevice->Unacquire();
        pDevice->Release();
        pDevice = nullptr;
    }
}

DIPROPDWORD DIDevice::wholeDeviceWord(DWORD value)
{
    DIPROPDWORD property;
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwObj = 0;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = value;
    return property;
}

bool DIDevice::isMotorEffect(const GUID& kind) { return findEffectKind(kind) != nullptr; }

const char* DIDevice::signSuffix(LONG dwInfo)
{
    if (dwInfo > 0)
        return " +";
    return dwInfo < 0 ? " -" : "";
}

bool DIDevice::init()
{
    if (FAILED(pDevice->SetDataFormat(dataFormat))) {
        PAD_DIAG("DIDevice::init() SetDataFormat() ");
        return false;
    }
    if (FAILED(pDevice->GetCapabilities(&caps))) {
        PAD_DIAG("DIDevice::init() GetCapabilities() ");
        return false;
    }
    // What DirectInput's enumeration of force-feedback devices lists too, at
    // the cost of another enumeration of every device.
    ffb = (caps.dwFlags & DIDC_FORCEFEEDBACK) != 0;
    DIPROPDWORD autoCenter = wholeDeviceWord(0);
    pDevice->GetProperty(DIPROP_AUTOCENTER, &autoCenter.diph);
    if (autoCenter.dwData == DIPROPAUTOCENTER_ON) {
        autoCenter.dwData = DIPROPAUTOCENTER_OFF;
        if (FAILED(pDevice->SetProperty(DIPROP_AUTOCENTER, &autoCenter.diph))) {
            PAD_DIAG("DIDevice::init() SetProperty(DIPROP_AUTOCENTER) ");
            return false;
        }
    }
    return true;
}

bool DIDevice::open(HWND window)
{
    pDevice->Unacquire();
    hWnd = window;
    if (FAILED(pDevice->SetCooperativeLevel(hWnd, cooperativeLevel))) {
        PAD_DIAG("DIDevice::open() SetCooperativeLevel() ");
        return false;
    }
    allowMotorStarts();
    return true;
}

bool DIDevice::close()
{
    pDevice->Unacquire();
    return true;
}

// A device that cannot be read (pulled out, or its window lost the focus)
// reports its state at rest: keeping the last read would hold a button down
// until the device came back.
bool DIDevice::Poll()
{
    if (!readState()) {
        clearState();
        return false;
    }
    return true;
}

// Each DirectInput call of a read costs a trip into the system (under Wine,
// to its server), so a read is one GetDeviceState, preceded by a Poll only
// on a device whose capabilities ask for it. The state read itself tells
// whether the device is acquired; one that is not is reacquired as Acquire
// does, for as many rounds.
bool DIDevice::readState()
{
    for (int round = 0; round < AcquireRounds; ++round) {
        HRESULT result = needsPolling() ? pDevice->Poll() : DI_OK;
        if (SUCCEEDED(result))
            result = pDevice->GetDeviceState(getDeviceStateSize(), getDeviceState());
        if (SUCCEEDED(result))
            return true;
        if (result != DIERR_INPUTLOST && result != DIERR_NOTACQUIRED) {
            PAD_DIAG("DIDevice::Poll() ");
            return false;
        }
        reacquire();
    }
    PAD_DIAG("DIDevice::Poll() Acqurie() ");
    return false;
}

void DIDevice::clearState() { std::memset(getDeviceState(), 0, getDeviceStateSize()); }

bool DIDevice::pollFor(int controller)
{
    if (seenBy[controller]) {
        lastRead = Poll();
        seenBy.fill(false);
    }
    seenBy[controller] = true;
    takeReads(controller);
    return lastRead;
}

void DIDevice::takeReads(int) {}

bool DIDevice::Acquire()
{
    for (int round = 0; round < AcquireRounds; ++round) {
        if (SUCCEEDED(pDevice->Poll()))
            return true;
        reacquire();
    }
    PAD_DIAG("DIDevice::Acquire() ");
    return false;
}

void DIDevice::reacquire()
{
    for (int retry = 0; retry < InputLostRetries && pDevice->Acquire() == DIERR_INPUTLOST; ++retry) {
    }
}

BindingProbe DIDevice::locateStick(int, const PSX::KeyData&) { return BindingProbe::none(); }

bool DIDevice::initConfig()
{
    DIPROPDWORD bufferSize = wholeDeviceWord(getBufferSize());
    pDevice->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph);
    if (FAILED(pDevice->GetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph))) {
        PAD_DIAG("DIDevice::initConfig() SetProperty(DIPROP_BUFFERSIZE) ");
        return false;
    }
    if (FAILED(pDevice->SetCooperativeLevel(hWnd, DialogCooperativeLevel))) {
        PAD_DIAG("DIDevice::initConfig() SetCooperativeLevel() ");
        return false;
    }
    return true;
}

const GUID& DIDevice::getGUID() const { return instance.guidInstance; }

const char* DIDevice::getInstanceName() const { return instance.tszInstanceName; }

std::string DIDevice::getObjectName(DWORD dwOfs)
{
    DIDEVICEOBJECTINSTANCEA object = {};
    object.dwSize = sizeof(object);
    if (FAILED(pDevice->GetObjectInfo(&object, dwOfs, DIPH_BYOFFSET))) {
        PAD_DIAG("DIDevice::getObjectName() GetObjectInfo() error. ");
        return std::string();
    }
    return object.tszName;
}

bool DIDevice::isJoypad() const
{
    const BYTE type = GET_DIDEVICE_TYPE(instance.dwDevType);
    return type != DI8DEVTYPE_MOUSE && type != DI8DEVTYPE_KEYBOARD && type != DI8DEVTYPE_SCREENPOINTER;
}

bool DIDevice::servedByXInput() const { return false; }

bool DIDevice::isKeyConfig() const
{
    return std::any_of(buttonAndAxis.begin(), buttonAndAxis.end(),
                       [](const PSXButtonAndAxis& bindings) { return bindings.hasButtonAndAxisKeyData(); });
}

bool DIDevice::isFFB() const { return ffb; }

bool DIDevice::isVibration() const { return smallEffect != nullptr || largeEffect != nullptr; }

bool DIDevice::bufferClear()
{
    if (!Acquire()) {
        PAD_DIAG("DIDevice::bufferClear() Acqurie()\n");
        return false;
    }
    DWORD count = INFINITE;
    if (FAILED(pDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &count, 0))) {
        PAD_DIAG("DIDevice::bufferClear() GetDeviceData() ");
        return false;
    }
    return true;
}

bool DIDevice::PollKeyConfigTerm()
{
    pDevice->Unacquire();
    return true;
}

bool DIDevice::setAxesRange(DWORD, DWORD) { return false; }

DWORD DIDevice::getBufferSize() const { return EventBufferSize; }

bool DIDevice::getDeviceData(LPDIDEVICEOBJECTDATA events, DWORD& count)
{
    if (FAILED(pDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0))) {
        PAD_DIAG("DIDevice::getDeviceData() GetDeviceData() error. ");
        return false;
    }
    return true;
}

bool DIDevice::captureEvent(PSX::KeyData& result, CaptureRule qualifies)
{
    DIDEVICEOBJECTDATA events[EventBufferSize] = {};
    DWORD count = std::min(getBufferSize(), EventBufferSize);
    if (!getDeviceData(events, count))
        return false;
    for (DWORD i = 0; i < count && i < EventBufferSize; ++i) {
        if (qualifies(events[i], result))
            return true;
    }
    return false;
}

// --- force feedback ----------------------------------------------------------

void DIDevice::releaseEffect(LPDIRECTINPUTEFFECT& effect)
{
    if (effect == nullptr)
        return;
    effect->Unload();
    effect->Release();
    effect = nullptr;
}

bool DIDevice::effectPlaying(LPDIRECTINPUTEFFECT effect)
{
    DWORD status = 0;
    effect->GetEffectStatus(&status);
    return (status & DIEGES_PLAYING) != 0;
}

bool DIDevice::effectKind(LPDIRECTINPUTEFFECT effect, GUID& kind)
{
    return effect != nullptr && SUCCEEDED(effect->GetEffectGuid(&kind));
}

bool DIDevice::setVibrationType(LPDIRECTINPUTEFFECT& effect, const GUID& kind, DWORD gain,
                                [[maybe_unused]] const char* guidError, [[maybe_unused]] const char* createError)
{
    if (!Acquire())
        return false;
    GUID current;
    if (effectKind(effect, current) && current == kind)
        return true;
    releaseEffect(effect);

    const EffectKind* requested = findEffectKind(kind);
    if (requested == nullptr) {
        PAD_DIAG(guidError);
        return false;
    }
    DWORD axes[1] = {DIJOFS_X};
    LONG directions[1] = {0};
    DICONSTANTFORCE constantForce = {EffectMagnitude};
    DIPERIODIC periodic = {EffectMagnitude, 0, 0, EffectPeriod};

    DIEFFECT description = {};
    description.dwSize = sizeof(DIEFFECT);
    description.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    description.dwDuration = EffectDuration;
    description.dwSamplePeriod = 0;
    description.dwGain = gain;
    description.dwTriggerButton = DIEB_NOTRIGGER;
    description.dwTriggerRepeatInterval = 0;
    description.cAxes = 1;
    description.rgdwAxes = axes;
    description.rglDirection = directions;
    description.lpEnvelope = nullptr;
    if (requested->periodic) {
        description.cbTypeSpecificParams = sizeof(DIPERIODIC);
        description.lpvTypeSpecificParams = &periodic;
    } else {
        description.cbTypeSpecificParams = sizeof(DICONSTANTFORCE);
        description.lpvTypeSpecificParams = &constantForce;
    }
    description.dwStartDelay = 0;

    if (FAILED(pDevice->CreateEffect(kind, &description, &effect, nullptr))) {
        effect = nullptr;
        PAD_DIAG(createError);
        return false;
    }
    if (&effect == &smallEffect)
        smallMagnitude = EffectMagnitude;
    return true;
}

DWORD DIDevice::smallEffectGain() const { return gains.swapped() ? gains.large(0xFF) : gains.small(); }

bool DIDevice::setSmallVibrationType(const GUID& effect)
{
    return setVibrationType(smallEffect, effect, smallEffectGain(), "DIDevice::setSmallVibrationType() guid error. ",
                            "DIDevice::setSmallVibrationType() CreateEffect() error. ");
}

bool DIDevice::setLargeVibrationType(const GUID& effect)
{
    return setVibrationType(largeEffect, effect, FullGain, "DIDevice::setLargeVibrationType() guid error. ",
                            "DIDevice::setLargeVibrationType() CreateEffect() error. ");
}

// Effects made anew start at the next switch-on.
void DIDevice::setMotorTuning(const MotorTuning& tuning)
{
    if (tuning == gains.motors())
        return;
    gains = MotorGain(tuning);
    releaseEffect(smallEffect);
    releaseEffect(largeEffect);
    smallValue = 0;
    largeValue = 0;
    allowMotorStarts();
}

// Just past the restart delay, so that the first switch-on starts at once
// even when it comes within the same millisecond.
void DIDevice::allowMotorStarts()
{
    smallTick = GetTickCount() - MotorRestartMs - 1;
    largeTick = smallTick;
}

LPDIRECTINPUTEFFECT DIDevice::effectOf(bool largeMotor) const
{
    return largeMotor != gains.swapped() ? largeEffect : smallEffect;
}

// The large effect's gain changes as it plays; the small effect's stays as
// made, so that a device that tells the two apart by that (SDL's rumble on
// Linux: the changing one on the low-frequency motor) plays each where the
// player put it. Its magnitude changes only when it must.
bool DIDevice::playAt(LPDIRECTINPUTEFFECT effect, DWORD gain)
{
    DIEFFECT parameters = {};
    parameters.dwSize = sizeof(DIEFFECT);
    if (effect == largeEffect) {
        parameters.dwGain = gain;
        return SUCCEEDED(effect->SetParameters(&parameters, DIEP_GAIN));
    }
    const DWORD made = smallEffectGain();
    const LONG magnitude = made != 0 ? LONG(int64_t(EffectMagnitude) * gain / made) : 0;
    if (magnitude == smallMagnitude)
        return true;
    GUID kind;
    const EffectKind* played = effectKind(effect, kind) ? findEffectKind(kind) : nullptr;
    if (played == nullptr)
        return false;
    DICONSTANTFORCE constantForce = {magnitude};
    DIPERIODIC periodic = {DWORD(magnitude), 0, 0, EffectPeriod};
    parameters.cbTypeSpecificParams = played->periodic ? sizeof(DIPERIODIC) : sizeof(DICONSTANTFORCE);
    parameters.lpvTypeSpecificParams = played->periodic ? static_cast<void*>(&periodic) : &constantForce;
    if (FAILED(effect->SetParameters(&parameters, DIEP_TYPESPECIFICPARAMS)))
        return false;
    smallMagnitude = magnitude;
    return true;
}

// The small motor is switched on and off; "on" starts its effect again only
// once the effect may have ended.
bool DIDevice::SmallVibration(unsigned char value)
{
    const LPDIRECTINPUTEFFECT effect = effectOf(false);
    if (!ffb || effect == nullptr)
        return false;
    if (value == smallValue && effectPlaying(effect))
        return true;
    bool result = true;
    if (value != 0) {
        const DWORD now = GetTickCount();
        if (now - smallTick > MotorRestartMs) {
            result = playAt(effect, gains.small());
            effect->Stop();
            effect->Download();
            result = SUCCEEDED(effect->Start(1, 0)) && result;
            if (!result)
                PAD_DIAG("DIDevice::SmallVibration() Start() error. ");
            smallTick = now;
        }
    } else {
        result = SUCCEEDED(effect->Stop());
        if (!result)
            PAD_DIAG("DIDevice::SmallVibration() Stop() error. ");
    }
    smallValue = value;
    return result;
}

bool DIDevice::LargeVibration(unsigned char strength)
{
    const LPDIRECTINPUTEFFECT effect = effectOf(true);
    if (!ffb || effect == nullptr)
        return false;
    if (strength == largeValue && effectPlaying(effect))
        return true;
    bool result = true;
    if (strength != 0) {
        result = playAt(effect, gains.large(strength));
        if (!result)
            PAD_DIAG("DIDevice::LargeVibration() SetParameters() error. ");
        const DWORD now = GetTickCount();
        if (largeValue == 0 || now - largeTick > MotorRestartMs) {
            effect->Stop();
            if (FAILED(effect->Start(1, 0))) {
                result = false;
                PAD_DIAG("DIDevice::LargeVibration() Start() error. ");
            }
            largeTick = now;
        }
    } else {
        result = SUCCEEDED(effect->Stop());
        if (!result)
            PAD_DIAG("DIDevice::LargeVibration() Stop() error. ");
    }
    largeValue = strength;
    return result;
}

bool DIDevice::getVibrationConfig(VibrationConfig& config)
{
    config.guid = instance.guidInstance;
    config.name = instance.tszInstanceName;
    bool result = true;
    if (!effectKind(smallEffect, config.smallGuid)) {
        config.smallGuid = GUID();
        PAD_DIAG("DIDevice::getVibrationConfig() Small error. ");
        result = false;
    }
    if (!effectKind(largeEffect, config.largeGuid)) {
        config.largeGuid = GUID();
        PAD_DIAG("DIDevice::getVibrationConfig() Large error. ");
        result = false;
    }
    return result;
}
