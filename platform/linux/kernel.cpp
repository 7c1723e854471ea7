// The kernel calls on Linux: real files for the diagnostic log, the process's
// own standard output and error as its console, and the port driver, whose
// part the parallel-port devices play (parport.h).
#include "parport.h"

#include "platform.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// A handle is a file descriptor plus one, so that no valid handle is null;
// the port driver has one of its own that no descriptor can take.
HANDLE const PortDriverHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }

int descriptorOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1); }

DWORD win32Error(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

int openFlags(DWORD access, DWORD disposition)
{
    int flags = (access & GENERIC_WRITE) != 0 ? ((access & GENERIC_READ) != 0 ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    default:
        return flags;
    }
}

}  // namespace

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
    if (name == nullptr) {
        lastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    if (strcasecmp(name, "\\\\.\\giveio") == 0) {
        if (!linuxhost::parallelPorts().open()) {
            lastError = ERROR_ACCESS_DENIED;
            return INVALID_HANDLE_VALUE;
        }
        return PortDriverHandle;
    }
    const int fd = ::open(name, openFlags(access, disposition) | O_CLOEXEC, 0644);
    if (fd < 0) {
        lastError = win32Error(errno);
        return INVALID_HANDLE_VALUE;
    }
    return handleOf(fd);
}

// Closing the driver's handle keeps the access it gave, as giveio does.
BOOL WINAPI CloseHandle(HANDLE handle)
{
    if (handle == PortDriverHandle)
        return TRUE;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::close(descriptorOf(handle)) != 0) {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || handle == PortDriverHandle) {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    const ssize_t count = ::write(descriptorOf(handle), data, size);
    if (written != nullptr)
        *written = count > 0 ? static_cast<DWORD>(count) : 0;
    if (count < 0) {
        lastError = win32Error(errno);
        return FALSE;
    }
    return TRUE;
}

// The host's terminal is the console.
BOOL WINAPI AllocConsole(void) { return TRUE; }

BOOL WINAPI FreeConsole(void) { return TRUE; }

HANDLE WINAPI GetStdHandle(DWORD which)
{
    if (which == STD_OUTPUT_HANDLE)
        return handleOf(STDOUT_FILENO);
    if (which == STD_ERROR_HANDLE)
        return handleOf(STDERR_FILENO);
    return INVALID_HANDLE_VALUE;
}

DWORD WINAPI GetLastError(void) { return lastError; }
}
