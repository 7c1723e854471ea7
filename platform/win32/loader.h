// What the Windows loader does for a library's entry point, done for the
// plugin's code on Linux and on the simulated PC: the attach step when the
// library is loaded, and the detach step both when it is unloaded (dlclose)
// and when the process ends (exit), told apart as Windows tells them apart,
// by a null reserved argument for an unloading and a non-null one for the
// process's end.
#pragma once

#include "win32/win32.h"

namespace loader {

// Called from the library's constructor.
void attachLibrary(HINSTANCE module);
// What the detach step of an unloading left.
enum class Detached {
    Released,      // the library let go of what it holds: so may the platform
    KeptForACall,  // unloaded from inside one of its calls, which goes on using what it holds
    ProcessEnded,  // the process's end came first: everything stays
};

// Called from the library's destructor: runs the detach step of an
// unloading. Unless it says Released, what the platform holds must stay as
// it is; only threads that run the library's code must end, since the code
// goes away with the unloading.
Detached detachLibrary();

}  // namespace loader
