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
// Called from the library's destructor: runs the detach step of an
// unloading and answers whether the library let go of what it holds. False
// when the process's end has come first, or when the entry point answered
// FALSE, having left everything as it is: what the platform holds must then
// stay as it is too.
bool detachLibrary();

}  // namespace loader
