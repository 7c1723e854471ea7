#include "DIDeviceXInput.h"

#include "Debug.h"
#include "XInput.h"

#include <cstdio>
#include <iterator>

namespace {

// {9CA60DEA-7CB0-4D61-8ADF-FAED57BE1900} and up, one per slot: a GUID of the
// plugin's own, which no DirectInput device takes.
constexpr GUID SlotGuidBase = {0x9CA60DEA, 0x7CB0, 0x4D61, {0x8A, 0xDF, 0xFA, 0xED, 0x57, 0xBE, 0x19, 0x00}};
constexpr GUID ProductGuid = {0xBFE60DBB, 0x234E, 0x41BD, {0x90, 0x27, 0x23, 0xF7, 0x63, 0x01, 0xE3, 0x34}};

constexpr LONG AxisRest = 0x80;
constexpr DWORD AxisSpanUp = 0xFF - AxisRest;
constexpr DWORD AxisSpanDown = AxisRest;
constexpr DWORD FullDistance = 10000;
constexpr DWORD StickHalfRange = 32767;
constexpr DWORD TriggerRange = 255;
constexpr DWORD FullSpeed = 65535;
constexpr BYTE ButtonDown = 0x80;

// The pad's buttons in the order of the joystick format's buttons, with their names.
struct Button {
    WORD mask;
    const char* name;
};
const Button buttons[] = {
    {XINPUT_GAMEPAD_A, "A"},
    {XINPUT_GAMEPAD_B, "B"},
    {XINPUT_GAMEPAD_X, "X"},
    {XINPUT_GAMEPAD_Y, "Y"},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, "Left Shoulder"},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, "Right Shoulder"},
    {XINPUT_GAMEPAD_BACK, "Back"},
    {XINPUT_GAMEPAD_START, "Start"},
    {XINPUT_GAMEPAD_LEFT_THUMB, "Left Stick Button"},
    {XINPUT_GAMEPAD_RIGHT_THUMB, "Right Stick Button"},
    {XINPUT_GAMEPAD_DPAD_UP, "D-Pad Up"},
    {XINPUT_GAMEPAD_DPAD_DOWN, "D-Pad Down"},
    {XINPUT_GAMEPAD_DPAD_LEFT, "D-Pad Left"},
    {XINPUT_GAMEPAD_DPAD_RIGHT, "D-Pad Right"},
};

// The axes X, Y, Z, Rx, Ry and Rz of the joystick format.
const char* const axisNames[] = {"Left Stick X",  "Left Stick Y",  "Left Trigger",
                                 "Right Stick X", "Right Stick Y", "Right Trigger"};
const char DPadName[] = "D-Pad";

// The six axes of the joystick state the pad drives, in the order of their offsets.
LONG DIJOYSTATE::* const stateAxes[] = {&DIJOYSTATE::lX,  &DIJOYSTATE::lY,  &DIJOYSTATE::lZ,
                                        &DIJOYSTATE::lRx, &DIJOYSTATE::lRy, &DIJOYSTATE::lRz};

// The D-pad as a hat: its angle by vertical (up, none, down) and horizontal
// (left, none, right) direction.
DWORD dpadAngle(WORD pressed, DWORD centred)
{
    const int vertical = ((pressed & XINPUT_GAMEPAD_DPAD_DOWN) != 0) - ((pressed & XINPUT_GAMEPAD_DPAD_UP) != 0);
    const int horizontal =
        ((pressed & XINPUT_GAMEPAD_DPAD_RIGHT) != 0) - ((pressed & XINPUT_GAMEPAD_DPAD_LEFT) != 0);
    const DWORD angles[3][3] = {{31500, 0, 4500}, {27000, centred, 9000}, {22500, 18000, 13500}};
    return angles[vertical + 1][horizontal + 1];
}

