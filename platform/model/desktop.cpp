/*
 * Keeps an in-memory model of a Win32 desktop (windows, keyboard focus, timers, message boxes) and
 * answers the user32-style functions at the end from it. Those functions are thin: they check the
 * handle where needed and pass the call to the one shared desktop. Messages go through send, which
 * runs the target window's procedure and then tells the host that the window may have changed.
 * Time comes from the host's tick count, and timers fire only when deliverTimer runs, as the
 * message loop here does for a bounded time.
 */
#include "model/desktop.h"

#include "model/dialogs.h"
#include "model/nocase.h"

#include <algorithm>

namespace model {

// The instance is created on first use and never deleted, so code that runs during program exit
// can still call it.
Desktop& desktop()
{
    static Desktop* const instance = new Desktop;
    return *instance;
}

// Handles count upwards and are not taken back when a window is destroyed, so a stale handle names
// no window instead of a newer one.
HWND Desktop::addWindow(Window window)
{
    HWND handle = reinterpret_cast<HWND>(nextWindow);
    nextWindow += 0x10;
    windows.emplace(handle, std::move(window));
    return handle;
}

HWND Desktop::createWindow(const std::string& title)
{
    Window window;
    window.text = title;
    window.screen = RECT{0, 0, 640, 480};
    // A procedure has to be set, because send calls it without a check.
    window.procedure = defaultWindowProcedure;
    return addWindow(std::move(window));
}

bool Desktop::isWindow(HWND window) const { return windows.count(window) != 0; }

const Window* Desktop::window(HWND window) const
{
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

Window* Desktop::window(HWND window)
{
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

HWND Desktop::child(HWND dialog, int id) const
{
    if (dialog == nullptr)
        return nullptr;
    for (const auto& entry : windows) {
        if (entry.second.parent == dialog && entry.second.id == id)
            return entry.first;
    }
    return nullptr;
}

std::vector<HWND> Desktop::children(HWND dialog) const
{
    std::vector<HWND> found;
    for (const auto& entry : windows) {
        // Without the null test, a null dialog would match the windows that have no parent.
        if (dialog != nullptr && entry.second.parent == dialog)
            found.push_back(entry.first);
    }
    return found;
}

// Removes the window with its direct children and their timers. The handles are collected first
// because erasing while walking the windows would upset the walk. A destroyed control loses the
// keyboard focus silently: no WM_KILLFOCUS is sent.
void Desktop::destroyWindow(HWND window)
{
    std::vector<HWND> gone = children(window);
    gone.push_back(window);
    for (HWND each : gone) {
        if (focusControl == each)
            focusControl = nullptr;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == each; }),
                     timers.end());
        windows.erase(each);
    }
    if (focus == window)
        setForeground(nullptr);
}

// Setting the focus to the control that already has it sends nothing, so its dialog sees no
// repeated notifications. The new holder is stored before either message goes out, so a handler
// that asks for the focus already sees the change.
void Desktop::setKeyboardFocus(HWND control)
{
    if (control == focusControl)
        return;
    const HWND previous = focusControl;
    focusControl = control;
    if (previous != nullptr)
        send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(control), 0);
    if (control != nullptr)
        send(control, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

UINT_PTR Desktop::setTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    if (window != nullptr && !isWindow(window))
        return 0;
    // A timer without a window ignores the id asked for and gets a fresh one; the caller needs the
    // returned id to stop it.
    if (window == nullptr)
        id = nextThreadTimer++;
    // Setting a timer that is already running replaces it, so a window has at most one timer per
    // id and its period starts anew.
    killTimer(window, id);
    const DWORD interval = std::max<DWORD>(elapse, USER_TIMER_MINIMUM);
    timers.push_back(Timer{window, id, interval, procedure, host().ticks() + interval, timerOrder++});
    // Zero would mean failure, so a window's timer with id 0 is reported as 1. It is still stored
    // under 0, and that is the id killTimer must be given.
    return id != 0 ? id : 1;
}

bool Desktop::killTimer(HWND window, UINT_PTR id)
{
    auto found = std::find_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.window == window && t.id == id; });
    if (found == timers.end())
        return false;
    timers.erase(found);
    return true;
}

bool Desktop::timerRunning(HWND window, UINT_PTR id) const
{
    return std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
}

// Picks the timer with the earliest due time no later than the limit. Equal due times go to the
// lower order number, that is, to the timer set or fired longer ago, so timers with the same
// period take turns.
const Desktop::Timer* Desktop::nextTimer(uint64_t until) const
{
    const Timer* next = nullptr;
    for (const Timer& timer : timers) {
        if (timer.due <= until && (next == nullptr || timer.due < next->due ||
                                   (timer.due == next->due && timer.order < next->order)))
            next = &timer;
    }
    return next;
}

Desktop::Timer* Desktop::nextTimer(uint64_t until)
{
    return const_cast<Timer*>(static_cast<const Desktop*>(this)->nextTimer(until));
}

bool Desktop::nextTimerDue(uint64_t& due) const
{
    // The largest limit lets every timer qualify; when there is none, the caller's value stays
    // untouched.
    const Timer* next = nextTimer(UINT64_MAX);
    if (next != nullptr)
        due = next->due;
    return next != nullptr;
}

// A timer that falls due posts one WM_TIMER and starts its next period when
// the loop takes the message.
bool Desktop::deliverTimer(uint64_t until)
{
    Timer* due = nextTimer(until);
    if (due == nullptr)
        return false;
    // The copy is needed because the callback may set or kill timers, which can move or remove the
    // entry. For the same reason the next period is stored before the call.
    const Timer fired = *due;
    // Counting from the later of now and the due time drops missed periods. A timer with interval
    // 10 that was due at 100 and is taken at 125 is next due at 135, with no burst to catch up.
    due->due = std::max(host().ticks(), fired.due) + due->interval;
    due->order = timerOrder++;
    if (fired.procedure != nullptr)
        fired.procedure(fired.window, WM_TIMER, fired.id, static_cast<DWORD>(host().ticks()));
    else if (fired.window != nullptr)
        send(fired.window, WM_TIMER, fired.id, 0);
    return true;
}

