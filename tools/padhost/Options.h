// padhost's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace padhost {

// The longest session, in frames.
constexpr int MaxFrames = 1000000;

struct Options {
    std::string plugin;    // empty: the plugin built next to padhost
    std::string settings;  // empty: the built-in settings
    std::string script;    // empty: the built-in script
    std::vector<int> ports = {1, 2};
    std::optional<int> frames;  // none: until the script has played, and one frame more
    bool help = false;
};

// Reads the command line; false, with the reason in `error`, for anything it
// does not understand.
bool parseOptions(int argc, const char* const argv[], Options& options, std::string& error);

const char* usage();

}  // namespace padhost
