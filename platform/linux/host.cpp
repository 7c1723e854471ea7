#include "host.h"

#include "keymap.h"
#include "parport.h"

namespace linuxhost {

DWORD LinuxHost::now() const { return GetTickCount(); }

bool LinuxHost::isWindow(HWND given) const
{
    const HWND own = ownWindows != nullptr ? ownWindows(given) : nullptr;
    if (!x11.connect(own != nullptr ? own : given))
        return false;
    window = given;
    return true;
}

HWND LinuxHost::foreground() const { return x11.emulatorHasFocus() ? window : nullptr; }

void LinuxHost::updateDevices(model::Input& input)
{
    if (!systemDevices) {
        systemDevices = true;
        input.attach(model::DeviceSpec::keyboard(GUID_SysKeyboard, "Keyboard"));
        input.attach(model::DeviceSpec::mouse(GUID_SysMouse, "Mouse"));
    }
    controllers.update(input);
}

// Foreground devices give up their acquisition as soon as the emulator
// loses the focus, as DirectInput's do.
void LinuxHost::updateDevice(model::Device& device)
{
    if (!device.isKeyboard() && !device.isPointer()) {
        if (!controllers.owns(device))
            controllers.update(model::input());  // a controller pulled out may be back
        controllers.updateDevice(device);
        return;
    }
    if (!x11.emulatorHasFocus())
        model::input().focusChanged(nullptr);
    if (device.isKeyboard())
        readKeyboard(device);
    else if (device.isPointer())
        readMouse(device);
}

void LinuxHost::readKeyboard(model::Device& keyboard)
{
    BYTE keys[256];
    x11.readKeys(keys);
    for (DWORD code = 1; code < 256; ++code) {
        if (keys[code] != 0)
            keyboard.press(code);
        else
            keyboard.release(code);
    }
}

// The motion is the mouse's raw motion where the server reports it, and
// otherwise how far the pointer moved.
void LinuxHost::readMouse(model::Device& mouse)
{
    X11Desktop::Pointer pointer;
    if (!x11.readPointer(pointer))
        return;
    LONG dx = 0, dy = 0;
    if (!x11.readRawMotion(dx, dy) && pointerKnown) {
        dx = pointer.x - lastPointer.x;
        dy = pointer.y - lastPointer.y;
    }
    if (dx != 0 || dy != 0)
        mouse.moveMouse(dx, dy);
    pointerKnown = true;
    lastPointer = pointer;
    const bool held[] = {pointer.left, pointer.right, pointer.middle};
    for (DWORD n = 0; n < 3; ++n) {
        if (held[n])
            mouse.press(DIMOFS_BUTTON0 + n);
        else
            mouse.release(DIMOFS_BUTTON0 + n);
    }
}

unsigned long LinuxHost::keysymOf(BYTE scanCode) const
{
    const unsigned keycode = keycodeOfScanCode(scanCode);
    return keycode != 0 ? x11.keysym(keycode) : 0;
}

bool LinuxHost::playsEffect(model::Device& device, REFGUID kind) { return controllers.playsEffect(device, kind); }

void LinuxHost::effectChanged(model::Device& device, const model::Effect& effect)
{
    controllers.effectChanged(device, effect);
}

void LinuxHost::release()
{
    x11.disconnect();
    controllers.stop();
    parallelPorts().close();
    pointerKnown = false;
}

LinuxHost& host()
{
    static LinuxHost* const instance = [] {
        auto* created = new LinuxHost;
        model::input().setHost(*created);
        return created;
    }();
    return *instance;
}

}  // namespace linuxhost

// A Linux host's key codes are X keysyms: the key a scan code names, as the
// emulator's display maps it.
extern "C" UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType)
{
    constexpr UINT ExtendedPrefix = 0xE000;
    constexpr UINT PauseScanCode = 0xE11D;
    if (mapType != MAPVK_VSC_TO_VK_EX)
        return 0;
    BYTE scanCode = 0;
    if (code == PauseScanCode)
        scanCode = DIK_PAUSE;
    else if ((code & 0xFF00) == ExtendedPrefix)
        scanCode = static_cast<BYTE>(0x80 | (code & 0x7F));
    else if (code < 0x80)
        scanCode = static_cast<BYTE>(code);
    return static_cast<UINT>(linuxhost::host().keysymOf(scanCode));
}
