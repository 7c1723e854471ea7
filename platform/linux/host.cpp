#include "host.h"

#include "parport.h"

namespace linuxhost {

DWORD LinuxHost::now() const { return GetTickCount(); }

bool LinuxHost::isWindow(HWND window) const { return x11.connect(window); }

HWND LinuxHost::foreground() const { return x11.emulatorHasFocus() ? x11.window() : nullptr; }

void LinuxHost::updateDevices(sim::Input& input)
{
    if (!systemDevices) {
        systemDevices = true;
        input.attach(sim::DeviceSpec::keyboard(GUID_SysKeyboard, "Keyboard"));
        input.attach(sim::DeviceSpec::mouse(GUID_SysMouse, "Mouse"));
    }
    controllers.update(input);
}

// Foreground devices give up their acquisition as soon as the emulator
// loses the focus, as DirectInput's do.
void LinuxHost::updateDevice(sim::Device& device)
{
    if (!device.isKeyboard() && !device.isPointer()) {
        if (!controllers.owns(device))
            controllers.update(sim::input());  // a controller pulled out may be back
        controllers.updateDevice(device);
        return;
    }
    if (!x11.emulatorHasFocus())
        sim::input().focusChanged(nullptr);
    if (device.isKeyboard())
        readKeyboard(device);
    else if (device.isPointer())
        readMouse(device);
}

void LinuxHost::readKeyboard(sim::Device& keyboard)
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
void LinuxHost::readMouse(sim::Device& mouse)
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

void LinuxHost::effectChanged(sim::Device& device, const sim::Effect& effect)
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
        sim::input().setHost(*created);
        return created;
    }();
    return *instance;
}

}  // namespace linuxhost
