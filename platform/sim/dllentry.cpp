// Linked into the plugin's shared library: loading and unloading it, or the
// process's end, run the entry point's attach and detach steps, as Windows
// does for a DLL.
#include "sim/machine.h"
#include "win32/loader.h"

namespace {

HINSTANCE pluginModule = nullptr;

__attribute__((constructor)) void attachPlugin()
{
    pluginModule = sim::machine().kernel.loadModule("padOstrakin", model::pluginResources);
    loader::attachLibrary(pluginModule);
}

__attribute__((destructor)) void detachPlugin()
{
    if (loader::detachLibrary() == loader::Detached::Released)
        sim::machine().kernel.unloadModule(pluginModule);
}

}  // namespace
