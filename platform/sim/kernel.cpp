#include "sim/kernel.h"

#include "sim/machine.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace sim {

namespace {

const HANDLE ConsoleOutput = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x10));
const HANDLE ConsoleError = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x14));
const char PortDriverName[] = "\\\\.\\giveio";

bool sameName(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

Kernel::Kernel() { setDefaultVersion(); }

Kernel::~Kernel() = default;

void Kernel::setDefaultVersion()
{
    version = OSVERSIONINFOA{};
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    version.dwMajorVersion = 5;
    version.dwMinorVersion = 1;
    version.dwBuildNumber = 2600;
    version.dwPlatformId = VER_PLATFORM_WIN32_NT;
}

bool Kernel::fileExists(const std::string& name) const { return files.count(name) != 0; }

std::string Kernel::fileText(const std::string& name) const
{
    auto file = files.find(name);
    return file == files.end() ? std::string() : file->second;
}

HINSTANCE Kernel::loadModule(const std::string& name, const ResourceTable& resources)
{
    auto module = std::make_unique<Module>();
    module->name = name;
    module->resources = resources;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(module.get());
    modules.emplace(instance, std::move(module));
    return instance;
}

const DialogTemplate* ResourceTable::dialog(int id) const
{
    for (size_t i = 0; i < dialogCount; ++i) {
        if (dialogs[i].id == id)
            return &dialogs[i];
    }
    return nullptr;
}

void Kernel::unloadModule(HINSTANCE instance) { modules.erase(instance); }

const Module* Kernel::module(HINSTANCE instance) const
{
    auto found = modules.find(instance);
    return found == modules.end() ? nullptr : found->second.get();
}

// Files, handles and the console belong to one test; loaded modules live as
// long as their library.
void Kernel::reset()
{
    setDefaultVersion();
    versionFails = false;
    files.clear();
    handles.clear();
    console = false;
    consoleOutput.clear();
    timeBegins = 0;
    timeEnds = 0;
    lastError = ERROR_SUCCESS;
}

HANDLE Kernel::createFile(LPCSTR name, DWORD access, DWORD disposition)
{
    if (name == nullptr) {
        lastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    Handle handle{Object::File, name};
    if (sameName(handle.name, PortDriverName)) {
        if (!machine().ports.driverInstalled || disposition != OPEN_EXISTING) {
            lastError = ERROR_FILE_NOT_FOUND;
            return INVALID_HANDLE_VALUE;
        }
        handle.object = Object::Device;
        // The driver opens the I/O permission map to the process that opens
        // it; the permission stays after the handle is closed.
        machine().ports.accessGranted = true;
    } else {
        const bool exists = fileExists(name);
        if ((disposition == OPEN_EXISTING && !exists) || (disposition == CREATE_NEW && exists)) {
            lastError = exists ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
            return INVALID_HANDLE_VALUE;
        }
        if (disposition == CREATE_ALWAYS || !exists)
            files[name].clear();
        if ((access & (GENERIC_READ | GENERIC_WRITE)) == 0) {
            lastError = ERROR_ACCESS_DENIED;
            return INVALID_HANDLE_VALUE;
        }
    }
    HANDLE value = reinterpret_cast<HANDLE>(nextHandle);
    nextHandle += 4;
    handles.emplace(value, std::move(handle));
    lastError = ERROR_SUCCESS;
    return value;
}

bool Kernel::closeHandle(HANDLE handle)
{
    if (handles.erase(handle) == 0) {
        lastError = ERROR_INVALID_HANDLE;
        return false;
    }
    return true;
}

bool Kernel::writeFile(HANDLE handle, const void* data, DWORD size, LPDWORD written)
{
    if (written != nullptr)
        *written = 0;
    std::string* sink = nullptr;
    if (console && (handle == ConsoleOutput || handle == ConsoleError)) {
        sink = &consoleOutput;
    } else {
        auto open = handles.find(handle);
        if (open != handles.end() && open->second.object == Object::File)
            sink = &files[open->second.name];
    }
    if (sink == nullptr) {
        lastError = ERROR_INVALID_HANDLE;
        return false;
    }
    sink->append(static_cast<const char*>(data), size);
    if (written != nullptr)
        *written = size;
    return true;
}

bool Kernel::allocConsole()
{
    if (console)
        return false;
    console = true;
    return true;
}

bool Kernel::freeConsole()
{
    if (!console)
        return false;
    console = false;
    return true;
}

HANDLE Kernel::stdHandle(DWORD which) const
{
    if (!console)
        return nullptr;
    if (which == STD_OUTPUT_HANDLE)
        return ConsoleOutput;
    if (which == STD_ERROR_HANDLE)
        return ConsoleError;
    return INVALID_HANDLE_VALUE;
}

}  // namespace sim

namespace {

sim::Kernel& kernel() { return sim::machine().kernel; }

// The subset of wsprintfA's format that Win32 code relies on: flags '-' and
// '0', a width, the size prefixes 'l' and 'h' (all integers are 32-bit), and
// the conversions d, i, u, x, X, c, s and %. Output stops at 1024 characters.
int formatWin32(char* out, const char* format, va_list args)
{
    constexpr size_t Limit = 1024;
    std::string text;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        ++p;
        bool left = false;
        bool zero = false;
        for (; *p == '-' || *p == '0'; ++p) {
            left = left || *p == '-';
            zero = zero || *p == '0';
        }
        size_t width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width * 10 + static_cast<size_t>(*p - '0');
        while (*p == 'l' || *p == 'h')
            ++p;
        std::string field;
        char buffer[16];
        switch (*p) {
        case 'd':
        case 'i':
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int32_t>(va_arg(args, int)));
            field = buffer;
            break;
        case 'u':
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<uint32_t>(va_arg(args, unsigned)));
            field = buffer;
            break;
        case 'x':
        case 'X':
            std::snprintf(buffer, sizeof buffer, *p == 'x' ? "%x" : "%X", static_cast<uint32_t>(va_arg(args, unsigned)));
            field = buffer;
            break;
        case 'c':
            field = static_cast<char>(va_arg(args, int));
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            field = s != nullptr ? s : "(null)";
            break;
        }
        case '\0':
            --p;
            break;
        default:
            field = *p;
            break;
        }
        if (field.size() < width) {
            const size_t pad = width - field.size();
            if (left)
                field.append(pad, ' ');
            else if (zero && *p != 's' && *p != 'c')
                field.insert(field[0] == '-' ? 1 : 0, pad, '0');
            else
                field.insert(0, pad, ' ');
        }
        text += field;
    }
    if (text.size() > Limit - 1)
        text.resize(Limit - 1);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// A critical section is recursive: the thread that holds it may enter again.
