#include "DIDeviceJoypad.h"

#include "Debug.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr LONG AxisMin = 0;
constexpr LONG AxisMax = 255;
// The centre of 0 to 255 lies between two values, and DirectInput reports
// a centred axis as either (Wine as the lower); both mean rest.
constexpr LONG AxisRestLow = 127;
constexpr LONG AxisRestHigh = 128;
constexpr DWORD CaptureLow = 0x70;
constexpr DWORD CaptureHigh = 0x90;
constexpr DWORD DegreesPerDirection = 9000;

// A captured hat angle, rounded to the nearest of the four directions.
LONG hatDirection(DWORD angle) { return angle >= 31500 ? 0 : LONG((angle + 4500) / 9000 * 9000); }

const char* const directionSuffixes[] = {" North", " East", " South", " West"};

}  // namespace

DIDeviceJoypad::DIDeviceJoypad(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance)
    : DIDevice(device, instance, DISCL_EXCLUSIVE | DISCL_BACKGROUND, &c_dfDIJoystick),
      joyState(),
      deadzone(DefaultDeadzone),
      saturation(DefaultSaturation),
      shownPovs(),
      povUsed(false)
{
    std::fill(std::begin(shownPovs), std::end(shownPovs), PovCentred);
}

bool DIDeviceJoypad::init() { return DIDevice::init() && initAxes(deadzone, saturation); }

bool DIDeviceJoypad::initAxes(DWORD deadzoneValue, DWORD saturationValue)
{
    if (FAILED(pDevice->EnumObjects(EnumAxesCallback, pDevice, DIDFT_AXIS))) {
        PAD_DIAG("DIDeviceJoypad::initAxes() EnumObjects()");
        return false;
    }
    return setAxesRange(deadzoneValue, saturationValue);
}

BOOL CALLBACK DIDeviceJoypad::EnumAxesCallback(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID device)
{
    DIPROPRANGE range;
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwObj = object->dwType;
    range.diph.dwHow = DIPH_BYID;
    range.lMin = AxisMin;
    range.lMax = AxisMax;
    if (FAILED(static_cast<LPDIRECTINPUTDEVICE8A>(device)->SetProperty(DIPROP_RANGE, &range.diph))) {
        PAD_DIAG("DIDeviceJoypad::EnumAxesCallback() SetProperty()");
        return DIENUM_STOP;
    }
    return DIENUM_CONTINUE;
}

bool DIDeviceJoypad::validAxesRange(DWORD deadzoneValue, DWORD saturationValue)
{
    if (deadzoneValue < saturationValue)
        return true;
    PAD_DIAG("DIDeviceJoypad::setAxesRange() Deadzone over Saturation error.\n");
    return false;
}

bool DIDeviceJoypad::setAxesRange(DWORD deadzoneValue, DWORD saturationValue)
{
    if (!validAxesRange(deadzoneValue, saturationValue))
        return false;
    // DirectInput changes these only on a released device, and choosing a
    // motor effect has acquired it; the next read acquires it again.
    pDevice->Unacquire();
    DIPROPDWORD property = wholeDeviceWord(deadzoneValue);
    const bool deadzoneSet = SUCCEEDED(pDevice->SetProperty(DIPROP_DEADZONE, &property.diph));
    property.dwData = saturationValue;
    if (!deadzoneSet || FAILED(pDevice->SetProperty(DIPROP_SATURATION, &property.diph))) {
        PAD_DIAG("DIDeviceJoypad::setAxesRange() SetProperty()");
        return false;
    }
    return true;
}

bool DIDeviceJoypad::Poll()
{
    if (!DIDevice::Poll())
        return false;
    showUsedPovs();
    return true;
}

// The hats' bindings read the hats as the last read showed them once a hat
// was bound; until then they stay centred.
void DIDeviceJoypad::showUsedPovs()
{
    if (povUsed)
        showPovs();
}

void DIDeviceJoypad::showPovs() { std::memcpy(shownPovs, joyState.rgdwPOV, sizeof shownPovs); }

// Axes centred, hats centred, buttons up.
void DIDeviceJoypad::clearState()
{
    DIDevice::clearState();
    for (LONG* axis : {&joyState.lX, &joyState.lY, &joyState.lZ, &joyState.lRx, &joyState.lRy, &joyState.lRz,
                       &joyState.rglSlider[0], &joyState.rglSlider[1]})
        *axis = AxisRestLow;
    std::fill(std::begin(joyState.rgdwPOV), std::end(joyState.rgdwPOV), PovCentred);
    showPovs();
}

