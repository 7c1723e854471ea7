// The library entry point: the manager and the log live from process attach
// to the detach of an unloading.
#include "ControlCalls.h"
#include "Debug.h"
#include "OstrakinManager.h"
#include "Plugin.h"

namespace {

void unload()
{
    delete ostrakinManager;
    ostrakinManager = nullptr;
#ifdef PADOSTRAKIN_DIAGNOSTICS
    if (debugLog != nullptr)
        debugLog->closeFile();
#endif
    delete debugLog;
    debugLog = nullptr;
}

// The process is ending. Windows has ended the other threads already,
// perhaps inside a read or a control call, and on Linux exit() may have come
// from inside a read on this very thread (Xlib's, when the X server goes
// away), while other threads still run. Releasing would wait for those
// calls, or for threads that are gone (DirectInput's own), and touch what
// the running ones use; the system takes everything back anyway. So
// everything stays as it is, and later control calls are refused.
void endProcess()
{
    controlCalls.endProcess();
#ifdef PADOSTRAKIN_DIAGNOSTICS
    if (debugLog != nullptr)
        debugLog->closeFile();
#endif
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        pluginInstance = instance;
        controlCalls.attach();
        ostrakinManager = new OstrakinManager(instance);
        debugLog = new Debug(3);
#ifdef PADOSTRAKIN_DIAGNOSTICS
        debugLog->openFile();
#endif
        PAD_DIAG("DllMain() DLL_PROCESS_ATTACH\n");
        break;
    case DLL_PROCESS_DETACH:
        PAD_DIAG("DllMain() DLL_PROCESS_DETACH\n");
        // A null reserved argument: the library is unloaded, the process goes on.
        if (reserved == nullptr)
            unload();
        else
            endProcess();
        break;
    default:
        break;
    }
    return TRUE;
}