// The loop takes each timer's message as it falls due, being idle.
void Desktop::runMessageLoop(HWND dialog, DWORD ms)
{
    const uint64_t end = host().ticks() + ms;
    uint64_t due = 0;
    // The next due time is looked up anew on each pass, since a callback may add or kill timers or
    // end the dialog. Each delivery moves its timer at least one interval ahead, so a timer that
    // keeps running passes the end at last.
    while (!dialogEnded(dialog) && nextTimerDue(due) && due <= end) {
        if (due > host().ticks())
            host().idleUntil(due);
        deliverTimer(due);
    }
    // The rest of the time is spent even when no timer is left or the dialog has ended early.
    if (end > host().ticks())
        host().idleUntil(end);
}

// A combo box keeps its closed height; the height asked for is that of its
// opened list.
bool Desktop::setWindowPos(HWND handle, int x, int y, int cx, int cy, UINT flags)
{
    Window* target = window(handle);
    if (target == nullptr)
        return false;
    RECT& screen = target->screen;
    // Positions are relative to the parent, while the stored rectangle is in screen coordinates.
    // With the parent's left at 100 and x 10, a window 50 wide spans 110 to 160. The move comes
    // before the resize, which measures from the new left and top.
    if ((flags & SWP_NOMOVE) == 0) {
        const Window* parent = window(target->parent);
        const LONG left = (parent != nullptr ? parent->screen.left : 0) + x;
        const LONG top = (parent != nullptr ? parent->screen.top : 0) + y;
        screen = RECT{left, top, left + (screen.right - screen.left), top + (screen.bottom - screen.top)};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        screen.right = screen.left + std::max(cx, 0);
        if (model::equalNoCase(target->className, "ComboBox"))
            target->droppedHeight = std::max(cy, 0);
        else
            screen.bottom = screen.top + std::max(cy, 0);
    }
    host().windowChanged(handle);
    return true;
}

// Answers whether the window was disabled before.
bool Desktop::enable(HWND handle, bool enabled)
{
    Window* target = window(handle);
    if (target == nullptr)
        return false;
    const bool wasDisabled = !target->enabled;
    target->enabled = enabled;
    // Equality means a change here: a window that was disabled and is now enabled gives true on
    // both sides.
    if (wasDisabled == enabled)
        host().windowChanged(handle);
    return wasDisabled;
}

void Desktop::invalidate(HWND handle)
{
    Window* target = window(handle);
    if (target == nullptr)
        return;
    ++target->invalidations;
    host().windowChanged(handle);
}

void Desktop::setForeground(HWND window)
{
    focus = window;
    host().foregroundChanged(window);
}

// Clears the state without sending messages or telling the host. The window handle counter is left
// alone, so handles from before the reset do not come to name new windows.
void Desktop::reset()
{
    windows.clear();
    focus = nullptr;
    shown.clear();
    modals.clear();
    dialogUser = nullptr;
    shownDialogs.clear();
    dialogsFail = false;
    focusControl = nullptr;
    timers.clear();
    timerOrder = 0;
    nextThreadTimer = 1;
}

int Desktop::messageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    // The box is recorded before the host is asked, so it is already listed while the host
    // answers. Null texts are stored as empty strings.
    shown.push_back(MessageBox{owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style});
    return host().messageBox(owner, shown.back().text, shown.back().caption, style);
}

// An unknown handle answers 0 and reaches no procedure; the control procedures rely on this, as
// they use their window without checking it.
LRESULT Desktop::send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Window* target = this->window(window);
    if (target == nullptr)
        return 0;
    const LRESULT answer = target->procedure(window, message, wParam, lParam);
    // The procedure may have destroyed the window, so it is looked up again. The host is told
    // after queries too, since nothing here tracks whether the message changed anything.
    if (isWindow(window))
        host().windowChanged(window);
    return answer;
}

}  // namespace model

using model::desktop;

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    return desktop().messageBox(owner, text, caption, style);
}

HWND WINAPI GetActiveWindow(void) { return desktop().foreground(); }

HWND WINAPI GetForegroundWindow(void) { return desktop().foreground(); }

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return desktop().send(window, message, wParam, lParam);
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int size)
{
    if (!desktop().isWindow(window)) {
        // For an unknown window the buffer still becomes an empty string, so the caller can read
        // it without checking the result.
        if (text != nullptr && size > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<int>(desktop().send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    if (!desktop().isWindow(window))
        return FALSE;
    return desktop().send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

// The result tells whether the window was disabled before, not whether the call succeeded; an
// unknown window also gives FALSE.
BOOL WINAPI EnableWindow(HWND window, BOOL enable)
{
    return desktop().enable(window, enable != FALSE) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND window)
{
    const model::Window* target = desktop().window(window);
    return target != nullptr && target->enabled ? TRUE : FALSE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL)
{
    // Without a window Windows repaints every window: nothing to count.
    if (window == nullptr)
        return TRUE;
    if (!desktop().isWindow(window))
        return FALSE;
    desktop().invalidate(window);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    const model::Window* target = desktop().window(window);
    if (target == nullptr || rect == nullptr)
        return FALSE;
    *rect = target->screen;
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags)
{
    return desktop().setWindowPos(window, x, y, cx, cy, flags) ? TRUE : FALSE;
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    return desktop().setTimer(window, id, elapse, procedure);
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) { return desktop().killTimer(window, id) ? TRUE : FALSE; }

}
