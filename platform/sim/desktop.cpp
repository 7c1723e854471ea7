#include "sim/desktop.h"

#include "model/nocase.h"
#include "sim/dialogs.h"
#include "sim/machine.h"

#include <algorithm>

namespace sim {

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
        if (dialog != nullptr && entry.second.parent == dialog)
            found.push_back(entry.first);
    }
    return found;
}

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
    if (window == nullptr)
        id = nextThreadTimer++;
    killTimer(window, id);
    const DWORD interval = std::max<DWORD>(elapse, USER_TIMER_MINIMUM);
    timers.push_back(Timer{window, id, interval, procedure, machine().clock.ticks() + interval, timerOrder++});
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

Desktop::Timer* Desktop::nextTimer(uint64_t until)
{
    Timer* next = nullptr;
    for (Timer& timer : timers) {
        if (timer.due <= until && (next == nullptr || timer.due < next->due ||
                                   (timer.due == next->due && timer.order < next->order)))
            next = &timer;
    }
    return next;
}

// A timer that falls due posts one WM_TIMER and starts its next period when
// the loop takes the message; the loop takes it at once, being idle.
void Desktop::runMessageLoop(HWND dialog, DWORD ms)
{
    Clock& clock = machine().clock;
    const uint64_t end = clock.ticks() + ms;
    while (!dialogEnded(dialog)) {
        Timer* due = nextTimer(end);
        if (due == nullptr)
            break;
        if (due->due > clock.ticks())
            clock.advance(static_cast<DWORD>(due->due - clock.ticks()));
        const Timer fired = *due;
        due->due = clock.ticks() + due->interval;
        due->order = timerOrder++;
        if (fired.procedure != nullptr)
            fired.procedure(fired.window, WM_TIMER, fired.id, clock.now());
        else if (fired.window != nullptr)
            send(fired.window, WM_TIMER, fired.id, 0);
    }
    clock.advance(static_cast<DWORD>(end - clock.ticks()));
}

// A combo box keeps its closed height; the height asked for is that of its
// opened list.
bool Desktop::setWindowPos(HWND handle, int x, int y, int cx, int cy, UINT flags)
{
    Window* target = window(handle);
    if (target == nullptr)
        return false;
    RECT& screen = target->screen;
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
    return true;
}

void Desktop::setForeground(HWND window)
{
    focus = window;
    machine().input.focusChanged(window);
}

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
    shown.push_back(MessageBox{owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style});
    return IDOK;
}

LRESULT Desktop::send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Window* target = this->window(window);
    if (target == nullptr)
        return 0;
    return target->procedure(window, message, wParam, lParam);
}

}  // namespace sim

namespace {

sim::Desktop& desktop() { return sim::machine().desktop; }

}  // namespace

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

BOOL WINAPI EnableWindow(HWND window, BOOL enable)
{
    sim::Window* target = desktop().window(window);
    if (target == nullptr)
        return FALSE;
    const bool wasDisabled = !target->enabled;
    target->enabled = enable != FALSE;
    return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND window)
{
    const sim::Window* target = desktop().window(window);
    return target != nullptr && target->enabled ? TRUE : FALSE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL)
{
    // Without a window Windows repaints every window: nothing to count.
    if (window == nullptr)
        return TRUE;
    sim::Window* target = desktop().window(window);
    if (target == nullptr)
        return FALSE;
    ++target->invalidations;
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    const sim::Window* target = desktop().window(window);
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
