// The emulator's X display as the plugin's window. A Linux host hands
// PADopen a pointer to an unsigned long that holds its Display*: the plugin
// follows the keyboard, the mouse and the focus over a connection of its own
// to that display, from the events the server sends, so that reading them
// never waits for the server. Input counts only while a window of the
// emulator's client has the focus.
#pragma once

#include "platform.h"

#include <X11/Xlib.h>

#include <bitset>
#include <vector>

namespace linuxhost {

class X11Desktop {
public:
    // What the plugin's devices follow on the display; the server is asked
    // for nothing else.
    enum Interest : unsigned {
        Keys = 1,     // the keys held, by physical position
        Buttons = 2,  // the mouse's left, right and middle buttons
        Motion = 4,   // the mouse's own motion
    };

    // Where the input goes, in the order the server sent it.
    class Listener {
    public:
        virtual void keyChanged(BYTE scanCode, bool down) = 0;
        virtual void buttonChanged(unsigned button, bool down) = 0;  // 0 left, 1 right, 2 middle
        virtual void mouseMoved(LONG dx, LONG dy) = 0;
        // The emulator had the focus and has it no more.
        virtual void focusLost() = 0;

    protected:
        ~Listener() = default;
    };

    explicit X11Desktop(Listener& listener) : listener(listener) {}
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // Makes the host's handle the window; false if it names no display that
    // can be opened.
    bool connect(HWND window);
    HWND window() const { return own != nullptr ? hostWindow : nullptr; }

    // What to follow from now on (Interest bits), on this connection and
    // the next. Keys and buttons start from the state the server has; what
    // is no longer followed counts as let go.
    void follow(unsigned interests);

    // Takes in what the server has sent, without waiting for it.
    void takeEvents();

    // Whether a window of the emulator's client has the focus, as far as the
    // events taken in tell. With the focus following the pointer (no window
    // manager, as on a bare Xvfb) that is the window under the pointer, and
    // also the bare root window, where no client has the keyboard.
    bool emulatorHasFocus() const;

    // The keysym of a key code without modifiers; 0 when not connected.
    unsigned long keysym(unsigned keycode) const;

    // Closes the connection; the next connect opens it again.
    void disconnect();

private:
    enum class Focus { Nowhere, OnAWindow, FollowsPointer };

    bool createdByHost(Window window) const { return (window & ~hostIdMask) == hostIdBase; }
    bool watched(Window window) const;
    void apply();
    void selectRawInput(unsigned interests);
    void startFocus();
    void stopFocus();
    void watch(Window window);
    void watchHostWindowsBelow(Window parent, int depth);
    void takeState(unsigned interests, bool focus);
    void takeEventsBefore(unsigned long request);
    bool eventsWaiting() const;
    void handle(XEvent& event);
    void handleRawInput(XGenericEventCookie& cookie);
    void handleFocus(const XFocusChangeEvent& event);
    void handleCrossing(const XCrossingEvent& event);
    void forget(Window window);
    void noteFocus();
    void setKey(unsigned keycode, bool down);
    void setButton(unsigned button, bool down);
    void reportMotion();
    void letGo(unsigned interests);

    Listener& listener;
    HWND hostWindow = nullptr;
    Display* host = nullptr;  // the emulator's connection: compared, never read after connect
    Display* own = nullptr;
    Window root = 0;
    unsigned long hostIdBase = 0;  // the resource ids of the emulator's windows
    unsigned long hostIdMask = 0;
    int inputExtension = -1;  // the major opcode of XInput 2 when the server has it
    unsigned wanted = 0;
    unsigned followed = 0;  // what this connection asked the server for
    bool busy = false;      // taking events in: what they cause waits until after
    bool focusUnsure = false;

    Focus focus = Focus::Nowhere;
    std::vector<Window> hostWindows;  // the emulator's windows whose focus and crossings come in
    Window focusedWindow = 0;         // the one that holds the focus, or 0
    Window pointerWindow = 0;         // the one the pointer is in, or 0
    bool pointerOnRoot = false;
    bool hadFocus = false;

    std::bitset<256> keysDown;  // by X key code
    std::bitset<3> buttonsDown;
    double unreportedX = 0;  // raw motion not reported yet
    double unreportedY = 0;
};

}  // namespace linuxhost
