// The kernel calls on Linux: real files for the diagnostic log, the process's
// own standard output and error as its console and its debug log, the port
// driver, whose part the parallel-port devices play (parport.h), and no
// Windows libraries.
#include "parport.h"
#include "settings.h"

#include "platform.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

// A handle is a file descriptor plus one, so that no valid handle is null;
// the port driver has one of its own that no descriptor can take.
HANDLE const PortDriverHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }

int descriptorOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1); }

// Only opening the driver claims ports.
bool portDriverOpened = false;

// Besides the driver, the plugin opens only its diagnostic log, which it
// creates afresh for writing.
int openFlags(DWORD access, DWORD disposition)
{
    const int flags = (access & GENERIC_WRITE) != 0 ? O_WRONLY : O_RDONLY;
    return disposition == CREATE_ALWAYS ? flags | O_CREAT | O_TRUNC : flags;
}

}  // namespace

namespace linuxhost {

void closePortDriver()
{
    if (portDriverOpened)
        parallelPorts().close();
    portDriverOpened = false;
}

}  // namespace linuxhost

extern "C" {

// The plugin takes the NT road: port access comes from opening the driver.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info)
{
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    *info = OSVERSIONINFOA{};
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
    if (name == nullptr)
        return INVALID_HANDLE_VALUE;
    if (strcasecmp(name, "\\\\.\\giveio") == 0) {
        portDriverOpened = true;
        return linuxhost::parallelPorts().open() ? PortDriverHandle : INVALID_HANDLE_VALUE;
    }
    const int fd = ::open(name, openFlags(access, disposition) | O_CLOEXEC, 0644);
    return fd < 0 ? INVALID_HANDLE_VALUE : handleOf(fd);
}

// Closing the driver's handle keeps the access it gave, as giveio does.
BOOL WINAPI CloseHandle(HANDLE handle)
{
    if (handle == PortDriverHandle)
        return TRUE;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::close(descriptorOf(handle)) == 0;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || handle == PortDriverHandle)
        return FALSE;
    const ssize_t count = ::write(descriptorOf(handle), data, size);
    if (written != nullptr)
        *written = count > 0 ? static_cast<DWORD>(count) : 0;
    return count >= 0;
}

// The host's terminal is the console.
BOOL WINAPI AllocConsole(void) { return TRUE; }

BOOL WINAPI FreeConsole(void) { return TRUE; }

// One line on standard error for each string. HKEY_CURRENT_USER is the
// settings file here: a string that ends with a key of it, as the plugin's
// lines about a port's start do, is followed by the file's path.
void WINAPI OutputDebugStringA(LPCSTR text)
{
    if (text == nullptr)
        return;
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    std::string file;
    try {
        if (std::strstr(text, "HKEY_CURRENT_USER\\") != nullptr)
            file = " in " + linuxhost::settingsPath();
    } catch (const std::bad_alloc&) {
        // the line goes out without the path
    }
    std::fprintf(stderr, "padOstrakin: %.*s%s\n", static_cast<int>(length), text, file.c_str());
}

HANDLE WINAPI GetStdHandle(DWORD which)
{
    if (which == STD_OUTPUT_HANDLE)
        return handleOf(STDOUT_FILENO);
    if (which == STD_ERROR_HANDLE)
        return handleOf(STDERR_FILENO);
    return INVALID_HANDLE_VALUE;
}

// Linux has none of the Windows libraries the plugin looks for (XInput): SDL
// serves every game controller.
HMODULE WINAPI LoadLibraryA(LPCSTR) { return nullptr; }

FARPROC WINAPI GetProcAddress(HMODULE, LPCSTR) { return nullptr; }

BOOL WINAPI FreeLibrary(HMODULE) { return FALSE; }

BOOL WINAPI GetModuleHandleExA(DWORD, LPCSTR, HMODULE* module)
{
    if (module != nullptr)
        *module = nullptr;
    return FALSE;
}
}
