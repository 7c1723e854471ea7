// padhost: loads a controller plugin as an emulator does and plays a scripted
// session on it, showing what the plugin reports through the host's calls.
#include "DefaultSession.h"
#include "HostWindow.h"
#include "Options.h"
#include "PluginLibrary.h"
#include "Script.h"
#include "ScriptPlayer.h"
#include "Session.h"
#include "Settings.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace padhost;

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
bool loadSession(const Options& options, Settings& settings, Script& script, std::string& error)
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
    std::cout << "settings: " << settingsName << "\nscript: " << scriptName << '\n';
    return true;
}

// What the PC cannot play, said once, and the mode events tied to their key.
void fitToThePc(Settings& settings, Script& script)
{
    if (!ScriptPlayer::HasGamepad) {
        settings.leaveOut(GamepadGuid);
        std::cout << "note: no game controller here: the gamepad's bindings are left out of the settings and "
                     "its events skipped\n";
    }
    Control modeChange;
    const bool bound = settings.modeChangeControl(modeChange);
    if (!bound)
        std::cout << "note: the settings bind no key or button to Mode Change: the script's mode events are left out\n";
    script.bindModeChange(bound ? &modeChange : nullptr);
}

}  // namespace

int main(int argc, char* argv[])
{
    std::cout << std::unitbuf;
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::cerr << "padhost: " << error << '\n' << usage();
        return BadInput;
    }
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    Settings settings;
    Script script;
    if (!loadSession(options, settings, script, error)) {
        std::cerr << "padhost: " << error << '\n';
        return BadInput;
    }

    const std::string path = options.plugin.empty() ? pluginNextToHost() : options.plugin;
    std::cout << "plugin: " << path << '\n';
    std::unique_ptr<PluginLibrary> plugin = PluginLibrary::load(path, error);
    if (!plugin) {
        std::cerr << "padhost: cannot load " << path << ": " << error << '\n';
        return 1;
    }
    HostWindow window;
    if (window.handle() == nullptr) {
        std::cerr << "padhost: cannot create the host window\n";
        return 1;
    }
    ScriptPlayer player(window);
    fitToThePc(settings, script);
    if (!settings.plant(error)) {
        std::cerr << "padhost: cannot write the settings: " << error << '\n';
        return 1;
    }
    return Session(plugin->exports(), window, player, script, options, std::cout).run() ? 0 : 1;
}
