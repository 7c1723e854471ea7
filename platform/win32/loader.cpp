#include "win32/loader.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// How the C++ runtime registers the destructors of a library's static
// objects: for exit(), and for the unloading of the library named by the
// handle.
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* library);
extern "C" void* __dso_handle;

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
    return DllMain(module, DLL_PROCESS_DETACH, reserved) != FALSE;
}

void endProcess(void*) { detach(ProcessEnding); }

}  // namespace

// The end of the process is registered as the library's static destructors
// are. exit() calls what is registered so first, and the library's own
// destructors after it; dlclose() calls the library's destructors first, and
// what is registered for the library after them. So whichever of the two
// comes first tells which it is.
void attachLibrary(HINSTANCE module)
{
    attached = module;
    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
    __cxa_atexit(endProcess, nullptr, &__dso_handle);
}

Detached detachLibrary()
{
    if (attached == nullptr)
        return Detached::ProcessEnded;
    return detach(nullptr) ? Detached::Released : Detached::KeptForACall;
}

}  // namespace loader
