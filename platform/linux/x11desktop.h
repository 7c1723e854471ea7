// The emulator's X display as the plugin's window. A Linux host hands
// PADopen a pointer to an unsigned long that holds its Display*: the plugin
// follows the keyboard, the mouse and the focus there (x11input.h) on a
// thread of its own, which waits for the server's events in poll() and takes
// each in as it comes; the reads take what it found from the feed
// (x11feed.h), without a lock and without a call into Xlib, so that neither
// the server nor the events that stream in make a read wait or take longer.
#pragma once

#include "platform.h"
#include "x11feed.h"
#include "x11input.h"

#include <X11/Xlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace linuxhost {

class X11Desktop {
public:
    using Interest = X11Input::Interest;
    static constexpr Interest Keys = X11Input::Keys;
    static constexpr Interest Buttons = X11Input::Buttons;
    static constexpr Interest Motion = X11Input::Motion;

    // `receiver` hears of what came, from the reads' side.
    explicit X11Desktop(InputFeed::Receiver& receiver) : receiver(receiver) {}
    ~X11Desktop() { stopReader(); }
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // Makes the host's handle the window; false if it names no display that
    // can be opened, or the thread cannot start.
    bool connect(HWND window);
    HWND window() const { return hostWindow; }
    // Whether keys and mouse buttons can be read on the display: without
    // XInput 2 they cannot, which connecting to it says on standard error.
    bool readsInput() const { return inputReadable; }

    // What to follow from now on (X11Input::Interest bits), on this
    // connection and the next. Returns once the reader has asked the server
    // for it and taken its state (the keys held, the focus) into the feed.
    void follow(unsigned interests);

    // Hands what came since the last call to the receiver, in order.
    void takeEvents() { feed.handTo(receiver); }

    // Whether a window of the emulator's client has the focus, as far as the
    // events taken in tell. With the focus following the pointer (no window
    // manager, as on a bare Xvfb) that is the window under the pointer, and
    // also the bare root window, where no client has the keyboard.
    bool emulatorHasFocus() const { return feed.focused(); }

    // The keysym of a key code without modifiers; 0 when not connected.
    unsigned long keysym(unsigned keycode) const { return input.keysym(keycode); }

    // Closes the connection, letting go of what it followed, of which the
    // receiver hears. The next connect opens it again.
    void disconnect();

    // Ends the reader and leaves everything else as it is, for reads that
    // may still be under way while the library's code goes away. On the
    // reader's own thread (an exit that Xlib began there) the reader is left
    // to the exit, and the broken connection forgotten unclosed.
    void stopReader();

private:
    bool startReader();
    // Whether this thread is a reader.
    static bool onReader();
    // Asks the reader to follow the interests and waits until it has.
    void ask(unsigned interests);
    void run();
    // Waits for the server's events or a request; false once asked to stop.
    bool waitForWork();
    void answerRequest();
    void poke() const;

    InputFeed::Receiver& receiver;
    InputFeed feed;
    X11Input input{feed};
    HWND hostWindow = nullptr;  // null while not connected
    Display* host = nullptr;    // the emulator's connection: compared, never read after connect
    bool inputReadable = false;
    unsigned wanted = 0;

    std::thread reader;
    int wake = -1;  // an eventfd that the reader waits on beside the connection
    std::atomic<bool> stopping{false};
    // The interests last asked for, and how many times the reader was asked.
    std::atomic<unsigned> requested{0};
    std::atomic<uint64_t> requests{0};
    uint64_t requestsFollowed = 0;  // the reader's
    std::mutex answering;           // guards answered and readerEnded
    std::condition_variable answer;
    uint64_t answered = 0;
    bool readerEnded = true;
};

}  // namespace linuxhost
