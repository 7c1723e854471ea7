// The library entry point: the manager and the log live from process attach
// to the detach step of an unloading.
#include "Debug.h"
#include "HostCalls.h"
#include "OstrakinManager.h"
#include "Plugin.h"

#ifdef _WIN32
// The C++ runtime linked into the DLL keeps a pool for the exceptions thrown
// while memory runs out (18.5 kB) until this call, which only that runtime's
// users such as valgrind make; each load of the DLL makes a pool of its own.
namespace __gnu_cxx {
void __freeres();
}
#endif

namespace {

void closeLog()
{
#ifdef PADOSTRAKIN_DIAGNOSTICS
    if (debugLog != nullptr)
        debugLog->closeFile();
#endif
}

void unload()
{
    delete ostrakinManager;
    ostrakinManager = nullptr;
    closeLog();
    delete debugLog;
    debugLog = nullptr;
#ifdef _WIN32
    __gnu_cxx::__freeres();
#endif
}

// When the process ends, Windows has ended the other threads already,
// perhaps inside a read or a control call, and on Linux exit() may come from
// inside a read on this very thread (Xlib's, when the X server goes away)
// while other threads still run. A host may also unload the library from
// inside one of its calls (a signal handler that interrupted a read, before
// it exits), or while another thread is inside one. Releasing would then
// wait for those calls, or for threads that
// are gone (DirectInput's own), and free what the calls still use; the
// system takes everything back anyway. So everything stays as it is, and
// later control calls are refused.
void leaveAsItIs()
{
    hostCalls.endProcess();
    closeLog();
}

}  // namespace

// At a detach the result tells whether the library let go of what it holds:
// FALSE when it left everything as it is. Windows does not look at it; the
// loader on other platforms keeps the platform's resources too then.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        pluginInstance = instance;
        hostCalls.attach();
        ostrakinManager = new OstrakinManager(instance);
        debugLog = new Debug(3);
#ifdef PADOSTRAKIN_DIAGNOSTICS
        debugLog->openFile();
#endif
        PAD_DIAG("DllMain() DLL_PROCESS_ATTACH\n");
        break;
    case DLL_PROCESS_DETACH:
        PAD_DIAG("DllMain() DLL_PROCESS_DETACH\n");
        // A null reserved argument: the library is unloaded and the process
        // goes on, unless a thread is inside one of the library's calls.
        if (reserved == nullptr && !HostCalls::Call::underWay()) {
            unload();
            break;
        }
        leaveAsItIs();
        return FALSE;
    default:
        break;
    }
    return TRUE;
}