DIDEVICEINSTANCEA slotInstance(DWORD slot)
{
    DIDEVICEINSTANCEA instance = {};
    instance.dwSize = sizeof(instance);
    instance.guidInstance = DIDeviceXInput::slotGuid(slot);
    instance.guidProduct = ProductGuid;
    instance.dwDevType = DI8DEVTYPE_GAMEPAD | DI8DEVTYPEGAMEPAD_STANDARD << 8;
    std::snprintf(instance.tszInstanceName, sizeof(instance.tszInstanceName), "XInput Controller %u",
                  static_cast<unsigned>(slot + 1));
    std::snprintf(instance.tszProductName, sizeof(instance.tszProductName), "XInput Controller");
    return instance;
}

bool operator==(const XINPUT_VIBRATION& a, const XINPUT_VIBRATION& b)
{
    return a.wLeftMotorSpeed == b.wLeftMotorSpeed && a.wRightMotorSpeed == b.wRightMotorSpeed;
}

}  // namespace

// The speed of a motor whose effect plays at its magnitude and `gain`.
WORD DIDeviceXInput::motorSpeed(DWORD gain)
{
    return static_cast<WORD>(FullSpeed * DWORD(EffectMagnitude) / FullGain * gain / FullGain);
}

bool DIDeviceXInput::bindingOfView(const PSX::KeyData& onView, PSX::KeyData& onPad)
{
    constexpr DWORD ViewButtons = 10;
    const DWORD dwOfs = onView.dwOfs;
    const bool same = dwOfs == DIJOFS_X || dwOfs == DIJOFS_Y || dwOfs == DIJOFS_RX || dwOfs == DIJOFS_RY ||
                      dwOfs == DIJOFS_POV(0) || (dwOfs >= DIJOFS_BUTTON(0) && dwOfs < DIJOFS_BUTTON(ViewButtons));
    if (same) {
        onPad = onView;
        return true;
    }
    if (dwOfs != DIJOFS_Z || (onView.dwInfo != 1 && onView.dwInfo != -1))
        return false;
    onPad = onView.dwInfo == 1 ? PSX::KeyData{DIJOFS_Z, 1} : PSX::KeyData{DIJOFS_RZ, 1};
    return true;
}

GUID DIDeviceXInput::slotGuid(DWORD slot)
{
    GUID guid = SlotGuidBase;
    guid.Data4[7] = static_cast<BYTE>(slot);
    return guid;
}

DIDeviceXInput::DIDeviceXInput(const XInput& xinput, DWORD slot)
    : DIDeviceJoypad(nullptr, slotInstance(slot)),
      xinput(xinput),
      slot(slot),
      connected(true),
      lastLook(0),
      packet(0),
      packetRead(false),
      appliedDeadzone(DefaultDeadzone),
      appliedSaturation(DefaultSaturation),
      reported(),
      smallKind(),
      largeKind(),
      wanted(),
      sent()
{
    ffb = true;
    clearState();
    reported = joyState;
}

DIDeviceXInput::~DIDeviceXInput() { stopRumble(); }

bool DIDeviceXInput::init() { return true; }

bool DIDeviceXInput::open(HWND window)
{
    hWnd = window;
    return true;
}

bool DIDeviceXInput::close()
{
    stopRumble();
    return true;
}

bool DIDeviceXInput::initConfig() { return true; }

bool DIDeviceXInput::PollKeyConfigTerm() { return true; }

// Whether the pad can be read; nothing to take hold of.
bool DIDeviceXInput::Acquire() { return connected; }

// One XInput call a read while the pad is there, none at all for an empty
// slot until its next look is due.
bool DIDeviceXInput::Poll()
{
    if (!connected && GetTickCount() - lastLook < EmptySlotRetryMs)
        return false;
    XINPUT_STATE state = {};
    if (xinput.getState(slot, state) != ERROR_SUCCESS) {
        padPulled();
        return false;
    }
    connected = true;
    if (!packetRead || state.dwPacketNumber != packet) {
        readPad(state.Gamepad);
        packet = state.dwPacketNumber;
        packetRead = true;
    }
    // A pad back from being pulled takes the rumble asked for meanwhile.
    sendRumble();
    return true;
}

