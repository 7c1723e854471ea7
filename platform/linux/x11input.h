// The keyboard, the mouse and the focus on the emulator's display, followed
// over a connection of the plugin's own from the events the server sends:
// XInput 2 raw key, button and motion events of the root window, and the
// core focus and crossing events of the root window and of the emulator's
// windows. Input counts only while a window of the emulator's client has the
// focus. Everything it learns goes into the feed (x11feed.h), from the one
// thread that works the connection once it is open (x11desktop.h).
#pragma once

#include "platform.h"
#include "x11feed.h"

#include <X11/Xlib.h>

#include <array>
#include <atomic>
#include <bitset>
#include <vector>

namespace linuxhost {

class X11Input {
public:
    // What the plugin's devices follow on the display; the server is asked
    // for nothing else.
    enum Interest : unsigned {
        Keys = 1,     // the keys held, by physical position
        Buttons = 2,  // the mouse's left, right and middle buttons
        Motion = 4,   // the mouse's own motion
    };

    explicit X11Input(InputFeed& feed) : feed(feed) {}
    ~X11Input() { close(); }
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    // A connection of its own to the emulator's display; false if it cannot
    // be opened.
    bool open(Display* emulator);
    bool isOpen() const { return own != nullptr; }
    // Whether the server has XInput 2, through which keys and buttons come.
    bool readsInput() const { return inputExtension >= 0; }
    // The connection's socket, for a wait on it.
    int socket() const { return ConnectionNumber(own); }

    // What to follow from now on (Interest bits). Keys and buttons start
    // from the state the server has; what is no longer followed counts as
    // let go.
    void follow(unsigned interests);

    // Takes in what the server has sent, without waiting for it.
    void takeEvents();

    // The keysym of a key code without modifiers, as the display maps it;
    // 0 when not connected. Any thread may ask.
    unsigned long keysym(unsigned keycode) const
    {
        return keycode < keysyms.size() ? keysyms[keycode].load(std::memory_order_relaxed) : 0;
    }

    // Lets go of everything followed and closes the connection.
    void close();
    // The same without a word to the server, for a connection that broke.
    void abandon();

private:
    enum class Focus { Nowhere, OnAWindow, FollowsPointer };

    bool createdByHost(Window window) const { return (window & ~hostIdMask) == hostIdBase; }
    bool watched(Window window) const;
    void selectRawInput(unsigned interests);
    void startFocus();
    void stopFocus();
    void watch(Window window);
    void watchHostWindowsBelow(Window parent, int depth);
    void takeState(unsigned interests, bool focus);
    void takeEventsBefore(unsigned long request);
    void handle(XEvent& event);
    void handleRawInput(XGenericEventCookie& cookie);
    void handleFocus(const XFocusChangeEvent& event);
    void handleCrossing(const XCrossingEvent& event);
    void forget(Window window);
    bool emulatorHasFocus() const;
    void noteFocus();
    void setKey(unsigned keycode, bool down);
    void setButton(unsigned button, bool down);
    void reportMotion();
    void letGo(unsigned interests);
    void readKeyboardMap();

    InputFeed& feed;
    Display* own = nullptr;
    Window root = 0;
    unsigned long hostIdBase = 0;  // the resource ids of the emulator's windows
    unsigned long hostIdMask = 0;
    int inputExtension = -1;  // the major opcode of XInput 2 when the server has it
    unsigned followed = 0;    // what this connection asked the server for
    bool focusUnsure = false;

    Focus focus = Focus::Nowhere;
    std::vector<Window> hostWindows;  // the emulator's windows whose focus and crossings come in
    Window focusedWindow = 0;         // the one that holds the focus, or 0
    Window pointerWindow = 0;         // the one the pointer is in, or 0
    bool pointerOnRoot = false;

    std::bitset<256> keysDown;  // by X key code
    std::bitset<3> buttonsDown;
    double unreportedX = 0;  // raw motion not reported yet
    double unreportedY = 0;
    std::array<std::atomic<unsigned long>, 256> keysyms{};
};

}  // namespace linuxhost
