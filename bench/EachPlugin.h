// The plugin builds a native benchmark measures: each padOstrakin.so named on
// its command line in turn, or this build's own, loaded while `report`
// measures it under a line naming it. Nonzero when one does not load or
// cannot be measured.
#pragma once

#include "PluginLibrary.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using PluginReport = std::function<bool(const std::string& path, const padhost::PluginExports& plugin)>;

inline int measureEachPlugin(int argc, char** argv, const char* thisBuild, const PluginReport& report)
{
    std::vector<std::string> plugins(argv + 1, argv + argc);
    if (plugins.empty())
        plugins.push_back(thisBuild);
    for (const std::string& path : plugins) {
        std::string error;
        const std::unique_ptr<padhost::PluginLibrary> library = padhost::PluginLibrary::load(path, error);
        if (!library) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        if (!report(path, library->exports()))
            return 1;
    }
    return 0;
}

}  // namespace bench
