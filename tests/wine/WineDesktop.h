// What the Windows-side checks need of the Wine session's desktop: a real
// top-level window in the foreground for DirectInput to bind to, waits that
// pump that window's messages and always end, and X input injected with
// xdotool on the session's display.
#pragma once

#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace wine {

// Long enough for Wine to deliver an injected event, short enough that a
// check that fails does so quickly.
constexpr DWORD InputTimeoutMs = 5000;

inline void pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Pumps messages until `done` holds or `timeoutMs` has passed; whether it held.
template <class Condition> bool waitFor(Condition done, DWORD timeoutMs = InputTimeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        pumpMessages();
        if (done())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Mouse motion added up over reads.
struct Motion {
    int x = 0;
    int y = 0;
    bool operator==(const Motion& other) const { return x == other.x && y == other.y; }
};

inline std::ostream& operator<<(std::ostream& out, const Motion& motion)
{
    return out << "(" << motion.x << ", " << motion.y << ")";
}

// Wine updates a mouse's state and its buffered events one after the other,
// so that a read can fall between the two and one movement then shows over
// two reads. This adds up the motion that `read` (one read, returning its
// Motion) reports from the first read with motion until the reads have been
// still for a while; all zero when no motion comes within the time-out.
template <class Read> Motion totalMotion(Read read, DWORD stillMs = 200)
{
    Motion total;
    DWORD lastMotion = 0;
    const bool moved = waitFor([&] {
        total = read();
        lastMotion = GetTickCount();
        return total.x != 0 || total.y != 0;
    });
    if (!moved)
        return total;
    waitFor([&] {
        const Motion motion = read();
        total.x += motion.x;
        total.y += motion.y;
        if (motion.x != 0 || motion.y != 0)
            lastMotion = GetTickCount();
        return GetTickCount() - lastMotion >= stillMs;
    });
    return total;
}

// A visible top-level window that has the focus, as an emulator's main window.
class ForegroundWindow {
public:
    ForegroundWindow()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ClassName;
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, ClassName, "padOstrakin check", WS_OVERLAPPEDWINDOW, 100, 100, 320, 240, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
        if (window == nullptr)
            return;
        ShowWindow(window, SW_SHOW);
        takeFocus();
    }
    ~ForegroundWindow()
    {
        if (window != nullptr)
            DestroyWindow(window);
        UnregisterClassA(ClassName, GetModuleHandleA(nullptr));
    }
    ForegroundWindow(const ForegroundWindow&) = delete;
    ForegroundWindow& operator=(const ForegroundWindow&) = delete;

    HWND handle() const { return window; }
    bool hasFocus() const { return window != nullptr && GetForegroundWindow() == window && GetFocus() == window; }
    bool takeFocus()
    {
        SetForegroundWindow(window);
        return waitFor([this] { return hasFocus(); });
    }

private:
    static constexpr const char* ClassName = "padOstrakinCheck";
    HWND window = nullptr;
};

// The one window of a test program, made when first asked for: every suite
// shares it, so that the focus moves only once.
inline ForegroundWindow& sharedWindow()
{
    static ForegroundWindow window;
    return window;
}

// Starts a program; with `output`, its standard output and error go there.
inline bool launch(const std::string& commandLine, PROCESS_INFORMATION& process, HANDLE output = nullptr)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (output != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    process = PROCESS_INFORMATION{};
    std::string line = commandLine;
    return CreateProcessA(nullptr, &line[0], nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &startup,
                          &process);
}

// Waits for a started program's end; true when it exits with 0 within the
// time-out, after which it is ended.
inline bool finish(PROCESS_INFORMATION& process, DWORD timeoutMs)
{
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

// Runs a Windows program to its end; true when it exits with 0 within the time-out.
inline bool runProgram(const std::string& commandLine, DWORD timeoutMs = InputTimeoutMs)
{
    PROCESS_INFORMATION process;
    return launch(commandLine, process) && finish(process, timeoutMs);
}

// The same, with what the program wrote to its standard output and error
// gathered in `output` through a file of its own, its lines ending in "\n".
inline bool runProgram(const std::string& commandLine, std::string& output, DWORD timeoutMs)
{
    char directory[MAX_PATH] = "";
    char path[MAX_PATH] = "";
    if (GetTempPathA(sizeof directory, directory) == 0 || GetTempFileNameA(directory, "out", 0, path) == 0)
        return false;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    PROCESS_INFORMATION process;
    const bool succeeded = launch(commandLine, process, file) && finish(process, timeoutMs);
    output.clear();
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        output.append(buffer, read);
    CloseHandle(file);
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    return succeeded;
}

// Starts a program of the Unix side. Wine hands out no process handle for
// it, so nothing tells when it is done: callers wait for its effect.
inline bool startUnixProgram(const std::string& commandLine)
{
    PROCESS_INFORMATION process;
    if (!launch(commandLine, process))
        return false;
    if (process.hThread != nullptr)
        CloseHandle(process.hThread);
    if (process.hProcess != nullptr)
        CloseHandle(process.hProcess);
    return true;
}

// xdotool on the session's display, e.g. xdotool("mousemove_relative -- -15 7").
inline bool xdotool(const std::string& arguments) { return startUnixProgram("Z:\\usr\\bin\\xdotool " + arguments); }

inline bool isKeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// A key held down on the X display for as long as this object lives, so that
// a check that fails half-way leaves no key pressed for the next one. Both
// changes are waited for until Windows' own key state shows them.
class HeldKey {
public:
    HeldKey(const char* keysym, int virtualKey)
        : keysym(keysym), virtualKey(virtualKey), sent(xdotool(std::string("keydown ") + keysym))
    {
        pressed = sent && waitFor([virtualKey] { return isKeyDown(virtualKey); });
    }
    ~HeldKey() { release(); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    bool isPressed() const { return pressed; }
    bool release()
    {
        if (!sent)
            return true;
        sent = false;
        pressed = false;
        const int key = virtualKey;
        return xdotool(std::string("keyup ") + keysym) && waitFor([key] { return !isKeyDown(key); });
    }

private:
    const char* keysym;
    int virtualKey;
    bool sent;
    bool pressed;
};

}  // namespace wine
