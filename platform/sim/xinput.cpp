#include "sim/xinput.h"

#include "sim/kernel.h"
#include "sim/machine.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace sim {

namespace {

constexpr DWORD TwinPovCentred = 0xFFFFFFFF;
constexpr LONG RawCentre = 32768;
constexpr LONG TriggerStep = 128;

// The buttons of the pad's DirectInput view, in its order.
const WORD twinButtons[] = {XINPUT_GAMEPAD_A,           XINPUT_GAMEPAD_B,           XINPUT_GAMEPAD_X,
                            XINPUT_GAMEPAD_Y,           XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER,
                            XINPUT_GAMEPAD_BACK,        XINPUT_GAMEPAD_START,       XINPUT_GAMEPAD_LEFT_THUMB,
                            XINPUT_GAMEPAD_RIGHT_THUMB};

// What an Xbox 360 pad in `slot` shows to DirectInput, as Wine and Windows
// show it: a gamepad with X, Y, Z (both triggers), Rx and Ry, ten buttons
// and a hat for the D-pad, on a device path marked "IG_".
model::DeviceSpec twinSpec(DWORD slot)
{
    model::DeviceSpec setup;
    setup.devType = DI8DEVTYPE_GAMEPAD | DI8DEVTYPEGAMEPAD_STANDARD << 8 | DIDEVTYPE_HID;
    setup.instance = GUID{0x9E573EDD + slot, 0x7734, 0x11D2, {0x8D, 0x4A, 0x23, 0x90, 0x3F, 0xB6, 0xBD, 0xF7}};
    setup.product = GUID{0x028E045E, 0, 0, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
    setup.instanceName = "Controller (XBOX 360 For Windows)";
    setup.productName = setup.instanceName;
    setup.axes = 0x1F;
    setup.buttons = 10;
    setup.povs = 1;
    char path[128];
    std::snprintf(path, sizeof path,
                  "\\\\?\\hid#vid_045e&pid_028e&ig_%02x#0&0000&0&%u#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                  static_cast<unsigned>(slot), static_cast<unsigned>(slot));
    setup.path = path;
    return setup;
}

DWORD twinPov(WORD buttons)
{
    const int vertical = ((buttons & XINPUT_GAMEPAD_DPAD_DOWN) != 0) - ((buttons & XINPUT_GAMEPAD_DPAD_UP) != 0);
    const int horizontal =
        ((buttons & XINPUT_GAMEPAD_DPAD_RIGHT) != 0) - ((buttons & XINPUT_GAMEPAD_DPAD_LEFT) != 0);
    const DWORD angles[3][3] = {{31500, 0, 4500}, {27000, TwinPovCentred, 9000}, {22500, 18000, 13500}};
    return angles[vertical + 1][horizontal + 1];
}

XInputPads& pads() { return machine().xinput; }

// A procedure as GetProcAddress hands it out, through the generic function
// pointer type that any function pointer converts to without a warning.
template <class Function> FARPROC exported(Function function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace

const char* const XInputPads::LibraryNames[3] = {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"};

// --- XInputPad ---------------------------------------------------------------

XInputPad::XInputPad(model::Device& twin) : view(twin) {}

void XInputPad::press(WORD buttons)
{
    pad.wButtons = static_cast<WORD>(pad.wButtons | buttons);
    changed();
}

void XInputPad::release(WORD buttons)
{
    pad.wButtons = static_cast<WORD>(pad.wButtons & ~buttons);
    changed();
}

void XInputPad::setTriggers(BYTE left, BYTE right)
{
    pad.bLeftTrigger = left;
    pad.bRightTrigger = right;
    changed();
}

void XInputPad::moveLeftStick(SHORT x, SHORT y)
{
    pad.sThumbLX = x;
    pad.sThumbLY = y;
    changed();
}

void XInputPad::moveRightStick(SHORT x, SHORT y)
{
    pad.sThumbRX = x;
    pad.sThumbRY = y;
    changed();
}

void XInputPad::setVibration(const XINPUT_VIBRATION& vibration) { speeds = vibration; }

void XInputPad::plugIn()
{
    pad = XINPUT_GAMEPAD{};
    speeds = XINPUT_VIBRATION{};
    changed();
}

// A new packet, and the same state in the DirectInput view: its Y axes grow
// downwards, and the triggers share Z, the left one up from the centre and
// the right one down.
void XInputPad::changed()
{
    ++packetNumber;
    view.setAxisRaw(DIJOFS_X, RawCentre + pad.sThumbLX);
    view.setAxisRaw(DIJOFS_Y, RawCentre - 1 - pad.sThumbLY);
    view.setAxisRaw(DIJOFS_RX, RawCentre + pad.sThumbRX);
    view.setAxisRaw(DIJOFS_RY, RawCentre - 1 - pad.sThumbRY);
    view.setAxisRaw(DIJOFS_Z, RawCentre + TriggerStep * (LONG(pad.bLeftTrigger) - LONG(pad.bRightTrigger)));
    for (size_t i = 0; i < sizeof twinButtons / sizeof twinButtons[0]; ++i) {
        if ((pad.wButtons & twinButtons[i]) != 0)
            view.press(DIJOFS_BUTTON(i));
        else
            view.release(DIJOFS_BUTTON(i));
    }
    view.setPov(0, twinPov(pad.wButtons));
}

// --- XInputPads ----------------------------------------------------------------

XInputPad& XInputPads::connect(DWORD slot)
{
    Slot& place = slots[slot % SlotCount];
    if (!place.pad) {
        model::Device& twin = machine().input.attach(twinSpec(slot % SlotCount));
        place.pad = std::make_unique<XInputPad>(twin);
    } else {
        place.pad->twin().plug();
    }
    place.connected = true;
    place.pad->plugIn();
    return *place.pad;
}

void XInputPads::pull(DWORD slot)
{
    Slot& place = slots[slot % SlotCount];
    if (!place.connected)
        return;
    place.connected = false;
    place.pad->twin().unplug();
}

XInputPad* XInputPads::pad(DWORD slot) const
{
    return slot < SlotCount && slots[slot].connected ? slots[slot].pad.get() : nullptr;
}

void XInputPads::installLibraries(Kernel& kernel) const
{
    for (const char* name : LibraryNames)
        kernel.installLibrary(name, {{"XInputGetState", exported(&XInputGetState)},
                                     {"XInputSetState", exported(&XInputSetState)}});
}

void XInputPads::installLibraryWithoutSetState(Kernel& kernel, const std::string& name) const
{
    kernel.installLibrary(name, {{"XInputGetState", exported(&XInputGetState)}});
}

void XInputPads::reset()
{
    for (Slot& place : slots)
        place = Slot{};
    std::fill(std::begin(getCalls), std::end(getCalls), 0u);
    std::fill(std::begin(setCalls), std::end(setCalls), 0u);
}

DWORD XInputPads::getState(DWORD slot, XINPUT_STATE* state)
{
    if (slot >= SlotCount || state == nullptr)
        return ERROR_BAD_ARGUMENTS;
    ++getCalls[slot];
    const XInputPad* present = pad(slot);
    if (present == nullptr)
        return ERROR_DEVICE_NOT_CONNECTED;
    state->dwPacketNumber = present->packet();
    state->Gamepad = present->gamepad();
    return ERROR_SUCCESS;
}

DWORD XInputPads::setState(DWORD slot, const XINPUT_VIBRATION* vibration)
{
    if (slot >= SlotCount || vibration == nullptr)
        return ERROR_BAD_ARGUMENTS;
    ++setCalls[slot];
    XInputPad* present = pad(slot);
    if (present == nullptr)
        return ERROR_DEVICE_NOT_CONNECTED;
    present->setVibration(*vibration);
    return ERROR_SUCCESS;
}

}  // namespace sim

extern "C" {

DWORD WINAPI XInputGetState(DWORD dwUserIndex, XINPUT_STATE* pState) { return sim::pads().getState(dwUserIndex, pState); }

DWORD WINAPI XInputSetState(DWORD dwUserIndex, XINPUT_VIBRATION* pVibration)
{
    return sim::pads().setState(dwUserIndex, pVibration);
}
}
