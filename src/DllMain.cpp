// The library entry point: the manager and the log live from process attach
// to process detach.
#include "Debug.h"
#include "OstrakinManager.h"
#include "Plugin.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        pluginInstance = instance;
        ostrakinManager = new OstrakinManager(instance);
        debugLog = new Debug(3);
#ifdef PADOSTRAKIN_DIAGNOSTICS
        debugLog->openFile();
#endif
        PAD_DIAG("DllMain() DLL_PROCESS_ATTACH\n");
        break;
    case DLL_PROCESS_DETACH:
        PAD_DIAG("DllMain() DLL_PROCESS_DETACH\n");
        delete ostrakinManager;
        ostrakinManager = nullptr;
#ifdef PADOSTRAKIN_DIAGNOSTICS
        if (debugLog != nullptr)
            debugLog->closeFile();
#endif
        delete debugLog;
        debugLog = nullptr;
        break;
    default:
        break;
    }
    return TRUE;
}
