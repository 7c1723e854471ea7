// Linked into the Linux plugin: loading the library installs the desktop
// behind the DirectInput model and runs the entry point's attach step;
// unloading it, or the process's end, the detach step, as Windows does for a
// DLL.
#include "host.h"
#include "settings.h"

#include "win32/loader.h"

namespace {

// The module's handle is only passed back to the platform, which needs no
// more than a value that is not null.
char moduleTag;
HINSTANCE const pluginModule = reinterpret_cast<HINSTANCE>(&moduleTag);

__attribute__((constructor)) void attachPlugin()
{
    linuxhost::host();
    loader::attachLibrary(pluginModule);
}

// A host that unloads its plugins after each game must get its X connection,
// controllers and ports back. At the process's end the system takes them
// back, and the X connection may be the broken one whose error ends the
// process: touching it again would end it once more. Unloaded from inside a
// call (a signal handler's), the plugin's threads end, since its code goes
// away, and everything else stays for the call.
__attribute__((destructor)) void detachPlugin()
{
    switch (loader::detachLibrary()) {
    case loader::Detached::Released:
        linuxhost::releaseHost();
        linuxhost::releaseSettingsStore();
        break;
    case loader::Detached::KeptForACall:
        linuxhost::host().stopThreads();
        break;
    case loader::Detached::ProcessEnded:
        break;
    }
}

}  // namespace
