// Linked into the Linux plugin: loading the library installs the desktop
// behind the DirectInput model and runs the entry point's attach step;
// unloading it the detach step, as Windows does for a DLL.
#include "host.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {

// The module's handle is only passed back to the platform, which needs no
// more than a value that is not null.
char moduleTag;
HINSTANCE const pluginModule = reinterpret_cast<HINSTANCE>(&moduleTag);

__attribute__((constructor)) void attachPlugin()
{
    linuxhost::host();
    DllMain(pluginModule, DLL_PROCESS_ATTACH, nullptr);
}

// A host that unloads its plugins after each game must get its X connection,
// controllers and ports back.
__attribute__((destructor)) void detachPlugin()
{
    DllMain(pluginModule, DLL_PROCESS_DETACH, nullptr);
    linuxhost::host().release();
}

}  // namespace
