#include "x11input.h"

#include "keymap.h"

#include <algorithm>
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
}

bool X11Desktop::connect(HWND window)
{
    if (window == nullptr)
        return false;
    if (window == hostWindow && own != nullptr)
        return true;
    disconnect();
    Display* display = reinterpret_cast<Display*>(*reinterpret_cast<const unsigned long*>(window));
    if (display == nullptr)
        return false;
    own = XOpenDisplay(DisplayString(display));
    if (own == nullptr)
        return false;
    host = display;
    hostWindow = window;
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
