#include "x11input.h"

#include "keymap.h"
#include "x11errors.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cmath>

namespace linuxhost {

namespace {

constexpr long RootEvents = FocusChangeMask | EnterWindowMask | LeaveWindowMask | SubstructureNotifyMask;
constexpr long HostWindowEvents = FocusChangeMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask;
// A window manager puts a window into a frame, some into a frame within a frame.
constexpr int FrameDepth = 3;
constexpr int TreeDepthLimit = 32;

int xiVersion(Display* display)
{
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return -1;
    return opcode;
}

// The button DirectInput numbers 0, 1, 2 of an X button, or -1.
int mouseButton(int xButton)
{
    switch (xButton) {
    case Button1:
        return 0;
    case Button3:
        return 1;
    case Button2:
        return 2;
    default:
        return -1;
    }
}

// A focus change that moves the focus, rather than lending the keyboard to
// a grab for a while (the focus stays where it was then).
bool movesTheFocus(const XFocusChangeEvent& event)
{
    return event.mode == NotifyNormal || event.mode == NotifyWhileGrabbed;
}

// Whether the focus is in the window or below it after the event.
bool focusInside(const XFocusChangeEvent& event)
{
    switch (event.detail) {
    case NotifyAncestor:
    case NotifyVirtual:
    case NotifyNonlinear:
    case NotifyNonlinearVirtual:
        return event.type == FocusIn;
    case NotifyInferior:
        return true;
    default:  // the pointer's windows while the focus follows it, PointerRoot, None
        return false;
    }
}

// The windows from `window` up to the child of the root that holds it.
std::vector<Window> ancestry(Display* display, Window window, Window root)
{
    std::vector<Window> chain;
    while (window != 0 && window != root && chain.size() < TreeDepthLimit) {
        chain.push_back(window);
        Window top = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &top, &parent, &children, &count))
            break;
        XFree(children);
        window = parent;
    }
    return chain;
}

// The windows the pointer is in, from the child of the root down (only that
// child unless `deep`), and the buttons held.
std::vector<Window> pointerAt(Display* display, Window root, bool deep, unsigned& buttons)
{
    std::vector<Window> path;
    Window window = root;
    do {
        Window rootReturn = None, child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        if (!XQueryPointer(display, window, &rootReturn, &child, &rootX, &rootY, &x, &y, &buttons) || child == None)
            break;
        path.push_back(child);
        window = child;
    } while (deep && path.size() < TreeDepthLimit);
    return path;
}

}  // namespace

// Every window the emulator's connection creates carries an id from the
// range the server gave it: the first members after the vendor string of
// the display record (resource_base and resource_mask, which Xlib's public
// header names private3 and private4).
bool X11Input::open(Display* emulator)
{
    close();
    own = XOpenDisplay(DisplayString(emulator));
    if (own == nullptr)
        return false;
    const auto record = reinterpret_cast<_XPrivDisplay>(emulator);
    hostIdBase = record->private3;
    hostIdMask = record->private4;
    root = DefaultRootWindow(own);
    dropErrorsOf(own);
    inputExtension = xiVersion(own);
    readKeyboardMap();
    return true;
}

void X11Input::readKeyboardMap()
{
    for (unsigned keycode = 0; keycode < keysyms.size(); ++keycode)
        keysyms[keycode].store(XkbKeycodeToKeysym(own, static_cast<KeyCode>(keycode), 0, 0), std::memory_order_relaxed);
}

void X11Input::close()
{
    Display* const connection = own;
    abandon();
    if (connection != nullptr)
        XCloseDisplay(connection);
}

void X11Input::abandon()
{
    if (own != nullptr) {
        letGo(followed);
        feed.setFocus(false);
    }
    own = nullptr;
    inputExtension = -1;
    followed = 0;
    focus = Focus::Nowhere;
    hostWindows.clear();
    focusedWindow = pointerWindow = 0;
    pointerOnRoot = focusUnsure = false;
    for (auto& keysym : keysyms)
        keysym.store(0, std::memory_order_relaxed);
}

void X11Input::follow(unsigned interests)
{
    if (own == nullptr || interests == followed)
        return;
    const unsigned started = interests & ~followed;
    const bool focusStarts = followed == 0;
    selectRawInput(interests);
    if (focusStarts)
        startFocus();
    else if (interests == 0)
        stopFocus();
    letGo(followed & ~interests);
    followed = interests;
    XFlush(own);
    takeState(started & (Keys | Buttons), focusStarts);
}

void X11Input::selectRawInput(unsigned interests)
{
    if (inputExtension < 0)
        return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (interests & Keys) {
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
    }
    if (interests & Buttons) {
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
    }
    if (interests & Motion)
        XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(own, root, &mask, 1);
}

// The focus comes in as the focus events of the emulator's windows, and of
// the root window for the focus following the pointer or held by nobody;
// new windows of the emulator as the root's new children.
void X11Input::startFocus()
{
    XSelectInput(own, root, RootEvents);
    watchHostWindowsBelow(root, FrameDepth);
}

