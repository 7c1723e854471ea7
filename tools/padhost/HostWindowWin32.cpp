// The host window on Windows: a visible top-level window in the foreground,
// whose messages are handled between frames.
#include "HostWindow.h"

namespace padhost {

namespace {

const char* const WindowClass = "padhost";

// Empties the thread's message queue without blocking; the null window takes in messages for every
// window of the thread.
void handleMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

HostWindow::HostWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = WindowClass;
    // On this early return `window` stays null, which is how handle() reports the failure.
    if (RegisterClassA(&windowClass) == 0)
        return;
    window = CreateWindowExA(0, WindowClass, "padhost", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                             nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    handleMessages();
}

HostWindow::~HostWindow()
{
    if (window != nullptr)
        DestroyWindow(window);
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    UnregisterClassA(WindowClass, GetModuleHandleA(nullptr));
}

void HostWindow::wait(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    for (DWORD passed = 0; passed < milliseconds; passed = GetTickCount() - start) {
        handleMessages();
        // Returns early when a message arrives, so the loop handles it and sleeps only for the
        // remainder.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
    }
    handleMessages();
}

}  // namespace padhost
