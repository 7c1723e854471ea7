// padhost's command line.
#pragma once

#include <string>

namespace padhost {

struct Options {
    std::string plugin;  // empty: the plugin built next to padhost
    int frames = 5;
    int port = 1;
    bool help = false;
};

// Reads the command line; false, with the reason in `error`, for anything it
// does not understand.
bool parseOptions(int argc, const char* const argv[], Options& options, std::string& error);

const char* usage();

}  // namespace padhost
