// The emulator's main window, which the plugin binds its input to, and the
// pace of the host's frames.
#pragma once

#include "platform.h"

namespace padhost {

class HostWindow {
public:
    static constexpr DWORD FrameMilliseconds = 16;

    HostWindow();
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Null when the window could not be created.
    HWND handle() const { return window; }

    // Lets time pass, handling the window's messages meanwhile.
    void wait(DWORD milliseconds);
    void nextFrame() { wait(FrameMilliseconds); }

private:
    HWND window = nullptr;
};

}  // namespace padhost
