// Windows and dialogs in the emulator's process. A host may run a toolkit of
// its own, and two toolkits in one process crash, so the plugin shows its
// dialogs in a program of its own, padOstrakin-config, installed beside the
// library: a dialog runs that program and waits for it, and its exit status
// is the dialog's result. No other window exists here, so the control calls
// find nothing; a message box has no window to show in and goes to stderr.
#include "platform.h"
#include "resources/resource.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char ProgramName[] = "padOstrakin-config";

// The program beside the library this code was loaded from.
std::string programPath()
{
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(&programPath), &library) == 0 || library.dli_fname == nullptr)
        return ProgramName;
    const std::string path = library.dli_fname;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? ProgramName : path.substr(0, slash + 1) + ProgramName;
}

// The program's exit status: 0 once the dialog has closed, anything else
// when it could not be shown (the program says why on stderr).
INT_PTR runProgram(const char* option)
{
    const std::string path = programPath();
    if (access(path.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "padOstrakin: cannot show the dialog: %s: %s\n", path.c_str(), std::strerror(errno));
        return -1;
    }
    char* arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(option), nullptr};
    pid_t child = 0;
    const int failed = posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ);
    if (failed != 0) {
        std::fprintf(stderr, "padOstrakin: cannot start %s: %s\n", path.c_str(), std::strerror(failed));
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "padOstrakin: lost %s: %s\n", path.c_str(), std::strerror(errno));
            return -1;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return 0;
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "padOstrakin: %s ended by signal %d\n", path.c_str(), WTERMSIG(status));
    return -1;
}

}  // namespace

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND, DLGPROC, LPARAM)
{
    if (!IS_INTRESOURCE(templateName))
        return -1;
    switch (LOWORD(templateName)) {
    case IDD_CONFIG:
        return runProgram(nullptr);
    case IDD_ABOUT:
        return runProgram("--about");
    default:
        return -1;
    }
}

BOOL WINAPI EndDialog(HWND, INT_PTR) { return FALSE; }
HWND WINAPI GetDlgItem(HWND, int) { return nullptr; }
UINT WINAPI GetDlgItemTextA(HWND, int, LPSTR text, int size)
{
    if (text != nullptr && size > 0)
        text[0] = '\0';
    return 0;
}
BOOL WINAPI SetDlgItemTextA(HWND, int, LPCSTR) { return FALSE; }
LRESULT WINAPI SendDlgItemMessageA(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
LRESULT WINAPI SendMessageA(HWND, UINT, WPARAM, LPARAM) { return 0; }
UINT WINAPI GetDlgItemInt(HWND, int, BOOL* translated, BOOL)
{
    if (translated != nullptr)
        *translated = FALSE;
    return 0;
}
BOOL WINAPI SetDlgItemInt(HWND, int, UINT, BOOL) { return FALSE; }
BOOL WINAPI EnableWindow(HWND, BOOL) { return FALSE; }
BOOL WINAPI InvalidateRect(HWND, const RECT*, BOOL) { return FALSE; }
BOOL WINAPI GetWindowRect(HWND, LPRECT) { return FALSE; }
BOOL WINAPI SetWindowPos(HWND, HWND, int, int, int, int, UINT) { return FALSE; }
int WINAPI GetWindowTextA(HWND, LPSTR text, int size)
{
    if (text != nullptr && size > 0)
        text[0] = '\0';
    return 0;
}
BOOL WINAPI SetWindowTextA(HWND, LPCSTR) { return FALSE; }
UINT_PTR WINAPI SetTimer(HWND, UINT_PTR, UINT, TIMERPROC) { return 0; }
BOOL WINAPI KillTimer(HWND, UINT_PTR) { return FALSE; }

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "padOstrakin", text != nullptr ? text : "");
    return IDOK;
}

HWND WINAPI GetActiveWindow(void) { return nullptr; }
HWND WINAPI GetForegroundWindow(void) { return nullptr; }
}
