// The emulator's X display as the plugin's window. A Linux host hands
// PADopen a pointer to an unsigned long that holds its Display*: the plugin
// reads the keyboard and the pointer through a connection of its own to that
// display, and counts input only while a window of the emulator's client has
// the focus.
#pragma once

#include "platform.h"

#include <X11/Xlib.h>

namespace linuxhost {

class X11Desktop {
public:
    X11Desktop() = default;
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // Makes the host's handle the window; false if it names no display that
    // can be opened.
    bool connect(HWND window);
    HWND window() const { return own != nullptr ? hostWindow : nullptr; }

    // Whether the focus (or, with the focus following the pointer, the
    // window under it) belongs to the emulator's X client, or no client at
    // all has it.
    bool emulatorHasFocus() const;

    // The keys held now, by DirectInput scan code: 0x80 while held.
    void readKeys(BYTE (&keys)[256]) const;
    // The keysym of a key code without modifiers; 0 when not connected.
    unsigned long keysym(unsigned keycode) const;

    struct Pointer {
        int x = 0;
        int y = 0;
        bool left = false;
        bool right = false;
        bool middle = false;
    };
    bool readPointer(Pointer& pointer) const;

    // The mouse's own motion since the last call, in its counts, as XInput 2
    // reports it raw: neither the screen's edge nor a warped pointer changes
    // it. False when the server has no XInput 2.
    bool readRawMotion(LONG& dx, LONG& dy);

    // Closes the connection; the next connect opens it again.
    void disconnect();

private:

    void selectRawMotion();

    HWND hostWindow = nullptr;
    Display* host = nullptr;  // the emulator's connection: only its client's id range is read
    Display* own = nullptr;
    int inputExtension = -1;  // the major opcode of XInput 2 when the server has it
    double unreportedX = 0;   // fractions of a count not reported yet
    double unreportedY = 0;
};

}  // namespace linuxhost
