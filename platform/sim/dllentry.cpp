// Linked into the plugin's shared library: loading and unloading it run the
// entry point's attach and detach steps, as Windows does for a DLL.
#include "sim/machine.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {

HINSTANCE pluginModule = nullptr;

__attribute__((constructor)) void attachPlugin()
{
    pluginModule = sim::machine().kernel.loadModule("padOstrakin", model::pluginResources);
    DllMain(pluginModule, DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void detachPlugin()
{
    DllMain(pluginModule, DLL_PROCESS_DETACH, nullptr);
    sim::machine().kernel.unloadModule(pluginModule);
}

}  // namespace
