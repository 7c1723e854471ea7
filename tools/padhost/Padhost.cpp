#include "Padhost.h"

#include "DefaultSession.h"
#include "HostWindow.h"
#include "Options.h"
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

// The settings and the script of the session, as the options name them.
bool loadSession(const Options& options, Settings& settings, Script& script, std::ostream& out, std::string& error)
{
    const std::string settingsName = options.settings.empty() ? DefaultSettingsName : options.settings;
    const std::string scriptName = options.script.empty() ? DefaultScriptName : options.script;
    std::string text;
    if (!readText(options.settings, DefaultSettings, text)) {
        error = "cannot read " + settingsName;
        return false;
    }
    if (!Settings::parse(text, settingsName, settings, error))
        return false;
    if (!readText(options.script, DefaultScript, text)) {
        error = "cannot read " + scriptName;
        return false;
    }
    if (!Script::parse(text, scriptName, script, error))
        return false;
    out << "settings: " << settingsName << "\nscript: " << scriptName << '\n';
    return true;
}

// What the PC cannot play, said once, and the mode events tied to their key.
void fitToThePc(Settings& settings, Script& script, std::ostream& out)
{
    if (!ScriptPlayer::HasGamepad) {
        settings.leaveOut(GamepadGuid);
        out << "note: Wine offers no game controller: the gamepad's bindings are left out of the settings, "
               "its events skipped\n";
    }
    Control modeChange;
    const bool bound = settings.modeChangeControl(modeChange);
    if (script.bindModeChange(bound ? &modeChange : nullptr) > 0)
        out << "note: the settings bind no key or button to Mode Change: the script's mode events are left out\n";
}

}  // namespace

int runPadhost(int argc, const char* const argv[], std::ostream& out, std::ostream& err)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        err << "padhost: " << error << '\n' << usage();
        return BadInput;
    }
    if (options.help) {
        out << usage();
        return 0;
    }
    Settings settings;
    Script script;
    if (!loadSession(options, settings, script, out, error)) {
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
    fitToThePc(settings, script, out);
    if (!settings.plant(error)) {
        err << "padhost: cannot write the settings: " << error << '\n';
        return 1;
    }
    return Session(plugin->exports(), window, player, script, options, out).run() ? 0 : 1;
}

}  // namespace padhost