void X11Input::stopFocus()
{
    XSelectInput(own, root, NoEventMask);
    for (Window window : hostWindows)
        XSelectInput(own, window, NoEventMask);
    hostWindows.clear();
    focus = Focus::Nowhere;
    focusedWindow = pointerWindow = 0;
    pointerOnRoot = false;
    feed.setFocus(false);
}

bool X11Input::watched(Window window) const
{
    return std::find(hostWindows.begin(), hostWindows.end(), window) != hostWindows.end();
}

void X11Input::watch(Window window)
{
    if (watched(window))
        return;
    hostWindows.push_back(window);
    XSelectInput(own, window, HostWindowEvents);
}

void X11Input::watchHostWindowsBelow(Window parent, int depth)
{
    Window top = 0, parentOfParent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(own, parent, &top, &parentOfParent, &children, &count))
        return;
    for (unsigned n = 0; n < count; ++n) {
        if (createdByHost(children[n]))
            watch(children[n]);
        else if (depth > 1)
            watchHostWindowsBelow(children[n], depth - 1);
    }
    XFree(children);
}

// Asks the server once for the state of what starts to be followed. The
// events it sent before it answered are older than the answer and go first;
// those after stay in the queue for the next turn.
void X11Input::takeState(unsigned interests, bool withFocus)
{
    if (interests == 0 && !withFocus)
        return;
    const unsigned long firstRequest = NextRequest(own);
    Window focusWindow = None;
    int revert = 0;
    if (withFocus)
        XGetInputFocus(own, &focusWindow, &revert);
    char keymap[32] = {};
    if (interests & Keys)
        XQueryKeymap(own, keymap);
    unsigned buttonMask = 0;
    const std::vector<Window> pointerPath =
        (interests & Buttons) != 0 || withFocus ? pointerAt(own, root, withFocus, buttonMask) : std::vector<Window>{};
    const std::vector<Window> focusPath =
        focusWindow == PointerRoot ? std::vector<Window>{} : ancestry(own, focusWindow, root);
    takeEventsBefore(firstRequest);

    if (interests & Keys) {
        for (unsigned keycode = 0; keycode < keysDown.size(); ++keycode)
            setKey(keycode, (static_cast<unsigned char>(keymap[keycode / 8]) >> (keycode % 8) & 1u) != 0);
    }
    if (interests & Buttons) {
        setButton(0, (buttonMask & Button1Mask) != 0);
        setButton(1, (buttonMask & Button3Mask) != 0);
        setButton(2, (buttonMask & Button2Mask) != 0);
    }
    if (withFocus) {
        const auto firstWatched = [this](const std::vector<Window>& path) {
            const auto found = std::find_if(path.begin(), path.end(), [this](Window w) { return watched(w); });
            return found != path.end() ? *found : Window(0);
        };
        focus = focusWindow == None                                   ? Focus::Nowhere
                : focusWindow == PointerRoot || focusWindow == root ? Focus::FollowsPointer
                                                                      : Focus::OnAWindow;
        focusedWindow = firstWatched(focusPath);
        pointerWindow = firstWatched(pointerPath);
        pointerOnRoot = pointerPath.empty();
        noteFocus();
    }
}

// Xlib may hold events that came with the replies apart from its queue:
// reading after the queue runs empty takes those in too, so that none is
// left behind where a look at the connection would not see it.
void X11Input::takeEventsBefore(unsigned long request)
{
    XEvent event;
    while (XEventsQueued(own, QueuedAfterReading) > 0) {
        XPeekEvent(own, &event);
        if (event.xany.serial >= request)
            break;
        XNextEvent(own, &event);
        handle(event);
    }
}

void X11Input::takeEvents()
{
    if (own == nullptr)
        return;
    XEvent event;
    while (XPending(own) > 0) {
        while (XEventsQueued(own, QueuedAlready) > 0) {
            XNextEvent(own, &event);
            handle(event);
        }
    }
    reportMotion();
    // A window of the emulator's that came up since the last turn may have
    // taken the focus before the plugin could hear of it.
    if (focusUnsure && followed != 0) {
        focusUnsure = false;
        takeState(0, true);
    }
}

void X11Input::handle(XEvent& event)
{
    switch (event.type) {
    case GenericEvent:
        if (event.xcookie.extension == inputExtension && XGetEventData(own, &event.xcookie)) {
            handleRawInput(event.xcookie);
            XFreeEventData(own, &event.xcookie);
        }
        break;
    case FocusIn:
    case FocusOut:
        handleFocus(event.xfocus);
        break;
    case EnterNotify:
    case LeaveNotify:
        handleCrossing(event.xcrossing);
        break;
    case CreateNotify:
        if (event.xcreatewindow.parent == root && createdByHost(event.xcreatewindow.window) && followed != 0) {
            watch(event.xcreatewindow.window);
            focusUnsure = true;
        }
        break;
    case UnmapNotify:
        forget(event.xunmap.window);
        break;
    case DestroyNotify:
        forget(event.xdestroywindow.window);
        hostWindows.erase(std::remove(hostWindows.begin(), hostWindows.end(), event.xdestroywindow.window),
                          hostWindows.end());
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request == MappingKeyboard)
            readKeyboardMap();
        break;
    default:
        break;
    }
}

