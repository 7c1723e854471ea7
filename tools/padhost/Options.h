// padhost's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace padhost {

// The longest session, in frames.
constexpr int MaxFrames = 1000000;

// What padhost does with the plugin: play a session, or press the emulator's
// configure or about button.
enum class Task { Session, Configure, About };

struct Options {
    Task task = Task::Session;
    std::string plugin;    // empty: the plugin built next to padhost
    std::string settings;  // empty: the built-in settings (a session) or those stored (the dialog)
    bool storedSettings = false;  // a session plays with the settings already in the registry
    std::string script;    // empty: the built-in script
    std::vector<int> ports = {1, 2};
    std::optional<int> frames;  // none: until the script has played, and one frame more
    bool help = false;
};

// Reads the command line; false, with the reason in `error`, for anything it
// does not understand.
bool parseOptions(int argc, const char* const argv[], Options& options, std::string& error);

// The whole help text, and the line that follows a bad command line.
const char* usage();
const char* usageLine();

}  // namespace padhost
