// The session that padhost plays unless told otherwise: the texts of
// default.reg and default.script, built into the program.
#pragma once

namespace padhost {

extern const char DefaultSettings[];
extern const char DefaultScript[];

constexpr char DefaultSettingsName[] = "default.reg";
constexpr char DefaultScriptName[] = "default.script";

}  // namespace padhost
