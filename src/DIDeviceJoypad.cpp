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
constexpr DWORD PovCentredBits = 0xFFFF;
constexpr DWORD DegreesPerDirection = 9000;

// The directions (North, East, South, West) a hat sets in each 45-degree
// sector, clockwise from North.
const bool sectorDirections[8][4] = {
    {true, false, false, false}, {true, true, false, false}, {false, true, false, false}, {false, true, true, false},
    {false, false, true, false}, {false, false, true, true}, {false, false, false, true}, {true, false, false, true},
};

unsigned hatSector(DWORD angle) { return angle >= 33750 ? 0 : (angle + 2250) / 4500; }

bool povCentred(DWORD angle) { return (angle & PovCentredBits) == PovCentredBits; }

// A captured hat angle, rounded to the nearest of the four directions.
LONG hatDirection(DWORD angle) { return angle >= 31500 ? 0 : LONG((angle + 4500) / 9000 * 9000); }

const char* const directionSuffixes[] = {" North", " East", " South", " West"};

}  // namespace

DIDeviceJoypad::DIDeviceJoypad(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance)
    : DIDevice(device, instance, DISCL_EXCLUSIVE | DISCL_BACKGROUND, &c_dfDIJoystick),
      joyState(),
      deadzone(DefaultDeadzone),
      saturation(DefaultSaturation),
      povDirection(),
      povUsed(false)
{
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
    decodeUsedPovs();
    return true;
}

void DIDeviceJoypad::decodeUsedPovs()
{
    if (povUsed)
        decodePovs();
}

// Axes centred, hats centred, buttons up.
void DIDeviceJoypad::clearState()
{
    DIDevice::clearState();
    for (LONG* axis : {&joyState.lX, &joyState.lY, &joyState.lZ, &joyState.lRx, &joyState.lRy, &joyState.lRz,
                       &joyState.rglSlider[0], &joyState.rglSlider[1]})
        *axis = AxisRestLow;
    std::fill(std::begin(joyState.rgdwPOV), std::end(joyState.rgdwPOV), PovCentred);
    decodePovs();
}

void DIDeviceJoypad::decodePovs()
{
    for (int pov = 0; pov < PovCount; ++pov) {
        const DWORD angle = joyState.rgdwPOV[pov];
        for (int direction = 0; direction < DirectionCount; ++direction)
            povDirection[pov][direction] = !povCentred(angle) && sectorDirections[hatSector(angle)][direction];
    }
}

void DIDeviceJoypad::setButtonAndAxis(int port, int id, DWORD dwOfs, LONG dwInfo)
{
    if (dwOfs >= FirstPov && dwOfs <= LastPov)
        povUsed = true;
    buttonAndAxis[port].addButtonAndAxisKeyData(static_cast<unsigned>(id), dwOfs, dwInfo);
}

int DIDeviceJoypad::checkButtonAndAxis(int port, int id)
{
    return checkBindings(
        port, id, [this](const PSX::KeyData& binding) { return checkButton(binding); },
        [this](DWORD dwOfs) { return checkAxis(dwOfs); });
}

LONG DIDeviceJoypad::axisAt(DWORD dwOfs) const
{
    LONG value;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&joyState) + dwOfs, sizeof(value));
    return value;
}

bool DIDeviceJoypad::checkButton(const PSX::KeyData& binding) const
{
    const DWORD dwOfs = binding.dwOfs;
    if (dwOfs <= LastAxis) {
        const LONG value = axisAt(dwOfs);
        return (binding.dwInfo == 1 && value > AxisRestHigh) || (binding.dwInfo == -1 && value < AxisRestLow);
    }
    if (dwOfs <= LastPov) {
        const DWORD pov = (dwOfs - FirstPov) / 4;
        const DWORD direction = DWORD(binding.dwInfo) / DegreesPerDirection;
        if (pov < PovCount && direction < DirectionCount)
            return povDirection[pov][direction];
        PAD_DIAG("DIDeviceJoypad::checkButton() POV error. ");
        return false;
    }
    if (dwOfs <= LastButton)
        return isPressedData(reinterpret_cast<const BYTE*>(&joyState)[dwOfs]);
    PAD_DIAG("DIDeviceJoypad::checkButton() PSX::KeyData.dwOfs over error. ");
    return false;
}

unsigned char DIDeviceJoypad::checkAxis(DWORD dwOfs) const
{
    if (dwOfs <= LastAxis) {
        const LONG value = axisAt(dwOfs);
        return value == AxisRestLow ? AxisCentre : static_cast<unsigned char>(value & 0xFF);
    }
    PAD_DIAG("DIDeviceJoypad::checkAxis() dwOfs over error. ");
    return AxisCentre;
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
        qualifies = !povCentred(event.dwData);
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