std::recursive_mutex& criticalSection(LPCRITICAL_SECTION section)
{
    static_assert(sizeof(std::recursive_mutex) <= sizeof section->lock, "the lock fits the section");
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->lock));
}

}  // namespace

extern "C" {

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info)
{
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) || kernel().versionFails)
        return FALSE;
    *info = kernel().version;
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return TRUE;
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) { new (section->lock) std::recursive_mutex; }

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) { criticalSection(section).~recursive_mutex(); }

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) { criticalSection(section).lock(); }

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) { criticalSection(section).unlock(); }

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
    return kernel().createFile(name, access, disposition);
}

BOOL WINAPI CloseHandle(HANDLE handle) { return kernel().closeHandle(handle) ? TRUE : FALSE; }

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    return kernel().writeFile(handle, data, size, written) ? TRUE : FALSE;
}

BOOL WINAPI AllocConsole(void) { return kernel().allocConsole() ? TRUE : FALSE; }

BOOL WINAPI FreeConsole(void) { return kernel().freeConsole() ? TRUE : FALSE; }

HANDLE WINAPI GetStdHandle(DWORD which) { return kernel().stdHandle(which); }

DWORD WINAPI GetLastError(void) { return kernel().lastError; }

int WINAPI lstrlenA(LPCSTR s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) { return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : ""); }

LPSTR WINAPI lstrcpyA(LPSTR to, LPCSTR from) { return std::strcpy(to, from); }

MMRESULT WINAPI timeBeginPeriod(UINT period)
{
    if (period == 0)
        return TIMERR_NOCANDO;
    kernel().beginPeriod();
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeEndPeriod(UINT period)
{
    if (period == 0)
        return TIMERR_NOCANDO;
    kernel().endPeriod();
    return TIMERR_NOERROR;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = formatWin32(buffer, format, args);
    va_end(args);
    return length;
}

}
