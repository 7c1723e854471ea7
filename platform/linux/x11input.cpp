#include "x11input.h"

#include "keymap.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace linuxhost {

namespace {

// The range of resource ids the server gave the emulator's connection; every
// window that client created carries an id from it. These are the first
// members after the vendor string of the display record (resource_base and
// resource_mask), which Xlib's public header names private3 and private4.
bool createdBy(Display* client, Window window)
{
    const auto record = reinterpret_cast<_XPrivDisplay>(client);
    return (window & ~record->private4) == record->private3;
}

}  // namespace

X11Desktop::~X11Desktop() { disconnect(); }

void X11Desktop::disconnect()
{
    if (own != nullptr)
        XCloseDisplay(own);
    own = nullptr;
    host = nullptr;
    hostWindow = nullptr;
    inputExtension = -1;
    unreportedX = unreportedY = 0;
}

unsigned long X11Desktop::keysym(unsigned keycode) const
{
    return own != nullptr ? XkbKeycodeToKeysym(own, static_cast<KeyCode>(keycode), 0, 0) : 0;
}

bool X11Desktop::connect(HWND window)
{
    if (window == nullptr)
        return false;
    // A host keeps its display in one variable for its whole life, and may
    // close it and open another there between two games.
    Display* display = reinterpret_cast<Display*>(*reinterpret_cast<const unsigned long*>(window));
    if (window == hostWindow && display == host && own != nullptr)
        return true;
    disconnect();
    if (display == nullptr)
        return false;
    own = XOpenDisplay(DisplayString(display));
    if (own == nullptr)
        return false;
    host = display;
    hostWindow = window;
    selectRawMotion();
    return true;
}

// Raw motion is the device's, delivered to whoever asks on the root window.
void X11Desktop::selectRawMotion()
{
    int event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(own, "XInputExtension", &inputExtension, &event, &error) ||
        XIQueryVersion(own, &major, &minor) != Success) {
        inputExtension = -1;
        return;
    }
    unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(own, DefaultRootWindow(own), &mask, 1);
    XFlush(own);
}

bool X11Desktop::readRawMotion(LONG& dx, LONG& dy)
{
    if (own == nullptr || inputExtension < 0)
        return false;
    while (XPending(own) > 0) {
        XEvent event;
        XNextEvent(own, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != inputExtension || !XGetEventData(own, &cookie))
            continue;
        if (cookie.evtype == XI_RawMotion) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            const double* value = raw->raw_values;
            for (int axis = 0; axis < raw->valuators.mask_len * 8; ++axis) {
                if (!XIMaskIsSet(raw->valuators.mask, axis))
                    continue;
                if (axis == 0)
                    unreportedX += *value;
                else if (axis == 1)
                    unreportedY += *value;
                ++value;
            }
        }
        XFreeEventData(own, &cookie);
    }
    dx = static_cast<LONG>(std::trunc(unreportedX));
    dy = static_cast<LONG>(std::trunc(unreportedY));
    unreportedX -= dx;
    unreportedY -= dy;
    return true;
}

// With the focus following the pointer and the pointer over the bare root
// window (an X server without a window manager, as under Xvfb), no client
// has the keyboard: nobody else can be typing to, so the emulator counts as
// in front.
bool X11Desktop::emulatorHasFocus() const
{
    if (own == nullptr)
        return false;
    const Window root = DefaultRootWindow(own);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(own, &focus, &revert);
    if (focus == PointerRoot || focus == root) {
        Window pointerRoot = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        focus = None;
        XQueryPointer(own, root, &pointerRoot, &focus, &rootX, &rootY, &x, &y, &mask);
        if (focus == None)
            return true;
    }
    return focus != None && createdBy(host, focus);
}

void X11Desktop::readKeys(BYTE (&keys)[256]) const
{
    std::fill(std::begin(keys), std::end(keys), BYTE(0));
    if (own == nullptr)
        return;
    char held[32] = {};
    XQueryKeymap(own, held);
    for (unsigned keycode = 0; keycode < 256; ++keycode) {
        if ((static_cast<unsigned char>(held[keycode / 8]) >> (keycode % 8) & 1u) == 0)
            continue;
        const BYTE scanCode = scanCodeOfKeycode(keycode);
        if (scanCode != 0)
            keys[scanCode] = 0x80;
    }
}

bool X11Desktop::readPointer(Pointer& pointer) const
{
    if (own == nullptr)
        return false;
    Window root = None, child = None;
    int x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(own, DefaultRootWindow(own), &root, &child, &pointer.x, &pointer.y, &x, &y, &mask))
        return false;
    pointer.left = (mask & Button1Mask) != 0;
    pointer.middle = (mask & Button2Mask) != 0;
    pointer.right = (mask & Button3Mask) != 0;
    return true;
}

}  // namespace linuxhost
