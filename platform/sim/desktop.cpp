#include "sim/desktop.h"

#include "sim/dialogs.h"
#include "sim/machine.h"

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

void Desktop::destroyWindow(HWND window)
{
    for (auto entry = windows.begin(); entry != windows.end();) {
        if (entry->second.parent == window)
            entry = windows.erase(entry);
        else
            ++entry;
    }
    windows.erase(window);
    if (focus == window)
        setForeground(nullptr);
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

}
