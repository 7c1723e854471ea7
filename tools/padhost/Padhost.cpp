#include "Padhost.h"

#include "DefaultSession.h"
#include "HostWindow.h"
#include "Options.h"
#include "PluginDialogs.h"
#include "PluginLibrary.h"
#include "Script.h"
#include "ScriptPlayer.h"
#include "Session.h"
#include "Settings.h"

#include <fstream>
#include <sstream>

namespace padhost {

namespace {

constexpr int BadInput = 2;

// The text of a file, or of the built-in default when no file is named.
bool readText(const std::string& path, const char* builtIn, std::string& text)
{
    if (path.empty()) {
        text = builtIn;
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return static_cast<bool>(file);
}

// Whether the run writes settings of a file (or the built-in ones) into the
// registry before the plugin starts: a session does unless it plays with the
// stored ones, the settings dialog only when given a file.
bool plantsSettings(const Options& options)
{
    switch (options.task) {
    case Task::Session:
        return !options.storedSettings;
    case Task::Configure:
        return !options.settings.empty();
    case Task::About:
        break;
    }
    return false;
}

// A file named on the command line, or the built-in text, read and parsed
// (Settings or Script); says which it was.
template <class Parsed>
bool readNamed(const std::string& path, const char* builtIn, const char* builtInName, const char* what,
               Parsed& parsed, std::ostream& out, std::string& error)
{
    const std::string name = path.empty() ? builtInName : path;
    std::string text;
    if (!readText(path, builtIn, text)) {
        error = "cannot read " + name;
        return false;
    }
    if (!Parsed::parse(text, name, parsed, error))
        return false;
    out << what << ": " << name << '\n';
    return true;
}

// The settings file and the script, as far as the run uses them.
bool readInputs(const Options& options, Settings& settings, Script& script, std::ostream& out, std::string& error)
{
    if (plantsSettings(options)) {
        if (!readNamed(options.settings, DefaultSettings, DefaultSettingsName, "settings", settings, out, error))
            return false;
    } else if (options.storedSettings) {
        out << "settings: those stored in the registry\n";
    }
    return options.task != Task::Session ||
           readNamed(options.script, DefaultScript, DefaultScriptName, "script", script, out, error);
}

// What the PC cannot play, said once, and the mode events tied to their key.
void fitToThePc(bool planting, Settings& settings, Script& script, std::ostream& out)
{
    if (!ScriptPlayer::HasGamepad) {
        if (planting) {
            settings.leaveOut(GamepadGuid);
            out << "note: Wine offers no game controller: the gamepad's bindings are left out of the settings, "
                   "its events skipped\n";
        } else {
            out << "note: Wine offers no game controller: the gamepad's events are skipped\n";
        }
    }
    Control modeChange;
    const bool bound = settings.modeChangeControl(modeChange);
    if (script.bindModeChange(bound ? &modeChange : nullptr) > 0)
        out << "note: the settings bind no key or button to Mode Change: the script's mode events are left out\n";
}

// Brings the registry and the script to what the run plays with.
bool prepareSettings(const Options& options, Settings& settings, Script& script, std::ostream& out,
                     std::string& error)
{
    const bool planting = plantsSettings(options);
    if (options.task == Task::Session) {
        if (!planting && !Settings::readStored(settings, error)) {
            error = "cannot read the stored settings: " + error;
            return false;
        }
        fitToThePc(planting, settings, script, out);
    }
    if (planting && !settings.plant(error)) {
        error = "cannot write the settings: " + error;
        return false;
    }
    return true;
}

int runTask(const Options& options, const PluginExports& plugin, HostWindow& window, ScriptPlayer& player,
              const Script& script, std::ostream& out)
{
    switch (options.task) {
    case Task::Configure:
        return configure(plugin, out) ? 0 : 1;
    case Task::About:
        about(plugin, out);
        return 0;
    case Task::Session:
        break;
    }
    return Session(plugin, window, player, script, options, out).run() ? 0 : 1;
}

}  // namespace

int runPadhost(int argc, const char* const argv[], std::ostream& out, std::ostream& err)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        err << "padhost: " << error << '\n' << usageLine();
        return BadInput;
    }
    if (options.help) {
        out << usage();
        return 0;
    }
    Settings settings;
    Script script;
    if (!readInputs(options, settings, script, out, error)) {
        err << "padhost: " << error << '\n';
        return BadInput;
    }

    const std::string path = options.plugin.empty() ? pluginNextToHost() : options.plugin;
    out << "plugin: " << path << '\n';
    std::unique_ptr<PluginLibrary> plugin = PluginLibrary::load(path, error);
    if (!plugin) {
        err << "padhost: cannot load " << path << ": " << error << '\n';
        return 1;
    }
    HostWindow window;
    if (window.handle() == nullptr) {
        err << "padhost: cannot create the host window\n";
        return 1;
    }
    ScriptPlayer player(window);
    if (!prepareSettings(options, settings, script, out, error)) {
        err << "padhost: " << error << '\n';
        return 1;
    }
    return runTask(options, plugin->exports(), window, player, script, out);
}

}  // namespace padhost