// The pad reads as released until it is back, and its motors are off.
void DIDeviceXInput::padPulled()
{
    PAD_DIAG("DIDeviceXInput::Poll() the pad is not connected\n");
    connected = false;
    lastLook = GetTickCount();
    packetRead = false;
    clearState();
    wanted = XINPUT_VIBRATION{};
    sent = XINPUT_VIBRATION{};
}

void DIDeviceXInput::readPad(const XINPUT_GAMEPAD& pad)
{
    // XInput's sticks grow upwards; the joystick format's Y axes downwards.
    const LONG axes[] = {stickAxis(pad.sThumbLX),       stickAxis(~LONG(pad.sThumbLY)),
                         triggerAxis(pad.bLeftTrigger), stickAxis(pad.sThumbRX),
                         stickAxis(~LONG(pad.sThumbRY)), triggerAxis(pad.bRightTrigger)};
    for (size_t i = 0; i < std::size(stateAxes); ++i)
        joyState.*stateAxes[i] = axes[i];
    joyState.rgdwPOV[0] = dpadAngle(pad.wButtons, PovCentred);
    for (size_t i = 0; i < std::size(buttons); ++i)
        joyState.rgbButtons[i] = (pad.wButtons & buttons[i].mask) != 0 ? ButtonDown : 0;
    showUsedPovs();
}

// A stick from -32768 to 32767: both halves reach their end, and the two
// values around 0 rest.
LONG DIDeviceXInput::stickAxis(LONG position) const
{
    if (position >= 0)
        return scaledAxis(DWORD(position) * FullDistance / StickHalfRange, true);
    return scaledAxis(DWORD(-1 - position) * FullDistance / StickHalfRange, false);
}

LONG DIDeviceXInput::triggerAxis(BYTE position) const
{
    return scaledAxis(DWORD(position) * FullDistance / TriggerRange, true);
}

// The axis byte of a position `distance` from rest (0 to 10000, hundredths of
// a percent of its half) on one half, as DirectInput applies a dead zone and
// saturation: rest within the dead zone, the end beyond the saturation, and
// the half stretched over what lies between.
LONG DIDeviceXInput::scaledAxis(DWORD distance, bool upper) const
{
    const DWORD span = upper ? AxisSpanUp : AxisSpanDown;
    DWORD steps = span;
    if (distance <= appliedDeadzone) {
        steps = 0;
    } else if (distance < appliedSaturation) {
        const DWORD range = appliedSaturation - appliedDeadzone;
        steps = ((distance - appliedDeadzone) * span + range / 2) / range;
    }
    return upper ? AxisRest + LONG(steps) : AxisRest - LONG(steps);
}

bool DIDeviceXInput::setAxesRange(DWORD deadzone, DWORD saturation)
{
    if (!validAxesRange(deadzone, saturation))
        return false;
    if (saturation > FullDistance) {
        PAD_DIAG("DIDeviceXInput::setAxesRange() saturation over 10000\n");
        return false;
    }
    appliedDeadzone = deadzone;
    appliedSaturation = saturation;
    packetRead = false;
    return true;
}

std::string DIDeviceXInput::getObjectName(DWORD dwOfs)
{
    if (dwOfs % 4 == 0 && dwOfs / 4 < std::size(axisNames))
        return axisNames[dwOfs / 4];
    if (dwOfs == DWORD(DIJOFS_POV(0)))
        return DPadName;
    if (dwOfs >= DWORD(DIJOFS_BUTTON(0)) && dwOfs - DIJOFS_BUTTON(0) < std::size(buttons))
        return buttons[dwOfs - DIJOFS_BUTTON(0)].name;
    PAD_DIAG("DIDeviceXInput::getObjectName() no such object\n");
    return std::string();
}

// --- key capture: the changes since the last events, as DirectInput buffers them

bool DIDeviceXInput::bufferClear()
{
    if (!Poll()) {
        PAD_DIAG("DIDeviceXInput::bufferClear() the pad is not connected\n");
        return false;
    }
    reported = joyState;
    return true;
}

