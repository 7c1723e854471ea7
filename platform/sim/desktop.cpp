#include "sim/desktop.h"

#include "sim/machine.h"

namespace sim {

HWND Desktop::createWindow(const std::string& title)
{
    HWND window = reinterpret_cast<HWND>(nextWindow);
    nextWindow += 0x10;
    windows[window] = Window{title};
    return window;
}

bool Desktop::isWindow(HWND window) const { return windows.count(window) != 0; }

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
}

int Desktop::messageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    shown.push_back(MessageBox{owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style});
    return IDOK;
}

}  // namespace sim

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    return sim::machine().desktop.messageBox(owner, text, caption, style);
}

HWND WINAPI GetActiveWindow(void) { return sim::machine().desktop.foreground(); }

HWND WINAPI GetForegroundWindow(void) { return sim::machine().desktop.foreground(); }

}