void X11Input::handleRawInput(XGenericEventCookie& cookie)
{
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    switch (cookie.evtype) {
    case XI_RawKeyPress:
    case XI_RawKeyRelease:
        if (followed & Keys)
            setKey(static_cast<unsigned>(raw->detail), cookie.evtype == XI_RawKeyPress);
        break;
    case XI_RawButtonPress:
    case XI_RawButtonRelease:
        if ((followed & Buttons) != 0 && mouseButton(raw->detail) >= 0) {
            reportMotion();
            setButton(static_cast<unsigned>(mouseButton(raw->detail)), cookie.evtype == XI_RawButtonPress);
        }
        break;
    case XI_RawMotion: {
        if ((followed & Motion) == 0)
            break;
        // The values come for the valuators set in the mask, in order.
        const double* value = raw->raw_values;
        for (int axis = 0; axis < raw->valuators.mask_len * 8 && axis < 2; ++axis) {
            if (!XIMaskIsSet(raw->valuators.mask, axis))
                continue;
            (axis == 0 ? unreportedX : unreportedY) += *value++;
        }
        break;
    }
    default:
        break;
    }
}

void X11Input::handleFocus(const XFocusChangeEvent& event)
{
    if (!movesTheFocus(event))
        return;
    if (event.window == root && event.type == FocusOut) {
        if (event.detail == NotifyInferior)  // from the root to a window below it
            focus = Focus::OnAWindow;
    } else if (event.window == root) {
        switch (event.detail) {
        case NotifyPointerRoot:
            focus = Focus::FollowsPointer;
            break;
        case NotifyDetailNone:
            focus = Focus::Nowhere;
            break;
        case NotifyVirtual:
        case NotifyNonlinearVirtual:  // a window below the root
            focus = Focus::OnAWindow;
            break;
        case NotifyPointer:
            break;
        default:  // the root window itself, where the keys go to the window under the pointer
            focus = Focus::FollowsPointer;
            break;
        }
    } else if (watched(event.window)) {
        if (focusInside(event))
            focusedWindow = event.window;
        else if (focusedWindow == event.window && event.detail != NotifyPointer)
            focusedWindow = 0;
    }
    noteFocus();
}

// The pointer's place matters while the focus follows it.
void X11Input::handleCrossing(const XCrossingEvent& event)
{
    if (event.window == root) {
        pointerOnRoot = event.type == EnterNotify &&
                        (event.detail == NotifyInferior || event.detail == NotifyAncestor ||
                         event.detail == NotifyNonlinear);
    } else if (watched(event.window)) {
        if (event.type == EnterNotify)
            pointerWindow = event.window;
        else if (pointerWindow == event.window && event.detail != NotifyInferior)
            pointerWindow = 0;
    }
    noteFocus();
}

// A window that is unmapped or gone holds neither the focus nor the pointer.
void X11Input::forget(Window window)
{
    if (focusedWindow == window)
        focusedWindow = 0;
    if (pointerWindow == window)
        pointerWindow = 0;
    noteFocus();
}

bool X11Input::emulatorHasFocus() const
{
    switch (focus) {
    case Focus::OnAWindow:
        return focusedWindow != 0;
    case Focus::FollowsPointer:
        return pointerOnRoot || pointerWindow != 0;
    default:
        return false;
    }
}

// Motion before the focus left counts as the emulator's.
void X11Input::noteFocus()
{
    const bool now = emulatorHasFocus();
    if (!now)
        reportMotion();
    feed.setFocus(now);
}

void X11Input::setKey(unsigned keycode, bool down)
{
    if (keycode >= keysDown.size() || keysDown[keycode] == down)
        return;
    keysDown[keycode] = down;
    const BYTE scanCode = scanCodeOfKeycode(keycode);
    if (scanCode != 0)
        feed.setKey(scanCode, down);
}

void X11Input::setButton(unsigned button, bool down)
{
    if (buttonsDown[button] == down)
        return;
    buttonsDown[button] = down;
    feed.setButton(button, down);
}

// Raw motion comes in fractions of a count; whole counts are reported.
void X11Input::reportMotion()
{
    const LONG dx = static_cast<LONG>(std::trunc(unreportedX));
    const LONG dy = static_cast<LONG>(std::trunc(unreportedY));
    unreportedX -= dx;
    unreportedY -= dy;
    if (dx != 0 || dy != 0)
        feed.move(dx, dy);
}

void X11Input::letGo(unsigned interests)
{
    if (interests & Keys) {
        for (unsigned keycode = 0; keycode < keysDown.size(); ++keycode)
            setKey(keycode, false);
    }
    if (interests & Buttons) {
        for (unsigned button = 0; button < buttonsDown.size(); ++button)
            setButton(button, false);
    }
    if (interests & Motion)
        unreportedX = unreportedY = 0;
}

}  // namespace linuxhost