bool DIDeviceXInput::getDeviceData(LPDIDEVICEOBJECTDATA events, DWORD& count)
{
    const DWORD capacity = count;
    count = 0;
    // One event for each object whose value changed, as long as there is room;
    // the others are told by a later read.
    const auto report = [&](DWORD offset, auto& shown, auto now) {
        if (shown == now || count >= capacity)
            return;
        shown = now;
        if (events != nullptr)
            events[count] = DIDEVICEOBJECTDATA{offset, DWORD(now), 0, 0, 0};
        ++count;
    };
    for (size_t i = 0; i < std::size(stateAxes); ++i)
        report(DWORD(i * sizeof(LONG)), reported.*stateAxes[i], joyState.*stateAxes[i]);
    for (size_t i = 0; i < std::size(joyState.rgdwPOV); ++i)
        report(DWORD(DIJOFS_POV(i)), reported.rgdwPOV[i], joyState.rgdwPOV[i]);
    for (size_t i = 0; i < std::size(joyState.rgbButtons); ++i)
        report(DWORD(DIJOFS_BUTTON(i)), reported.rgbButtons[i], joyState.rgbButtons[i]);
    return true;
}

// --- rumble: the large motor on the pad's low-frequency (left) motor, the
// small one on its high-frequency (right) motor unless the player swapped
// them, at the effect's magnitude and the motor's gain. Every kind of
// effect plays as rumble.

bool DIDeviceXInput::setMotorKind(GUID& kind, WORD& speed, const GUID& effect,
                                  [[maybe_unused]] const char* refused)
{
    if (isMotorEffect(effect)) {
        kind = effect;
        return true;
    }
    PAD_DIAG(refused);
    kind = GUID();
    speed = 0;
    sendRumble();
    return false;
}

bool DIDeviceXInput::setSmallVibrationType(const GUID& effect)
{
    return setMotorKind(smallKind, wanted.wRightMotorSpeed, effect, "DIDeviceXInput::setSmallVibrationType() guid error. ");
}

bool DIDeviceXInput::setLargeVibrationType(const GUID& effect)
{
    return setMotorKind(largeKind, wanted.wLeftMotorSpeed, effect, "DIDeviceXInput::setLargeVibrationType() guid error. ");
}

bool DIDeviceXInput::isVibration() const { return smallKind != GUID() || largeKind != GUID(); }

bool DIDeviceXInput::servedByXInput() const { return true; }

bool DIDeviceXInput::SmallVibration(unsigned char value)
{
    return driveMotor(gains.swapped(), value != 0 ? gains.small() : 0);
}

bool DIDeviceXInput::LargeVibration(unsigned char strength) { return driveMotor(!gains.swapped(), gains.large(strength)); }

// Each of the pad's motors plays as the effect chosen for it says: the right
// one the small motor's, the left one the large motor's.
bool DIDeviceXInput::driveMotor(bool left, DWORD gain)
{
    if ((left ? largeKind : smallKind) == GUID())
        return false;
    (left ? wanted.wLeftMotorSpeed : wanted.wRightMotorSpeed) = motorSpeed(gain);
    return sendRumble();
}

bool DIDeviceXInput::sendRumble()
{
    if (!connected)
        return false;
    if (wanted == sent)
        return true;
    XINPUT_VIBRATION speeds = wanted;
    if (xinput.setState(slot, speeds) != ERROR_SUCCESS) {
        PAD_DIAG("DIDeviceXInput::sendRumble() XInputSetState() error. ");
        return false;
    }
    sent = wanted;
    return true;
}

void DIDeviceXInput::stopRumble()
{
    wanted = XINPUT_VIBRATION{};
    sendRumble();
}

bool DIDeviceXInput::getVibrationConfig(VibrationConfig& config)
{
    config.guid = instance.guidInstance;
    config.name = instance.tszInstanceName;
    config.smallGuid = smallKind;
    config.largeGuid = largeKind;
    return smallKind != GUID() && largeKind != GUID();
}
