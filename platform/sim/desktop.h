// The simulated PC's windows: the host's top-level windows, which one has the
// focus, and the message boxes shown.
#pragma once

#include "sim/win32.h"

#include <map>
#include <string>
#include <vector>

namespace sim {

class Desktop {
public:
    struct MessageBox {
        HWND owner;
        std::string text;
        std::string caption;
        UINT style;
    };

    // A top-level window such as the emulator's main window.
    HWND createWindow(const std::string& title);
    bool isWindow(HWND window) const;

    // The window that has the focus; input of foreground devices follows it.
    void setForeground(HWND window);
    HWND foreground() const { return focus; }

    const std::vector<MessageBox>& messageBoxes() const { return shown; }

    void reset();

    // --- called by the Win32 functions ---
    int messageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

private:
    struct Window {
        std::string title;
    };

    std::map<HWND, Window> windows;
    uintptr_t nextWindow = 0x1000;
    HWND focus = nullptr;
    std::vector<MessageBox> shown;
};

}  // namespace sim
