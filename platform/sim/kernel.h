// The simulated PC's operating system: version, files, console, loaded
// modules and the multimedia timer resolution.
#pragma once

#include "model/resources.h"
#include "win32/win32.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

struct Module;

// A library of the system that LoadLibraryA finds: the procedures it exports,
// by name, how many loads of it are not freed yet, and whether it is pinned
// (loaded until the process ends).
struct SystemLibrary {
    std::string name;
    std::map<std::string, FARPROC> exports;
    unsigned references = 0;
    bool pinned = false;
};

class Kernel {
public:
    Kernel();
    ~Kernel();

    // What GetVersionExA reports; `versionFails` makes the call fail.
    OSVERSIONINFOA version;
    bool versionFails = false;

    // Files written by the plugin, by name as it gave it.
    bool fileExists(const std::string& name) const;
    std::string fileText(const std::string& name) const;
    size_t openHandles() const { return handles.size(); }

    // The console: what was written to it, and whether one is allocated.
    bool consoleAllocated() const { return console; }
    const std::string& consoleText() const { return consoleOutput; }

    // The strings given to the system's debug log (OutputDebugStringA), in order.
    const std::vector<std::string>& debugStrings() const { return debugLog; }

    // timeBeginPeriod/timeEndPeriod calls, and periods still begun.
    unsigned timeBeginPeriodCalls() const { return timeBegins; }
    unsigned timeEndPeriodCalls() const { return timeEnds; }
    int timePeriodsHeld() const { return static_cast<int>(timeBegins) - static_cast<int>(timeEnds); }

    // A loaded library: its handle is what DllMain and DialogBoxParamA get.
    HINSTANCE loadModule(const std::string& name, const model::ResourceTable& resources = model::ResourceTable{});
    void unloadModule(HINSTANCE instance);
    const Module* module(HINSTANCE instance) const;

    // The system's libraries, found by name in any case. A library removed
    // while loaded stays loaded until freed.
    void installLibrary(const std::string& name, std::map<std::string, FARPROC> exports);
    void removeLibrary(const std::string& name);
    // Loads of the library not freed yet: 0 when it is not loaded.
    unsigned libraryReferences(const std::string& name) const;
    // Whether GetModuleHandleExA pinned the library.
    bool libraryPinned(const std::string& name) const;
    // The names LoadLibraryA was asked for, in order.
    const std::vector<std::string>& libraryRequests() const { return requests; }

    void reset();

    // --- called by the Win32 functions ---
    HMODULE loadLibrary(LPCSTR name);
    FARPROC procAddress(HMODULE library, LPCSTR name);
    bool freeLibrary(HMODULE library);
    bool moduleHandle(DWORD flags, LPCSTR name, HMODULE* module);
    HANDLE createFile(LPCSTR name, DWORD access, DWORD disposition);
    bool closeHandle(HANDLE handle);
    bool writeFile(HANDLE handle, const void* data, DWORD size, LPDWORD written);
    bool allocConsole();
    bool freeConsole();
    HANDLE stdHandle(DWORD which) const;
    void outputDebugString(const char* text) { debugLog.push_back(text); }
    void beginPeriod() { ++timeBegins; }
    void endPeriod() { ++timeEnds; }
    DWORD lastError = ERROR_SUCCESS;

private:
    enum class Object { File, Console, Device };
    struct Handle {
        Object object;
        std::string name;
    };

    void setDefaultVersion();

    std::map<std::string, std::string> files;
    std::map<HANDLE, Handle> handles;
    std::map<HINSTANCE, std::unique_ptr<Module>> modules;
    SystemLibrary* systemLibrary(HMODULE library) const;

    std::vector<std::unique_ptr<SystemLibrary>> libraries;
    std::vector<std::string> requests;
    uintptr_t nextHandle = 0x100;
    bool console = false;
    std::string consoleOutput;
    std::vector<std::string> debugLog;
    unsigned timeBegins = 0;
    unsigned timeEnds = 0;
};

struct Module {
    std::string name;
    model::ResourceTable resources;
};

}  // namespace sim
