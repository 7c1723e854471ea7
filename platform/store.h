// What the plugin asks of its platform's settings store beyond the registry
// calls. On Windows the store is the registry itself, which adds nothing.
#pragma once

#ifdef _WIN32
inline const char* storeWriteOutProblem() { return ""; }
#else
// Why the last RegCloseKey that wrote could not write the settings out,
// naming where the store keeps them (the settings file on Linux); empty
// when it could, or when the store has nothing to say.
const char* storeWriteOutProblem();
#endif
