#include "win32/loader.h"

#include <cstdlib>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace loader {

namespace {

// Any value that is not null.
LPVOID const ProcessEnding = reinterpret_cast<LPVOID>(1);

HINSTANCE attached = nullptr;

bool detach(LPVOID reserved)
{
    if (attached == nullptr)
        return false;
    const HINSTANCE module = attached;
    attached = nullptr;
    DllMain(module, DLL_PROCESS_DETACH, reserved);
    return true;
}

void endProcess() { detach(ProcessEnding); }

}  // namespace

// exit() calls what was registered with atexit() first and only then the
// destructors of the libraries; dlclose() calls the library's destructors
// first and only then what the library registered with atexit() (glibc
// calls such functions when the library that registered them is unloaded).
// So whichever comes first tells which it is.
void attachLibrary(HINSTANCE module)
{
    attached = module;
    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
    std::atexit(endProcess);
}

bool detachLibrary() { return detach(nullptr); }

}  // namespace loader
