#include "x11desktop.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace linuxhost {

namespace {

thread_local bool readerThread = false;

}  // namespace

bool X11Desktop::onReader() { return readerThread; }

bool X11Desktop::connect(HWND window)
{
    if (window == nullptr)
        return false;
    // A host keeps its display in one variable for its whole life, and may
    // close it and open another there between two games.
    Display* display = reinterpret_cast<Display*>(*reinterpret_cast<const unsigned long*>(window));
    if (window == hostWindow && display == host)
        return true;
    disconnect();
    if (display == nullptr || !input.open(display))
        return false;
    inputReadable = input.readsInput();
    if (!inputReadable)
        std::fprintf(stderr,
                     "padOstrakin: the X server of display %s has no XInput 2, through which keys and mouse buttons "
                     "are read: a port that binds the keyboard or the mouse does not start, and the emulator hears of "
                     "no key\n",
                     DisplayString(display));
    if (!startReader()) {
        input.close();
        return false;
    }
    host = display;
    hostWindow = window;
    if (wanted != 0)
        ask(wanted);
    return true;
}

void X11Desktop::disconnect()
{
    stopReader();
    input.close();
    host = nullptr;
    hostWindow = nullptr;
    inputReadable = false;
    feed.handTo(receiver);
}

void X11Desktop::follow(unsigned interests)
{
    if (interests == wanted)
        return;
    wanted = interests;
    if (hostWindow != nullptr)
        ask(interests);
}

// The reader's own thread asks only from inside an exit that it runs,
// after its connection broke (Xlib's I/O error handler ends the process):
// nothing more is followed there.
void X11Desktop::ask(unsigned interests)
{
    if (onReader())
        return;
    requested.store(interests, std::memory_order_release);
    const uint64_t ticket = requests.fetch_add(1, std::memory_order_acq_rel) + 1;
    poke();
    std::unique_lock<std::mutex> lock(answering);
    answer.wait(lock, [&] { return answered >= ticket || readerEnded; });
}

// The reader takes none of the host's signals, whose handlers are the
// host's threads' to run.
bool X11Desktop::startReader()
{
    wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0)
        return false;
    stopping = false;
    requestsFollowed = requests.load();
    {
        const std::lock_guard<std::mutex> lock(answering);
        answered = requestsFollowed;
        readerEnded = false;
    }
    sigset_t all, hosts;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &hosts);
    bool started = true;
    try {
        reader = std::thread(&X11Desktop::run, this);
    } catch (...) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &hosts, nullptr);
    if (!started) {
        ::close(wake);
        wake = -1;
        readerEnded = true;
    }
    return started;
}

// On the reader's own thread, in an exit after its connection broke, the
// reader is left to the exit, and the connection untouched.
void X11Desktop::stopReader()
{
    if (!reader.joinable())
        return;
    if (onReader()) {
        reader.detach();
        input.abandon();
        return;
    }
    stopping = true;
    poke();
    reader.join();
    ::close(wake);
    wake = -1;
}

void X11Desktop::poke() const
{
    const uint64_t one = 1;
    while (write(wake, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// A reader that runs out of memory takes nothing in any more, and what it
// followed counts as let go.
void X11Desktop::run()
{
    pthread_setname_np(pthread_self(), "padOstrakin X11");
    readerThread = true;
    try {
        do {
            answerRequest();
            input.takeEvents();
        } while (waitForWork());
    } catch (...) {
        input.close();
    }
    const std::lock_guard<std::mutex> lock(answering);
    readerEnded = true;
    answer.notify_all();
}

bool X11Desktop::waitForWork()
{
    pollfd waits[] = {{input.socket(), POLLIN, 0}, {wake, POLLIN, 0}};
    while (poll(waits, 2, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    uint64_t pokes = 0;
    if ((waits[1].revents & POLLIN) != 0 && read(wake, &pokes, sizeof pokes) < 0 && errno != EAGAIN)
        return false;
    return !stopping.load();
}

void X11Desktop::answerRequest()
{
    const uint64_t asked = requests.load(std::memory_order_acquire);
    if (asked == requestsFollowed)
        return;
    input.follow(requested.load(std::memory_order_acquire));
    requestsFollowed = asked;
    const std::lock_guard<std::mutex> lock(answering);
    answered = asked;
    answer.notify_all();
}

}  // namespace linuxhost
