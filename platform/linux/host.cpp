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

// Keys and mouse buttons come through XInput 2.
bool LinuxHost::readsWith(const model::Device& device, HWND) const
{
    return (&device != keyboard && &device != mouse) || x11.readsInput();
}

HWND LinuxHost::foreground() const { return x11.emulatorHasFocus() ? window : nullptr; }

// Each is attached once. Memory running out after the keyboard leaves the
// mouse to the next update, which comes before any device can be created.
// SDL starts only once game controllers are looked for: settings that bind
// none never start it.
void LinuxHost::updateDevices(model::Input& input, bool gameControllers)
{
    if (keyboard == nullptr)
        keyboard = &input.attach(model::DeviceSpec::keyboard(GUID_SysKeyboard, "Keyboard"));
    if (mouse == nullptr)
        mouse = &input.attach(model::DeviceSpec::mouse(GUID_SysMouse, "Mouse"));
    if (gameControllers)
        controllers.update(input);
}

void LinuxHost::updateDevice(model::Device& device)
{
    if (&device == keyboard || &device == mouse) {
        x11.takeEvents();
        return;
    }
    if (!controllers.owns(device))
        controllers.update(model::input());  // a controller pulled out may be back
    controllers.updateDevice(device);
}

// The X server sends the keys while the keyboard is bound to the window, the
// mouse's buttons while the mouse is, and its motion while it is acquired.
void LinuxHost::connectionChanged(model::Device& device)
{
    if (&device != keyboard && &device != mouse)
        return;
    unsigned interests = 0;
    if (keyboard->boundToWindow())
        interests |= X11Desktop::Keys;
    if (mouse->boundToWindow())
        interests |= X11Desktop::Buttons;
    if (mouse->acquired())
        interests |= X11Desktop::Motion;
    x11.follow(interests);
}

void LinuxHost::keyChanged(BYTE scanCode, bool down)
{
    if (down)
        keyboard->press(scanCode);
    else
        keyboard->release(scanCode);
}

void LinuxHost::buttonChanged(unsigned button, bool down)
{
    if (down)
        mouse->press(DIMOFS_BUTTON0 + button);
    else
        mouse->release(DIMOFS_BUTTON0 + button);
}

void LinuxHost::mouseMoved(LONG dx, LONG dy) { mouse->moveMouse(dx, dy); }

// Foreground devices give up their acquisition as soon as the emulator
// loses the focus, as DirectInput's do.
void LinuxHost::focusLost() { model::input().focusChanged(nullptr); }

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

namespace {

// Made when the library loads, and kept through the process's end, when
// other threads may still read.
LinuxHost* instance = nullptr;

}  // namespace

LinuxHost& host()
{
    if (instance == nullptr) {
        instance = new LinuxHost;
        model::input().setHost(*instance);
    }
    return *instance;
}

// The host's parts let go of the X connection, the controllers and SDL.
void releaseHost()
{
    if (instance == nullptr)
        return;
    delete instance;
    instance = nullptr;
    closePortDriver();
    model::releaseInput();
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
