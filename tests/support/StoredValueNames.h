// The names of the values every save writes, with their types, written out
// here from the stored format rather than taken from the plugin's code.
#pragma once

#include "platform.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// "Version", the axis records, two ports of parallel-port wiring and a
// multitap switch, and eight controllers (slot A's named "P1", slots B to D
// "P1B" to "P1D", then the same for "P2") of 72 values each: the kind, 29
// bindings of the normal set and 21 of the mouse's, the effects, and 20
// values of the tuning.
constexpr size_t StoredValueCount = 590;
constexpr size_t StoredDwordCount = 181;

// The tuning's values of each controller, all of them REG_DWORD.
inline const std::vector<std::string>& tuningValueNames()
{
    static const std::vector<std::string> names = {
        "StartMode",      "StickDPad",          "ModeHold",    "StickLDeadZone", "StickLAntiDeadZone",
        "StickLScale",    "StickLSquare",       "StickLInvertX", "StickLInvertY", "StickRDeadZone",
        "StickRAntiDeadZone", "StickRScale",    "StickRSquare", "StickRInvertX", "StickRInvertY",
        "TurboButtons",   "TurboRate",          "RumbleSmall", "RumbleLarge",    "RumbleSwap"};
    return names;
}

// The prefixes of the eight controllers' values.
inline std::vector<std::string> controllerPrefixes()
{
    std::vector<std::string> prefixes;
    for (const char* port : {"P1", "P2"}) {
        for (const char* slot : {"", "B", "C", "D"})
            prefixes.push_back(std::string(port) + slot);
    }
    return prefixes;
}

inline std::map<std::string, DWORD> storedValueTypes()
{
    std::map<std::string, DWORD> types = {{"Version", REG_DWORD}, {"DIAxisDeadzone&Saturation", REG_BINARY}};
    for (const char* port : {"P1", "P2"}) {
        for (const char* name : {"PSXLPTPort", "PSXLPTDAT", "PSXLPTSEL", "PSXLPTACK", "PSXLPTWait", "Multitap"})
            types[std::string(port) + name] = REG_DWORD;
    }
    for (const std::string& prefix : controllerPrefixes()) {
        types[prefix + "PadType"] = REG_DWORD;
        types[prefix + "DIFFB"] = REG_BINARY;
        for (int id = 0; id <= 28; ++id) {
            char number[4];
            std::snprintf(number, sizeof number, "%02d", id);
            types[prefix + "Normal" + number] = REG_BINARY;
            if (id <= 20)
                types[prefix + "Mouse" + number] = REG_BINARY;
        }
        for (const std::string& name : tuningValueNames())
            types[prefix + name] = REG_DWORD;
    }
    return types;
}

inline std::vector<std::string> storedValueNames(DWORD type)
{
    std::vector<std::string> names;
    for (const auto& [name, valueType] : storedValueTypes()) {
        if (valueType == type)
            names.push_back(name);
    }
    return names;
}
