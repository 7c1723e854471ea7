// Windows and dialogs in the emulator's process. A host may run a toolkit of
// its own, and two toolkits in one process crash, so the plugin shows its
// dialogs in a program of its own, cfgpadOstrakin, installed beside the
// library: a dialog runs that program and waits for its answer, which is the
// dialog's result. No other window exists here, so the control calls find
// nothing; a message box goes to stderr and into a window drawn with Xlib
// alone.
#include "messagewindow.h"
#include "platform.h"
#include "resources/resource.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char ProgramName[] = "cfgpadOstrakin";
// Where the program is to write its answer: the descriptor after the
// standard streams.
const char AnswerOption[] = "--answer-fd";
constexpr int AnswerFd = 3;

// The program beside the file of the library this code was loaded from. An
// emulator may load the library through a link: Debian's pcsxr links its
// system plugins into each user's plugin folder.
std::string programPath()
{
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(&programPath), &library) == 0 || library.dli_fname == nullptr)
        return ProgramName;
    char* real = realpath(library.dli_fname, nullptr);
    const std::string path = real != nullptr ? real : library.dli_fname;
    std::free(real);
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? ProgramName : path.substr(0, slash + 1) + ProgramName;
}

// What keeps the dialog from being seen, where the user is.
INT_PTR tellUser(const std::string& problem)
{
    MessageBoxA(nullptr, problem.c_str(), "padOstrakin", MB_OK | MB_ICONERROR);
    return -1;
}

// One byte from the pipe, or false at its end.
bool readAnswer(int pipe, unsigned char& answer)
{
    for (;;) {
        const ssize_t n = read(pipe, &answer, 1);
        if (n >= 0 || errno != EINTR)
            return n == 1;
    }
}

// Collects the program's exit status where the host leaves it to us; a host
// that ignores SIGCHLD, or reaps its children itself, leaves none.
void reap(pid_t child, const std::string& path, bool answered)
{
    int status = 0;
    pid_t reaped = 0;
    do
        reaped = waitpid(child, &status, 0);
    while (reaped < 0 && errno == EINTR);
    if (!answered && reaped == child && WIFSIGNALED(status))
        tellUser(path + " ended by signal " + std::to_string(WTERMSIG(status)));
}

// Starts the program with nothing of the host's open in it but the standard
// streams and the pipe's end `answerEnd` (as descriptor AnswerFd), SIGCHLD
// at its default and no signal blocked, whatever the host and its thread
// have; 0, or the error.
int spawnProgram(const std::string& path, const char* option, int answerEnd, pid_t& child)
{
    std::string answerFd = std::to_string(AnswerFd);
    std::vector<char*> arguments = {const_cast<char*>(path.c_str()), const_cast<char*>(AnswerOption), &answerFd[0]};
    if (option != nullptr)
        arguments.push_back(const_cast<char*>(option));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, answerEnd, AnswerFd);  // kept open across the exec
    posix_spawn_file_actions_addclosefrom_np(&actions, AnswerFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int failed = posix_spawn(&child, path.c_str(), &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed;
}

INT_PTR cannotStart(const std::string& path, int error)
{
    return tellUser("cannot start " + path + ": " + std::strerror(error));
}

// The program writes its exit status, one byte, to a pipe before it exits:
// 0 once the dialog has closed, anything else when it could not be shown
// (it says why on stderr). The pipe answers whatever the host does with
// SIGCHLD.
INT_PTR runProgram(const char* option)
{
    const std::string path = programPath();
    if (access(path.c_str(), X_OK) != 0)
        return tellUser("cannot show the dialog: " + path + ": " + std::strerror(errno));
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return cannotStart(path, errno);
    pid_t child = 0;
    const int failed = spawnProgram(path, option, answer[1], child);
    close(answer[1]);
    if (failed != 0) {
        close(answer[0]);
        return cannotStart(path, failed);
    }
    unsigned char status = 0xFF;
    const bool answered = readAnswer(answer[0], status);
    close(answer[0]);
    reap(child, path, answered);
    return answered && status == 0 ? 0 : -1;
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
    const char* title = caption != nullptr ? caption : "padOstrakin";
    const char* message = text != nullptr ? text : "";
    std::fprintf(stderr, "%s: %s\n", title, message);
    linuxhost::showMessageWindow(title, message);
    return IDOK;
}

HWND WINAPI GetActiveWindow(void) { return nullptr; }
HWND WINAPI GetForegroundWindow(void) { return nullptr; }
HBRUSH WINAPI GetSysColorBrush(int) { return nullptr; }
int WINAPI FillRect(HDC, const RECT*, HBRUSH) { return 0; }
int WINAPI FrameRect(HDC, const RECT*, HBRUSH) { return 0; }
}
