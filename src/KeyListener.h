// The keys the host asks for with PADkeypressed: every press and release on
// the host's window, in the order they came, whatever the settings bind and
// whatever kind the ports are. A buffered keyboard of its own keeps them
// until the host asks, so that keys coming faster than the host's frames are
// not lost; the host asks once a frame for each port, and both ports' asks
// take from this one keyboard.
//
// A key is reported by the host's code for it, which the platform gives
// (MapVirtualKeyA): the virtual-key code on Windows, the X keysym on Linux;
// its release carries ReleaseFlag besides.
#pragma once

#include "platform.h"

class KeyListener {
public:
    static constexpr LONG ReleaseFlag = 0x40000000;

    KeyListener();
    ~KeyListener();

    KeyListener(const KeyListener&) = delete;
    KeyListener& operator=(const KeyListener&) = delete;

    // Takes the system keyboard for the window and starts listening; false
    // when it cannot, and then no key is reported.
    bool open(HINSTANCE instance, HWND window);
    // Stops listening until the next open.
    void close();
    // Gives the keyboard back.
    void release();

    // The oldest key event not yet reported, or 0 when none waits.
    LONG nextKey();

    // The host's code for a DirectInput key code, 0 when the host has none.
    static LONG hostKeyCode(DWORD dik);

private:
    // Events the keyboard keeps between two asks.
    static constexpr DWORD BufferSize = 256;

    LPDIRECTINPUT8A directInput;
    LPDIRECTINPUTDEVICE8A keyboard;
    HWND listenWindow;
};