void DIDeviceJoypad::setButtonAndAxis(int controller, int id, DWORD dwOfs, LONG dwInfo)
{
    if (dwOfs >= FirstPov && dwOfs <= LastPov)
        povUsed = true;
    buttonAndAxis[controller].addButtonAndAxisKeyData(static_cast<unsigned>(id), dwOfs, dwInfo);
}

BindingProbe DIDeviceJoypad::locateButton(int, const PSX::KeyData& binding)
{
    const DWORD dwOfs = binding.dwOfs;
    const BYTE* const state = reinterpret_cast<const BYTE*>(&joyState);
    if (dwOfs <= LastAxis) {
        if (binding.dwInfo == 1)
            return BindingProbe::above(state + dwOfs, AxisRestHigh);
        if (binding.dwInfo == -1)
            return BindingProbe::below(state + dwOfs, AxisRestLow);
        return BindingProbe::none();
    }
    if (dwOfs <= LastPov) {
        const DWORD pov = (dwOfs - FirstPov) / 4;
        const DWORD direction = DWORD(binding.dwInfo) / DegreesPerDirection;
        if (pov < PovCount && direction < DirectionCount)
            return BindingProbe::hatDirection(&shownPovs[pov], direction);
        PAD_DIAG("DIDeviceJoypad::locateButton() POV error. ");
        return BindingProbe::none();
    }
    if (dwOfs <= LastButton)
        return BindingProbe::heldBit(state + dwOfs);
    PAD_DIAG("DIDeviceJoypad::locateButton() PSX::KeyData.dwOfs over error. ");
    return BindingProbe::none();
}

BindingProbe DIDeviceJoypad::locateStick(int, const PSX::KeyData& binding)
{
    if (binding.dwOfs <= LastAxis)
        return BindingProbe::axisByte(reinterpret_cast<const BYTE*>(&joyState) + binding.dwOfs, AxisRestLow);
    PAD_DIAG("DIDeviceJoypad::locateStick() dwOfs over error. ");
    return BindingProbe::none();
}

LONG DIDeviceJoypad::captureDirection(DWORD data)
{
    if (data > CaptureHigh)
        return 1;
    return data < CaptureLow ? -1 : 0;
}

bool DIDeviceJoypad::captureButton(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result)
{
    bool qualifies = false;
    LONG info = 0;
    if (event.dwOfs <= LastAxis) {
        info = captureDirection(event.dwData);
        qualifies = info != 0;
    } else if (event.dwOfs <= LastPov) {
        info = hatDirection(event.dwData);
        qualifies = !BindingProbe::hatCentred(event.dwData);
    } else {
        qualifies = isPressedData(event.dwData);
    }
    if (qualifies)
        result = PSX::KeyData{event.dwOfs, info};
    return qualifies;
}

bool DIDeviceJoypad::captureAxis(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result)
{
    if (event.dwOfs > LastAxis || captureDirection(event.dwData) == 0)
        return false;
    result = PSX::KeyData{event.dwOfs, 0};
    return true;
}

bool DIDeviceJoypad::PollKeyConfigButton(PSX::KeyData& result) { return captureEvent(result, captureButton); }

bool DIDeviceJoypad::PollKeyConfigAxis(PSX::KeyData& result) { return captureEvent(result, captureAxis); }

std::string DIDeviceJoypad::getObjectAndInfoName(DWORD dwOfs, LONG dwInfo)
{
    std::string name = getObjectName(dwOfs);
    if (dwOfs <= LastAxis) {
        name += signSuffix(dwInfo);
    } else if (dwOfs <= LastPov) {
        if (dwInfo >= 0 && dwInfo % LONG(DegreesPerDirection) == 0 && dwInfo / LONG(DegreesPerDirection) < 4)
            name += directionSuffixes[dwInfo / LONG(DegreesPerDirection)];
        else
            PAD_DIAG("DIDeviceJoypad::getObjectAndInfoName() dwInfo is abnormal value. ");
    }
    return name;
}

DWORD DIDeviceJoypad::getDeviceStateSize() const { return sizeof(DIJOYSTATE); }

void* DIDeviceJoypad::getDeviceState() { return &joyState; }
