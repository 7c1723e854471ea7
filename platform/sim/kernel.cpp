#include "sim/kernel.h"

#include "sim/machine.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

HINSTANCE Kernel::loadModule(const std::string& name, const model::ResourceTable& resources)
{
    auto module = std::make_unique<Module>();
    module->name = name;
    module->resources = resources;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(module.get());
    modules.emplace(instance, std::move(module));
    return instance;
}


void Kernel::unloadModule(HINSTANCE instance) { modules.erase(instance); }

const Module* Kernel::module(HINSTANCE instance) const
{
    auto found = modules.find(instance);
    return found == modules.end() ? nullptr : found->second.get();
}

void Kernel::installLibrary(const std::string& name, std::map<std::string, FARPROC> exports)
{
    removeLibrary(name);
    auto library = std::make_unique<SystemLibrary>();
    library->name = name;
    library->exports = std::move(exports);
    libraries.push_back(std::move(library));
}

// The record stays while loads hold it, but no new load finds it.
void Kernel::removeLibrary(const std::string& name)
{
    for (auto& library : libraries) {
        if (sameName(library->name, name.c_str()))
            library->name.clear();
    }
}

unsigned Kernel::libraryReferences(const std::string& name) const
{
    unsigned references = 0;
    for (const auto& library : libraries) {
        if (sameName(library->name, name.c_str()))
            references += library->references;
    }
    return references;
}

bool Kernel::libraryPinned(const std::string& name) const
{
    return std::any_of(libraries.begin(), libraries.end(), [&name](const auto& library) {
        return sameName(library->name, name.c_str()) && library->pinned;
    });
}

SystemLibrary* Kernel::systemLibrary(HMODULE handle) const
{
    for (const auto& library : libraries) {
        if (reinterpret_cast<HMODULE>(library.get()) == handle && (library->references > 0 || library->pinned))
            return library.get();
    }
    return nullptr;
}

HMODULE Kernel::loadLibrary(LPCSTR name)
{
    if (name == nullptr) {
        lastError = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    requests.push_back(name);
    for (const auto& library : libraries) {
        if (!library->name.empty() && sameName(library->name, name)) {
            ++library->references;
            return reinterpret_cast<HMODULE>(library.get());
        }
    }
    lastError = ERROR_MOD_NOT_FOUND;
    return nullptr;
}

FARPROC Kernel::procAddress(HMODULE handle, LPCSTR name)
{
    const SystemLibrary* library = systemLibrary(handle);
    if (library == nullptr) {
        lastError = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    const auto found = name != nullptr ? library->exports.find(name) : library->exports.end();
    if (found == library->exports.end()) {
        lastError = ERROR_PROC_NOT_FOUND;
        return nullptr;
    }
    return found->second;
}

bool Kernel::freeLibrary(HMODULE handle)
{
    SystemLibrary* library = systemLibrary(handle);
    if (library == nullptr) {
        lastError = ERROR_INVALID_HANDLE;
        return false;
    }
    if (library->references > 0)
        --library->references;
    return true;
}

// A library already loaded, by name; without the pin flag the handle is one
// more load of it.
bool Kernel::moduleHandle(DWORD flags, LPCSTR name, HMODULE* module)
{
    if (module == nullptr) {
        lastError = ERROR_INVALID_PARAMETER;
        return false;
    }
    *module = nullptr;
    for (const auto& library : libraries) {
        if (name == nullptr || library->name.empty() || !sameName(library->name, name))
            continue;
        if (library->references == 0 && !library->pinned)
            break;
        if ((flags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0)
            library->pinned = true;
        else
            ++library->references;
        *module = reinterpret_cast<HMODULE>(library.get());
        return true;
    }
    lastError = ERROR_MOD_NOT_FOUND;
    return false;
}

// Files, handles, the console and the system's libraries belong to one test;
// loaded modules live as long as their library.
void Kernel::reset()
{
    setDefaultVersion();
    versionFails = false;
    files.clear();
    handles.clear();
    console = false;
    consoleOutput.clear();
    debugLog.clear();
    timeBegins = 0;
    timeEnds = 0;
    lastError = ERROR_SUCCESS;
    libraries.clear();
    requests.clear();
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

void WINAPI OutputDebugStringA(LPCSTR text)
{
    if (text != nullptr)
        kernel().outputDebugString(text);
}

HMODULE WINAPI LoadLibraryA(LPCSTR name) { return kernel().loadLibrary(name); }

FARPROC WINAPI GetProcAddress(HMODULE library, LPCSTR name) { return kernel().procAddress(library, name); }

BOOL WINAPI FreeLibrary(HMODULE library) { return kernel().freeLibrary(library) ? TRUE : FALSE; }

BOOL WINAPI GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module)
{
    return kernel().moduleHandle(flags, name, module) ? TRUE : FALSE;
}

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

}
