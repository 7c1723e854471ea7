#include "Options.h"

#include <cstdlib>

namespace padhost {

namespace {

constexpr long MaxFrames = 1000000;

bool parseNumber(const char* text, long low, long high, int& value)
{
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

bool parseOptions(int argc, const char* const argv[], Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option != "--plugin" && option != "--frames" && option != "--port") {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 == argc) {
            error = option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (option == "--plugin") {
            options.plugin = value;
        } else if (option == "--frames") {
            if (!parseNumber(value, 0, MaxFrames, options.frames)) {
                error = "--frames takes a count from 0 to " + std::to_string(MaxFrames) + ", not " + value;
                return false;
            }
        } else if (!parseNumber(value, 1, 2, options.port)) {
            error = std::string("--port takes 1 or 2, not ") + value;
            return false;
        }
    }
    return true;
}

const char* usage()
{
    return "usage: padhost [--plugin PATH] [--frames N] [--port 1|2]\n"
           "Loads a controller plugin as an emulator does and runs the host's calls:\n"
           "identification, PADinit, PADopen, N frames of reads, PADclose, PADshutdown.\n"
           "  --plugin PATH  the plugin file (default: the one built next to padhost)\n"
           "  --frames N     controller reads to make (default 5)\n"
           "  --port 1|2     the port to start and read (default 1)\n";
}

}  // namespace padhost
