#include "DIDeviceMouse.h"

#include "Debug.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr LONG MotionUp = 127;
constexpr LONG MotionDown = -128;
constexpr LONG CaptureThreshold = 5;

// Motion totals stay within 32 bits however long a movement lasts.
LONG clampMotion(int64_t value)
{
    return static_cast<LONG>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

}  // namespace

DIDeviceMouse::DIDeviceMouse(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance)
    : DIDevice(device, instance, DISCL_EXCLUSIVE | DISCL_FOREGROUND, &c_dfDIMouse),
      mouseState(),
      views()
{
}

// The events are buffered for the settings dialog's capture; a read takes
// its motion from the state alone.
bool DIDeviceMouse::init()
{
    if (!DIDevice::init())
        return false;
    DIPROPDWORD property = wholeDeviceWord(EventBufferSize);
    if (FAILED(pDevice->SetProperty(DIPROP_BUFFERSIZE, &property.diph))) {
        PAD_DIAG("DIDeviceMouse::init() SetProperty(DIPROP_BUFFERSIZE) ");
        return false;
    }
    if (FAILED(pDevice->GetProperty(DIPROP_BUFFERSIZE, &property.diph))) {
        PAD_DIAG("DIDeviceMouse::init() GetProperty(DIPROP_BUFFERSIZE) ");
        return false;
    }
    return true;
}

// One state read gives the motion since the last, which every controller takes
// in full at its next read. A mouse that cannot be read reports no motion
// (clearState): repeating the motion of the last read would move the pointer
// on while nobody touches the mouse.
bool DIDeviceMouse::Poll()
{
    if (!DIDevice::Poll())
        return false;
    for (ControllerMotion& view : views) {
        for (int axis = 0; axis < AxisCount; ++axis)
            view.pending[axis] = clampMotion(int64_t(view.pending[axis]) + motion(axis));
    }
    return true;
}

// A movement adds up while it goes on in one direction, and ends with a read
// without motion on that axis or one that turns back.
void DIDeviceMouse::takeReads(int controller)
{
    ControllerMotion& view = views[controller];
    for (int axis = 0; axis < AxisCount; ++axis) {
        const LONG moved = view.pending[axis];
        view.pending[axis] = 0;
        view.moved[axis] = moved;
        LONG& total = view.accumulated[axis];
        const bool reversed = (moved > 0 && total < 0) || (moved < 0 && total > 0);
        total = moved == 0 || reversed ? 0 : clampMotion(int64_t(total) + moved);
    }
}

void DIDeviceMouse::clearState()
{
    DIDevice::clearState();
    views.fill(ControllerMotion{});
}

LONG DIDeviceMouse::motion(int axis) const
{
    const LONG motions[AxisCount] = {mouseState.lX, mouseState.lY, mouseState.lZ};
    return motions[axis];
}

// A binding's offset up to LastMotion names the X, Y or Z motion.
BindingProbe DIDeviceMouse::locateButton(int controller, const PSX::KeyData& binding)
{
    if (binding.dwOfs <= LastMotion) {
        const LONG* moved = &views[controller].moved[binding.dwOfs / 4];
        if (binding.dwInfo == 1)
            return BindingProbe::above(moved, 0);
        if (binding.dwInfo == -1)
            return BindingProbe::below(moved, 0);
        return BindingProbe::none();
    }
    if (binding.dwOfs <= LastButton)
        return BindingProbe::heldBit(reinterpret_cast<const BYTE*>(&mouseState) + binding.dwOfs);
    PAD_DIAG("DIDeviceMouse::locateButton() PSX::KeyData.dwOfs over error. ");
    return BindingProbe::none();
}

BindingProbe DIDeviceMouse::locateStick(int controller, const PSX::KeyData& binding)
{
    if (binding.dwOfs > LastMotion) {
        PAD_DIAG("DIDeviceMouse::locateStick() dwOfs over error. ");
        return BindingProbe::none();
    }
    ControllerMotion& view = views[controller];
    const int axis = static_cast<int>(binding.dwOfs / 4);
    return BindingProbe::motion(&view.moved[axis], &view.accumulated[axis], stickMotion);
}

// The motion of a movement so far gives the stick's byte up to the limit of
// one byte; what lies beyond it is carried into the next read.
unsigned char DIDeviceMouse::stickMotion(LONG& carried, LONG moved)
{
    const int64_t value = int64_t(carried) + moved;
    if (value > MotionUp) {
        carried = clampMotion(value - MotionUp);
        return 0xFF;
    }
    if (value < MotionDown) {
        carried = clampMotion(value - MotionDown);
        return 0x00;
    }
    return static_cast<unsigned char>(value - MotionDown);
}

LONG DIDeviceMouse::captureDirection(DWORD data)
{
    const LONG value = static_cast<LONG>(data);
    if (value > CaptureThreshold)
        return 1;
    return value < -CaptureThreshold ? -1 : 0;
}

bool DIDeviceMouse::captureButton(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result)
{
    const LONG info = event.dwOfs <= LastMotion ? captureDirection(event.dwData) : 0;
    const bool qualifies = event.dwOfs <= LastMotion ? info != 0 : isPressedData(event.dwData);
    if (qualifies)
        result = PSX::KeyData{event.dwOfs, info};
    return qualifies;
}

bool DIDeviceMouse::captureAxis(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result)
{
    if (event.dwOfs > LastMotion || captureDirection(event.dwData) == 0)
        return false;
    result = PSX::KeyData{event.dwOfs, 0};
    return true;
}

bool DIDeviceMouse::PollKeyConfigButton(PSX::KeyData& result) { return captureEvent(result, captureButton); }

bool DIDeviceMouse::PollKeyConfigAxis(PSX::KeyData& result) { return captureEvent(result, captureAxis); }

std::string DIDeviceMouse::getObjectAndInfoName(DWORD dwOfs, LONG dwInfo)
{
    std::string name = getObjectName(dwOfs);
    if (dwOfs <= LastMotion)
        name += signSuffix(dwInfo);
    return name;
}

void DIDeviceMouse::setButtonAndAxis(int controller, int id, DWORD dwOfs, LONG dwInfo)
{
    buttonAndAxis[controller].addButtonAndAxisKeyData(static_cast<unsigned>(id), dwOfs, dwInfo);
}

DWORD DIDeviceMouse::getDeviceStateSize() const { return sizeof(DIMOUSESTATE); }

void* DIDeviceMouse::getDeviceState() { return &mouseState; }
