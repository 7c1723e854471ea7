#include "PluginDialogs.h"

#include "ScriptPlayer.h"

namespace padhost {

namespace {

void sayWhoAnswers(std::ostream& out)
{
    if (!ScriptPlayer::PersonAtDialogs)
        out << "note: no one sits at the simulated PC: the dialog closes at once with its close box\n";
}

}  // namespace

bool configure(const PluginExports& plugin, std::ostream& out)
{
    sayWhoAnswers(out);
    const int32_t result = plugin.PADconfigure();
    out << "PADconfigure: " << result;
    if (result == 0)
        out << " (the dialog has closed: OK saved the settings of both ports, Cancel and the close box kept the "
               "stored ones)\n";
    else
        out << " (the plugin reports a failure: its dialog could not be shown, its devices not be prepared for it, "
               "or the settings not be saved)\n";
    return result == 0;
}

void about(const PluginExports& plugin, std::ostream& out)
{
    sayWhoAnswers(out);
    plugin.PADabout();
    out << "PADabout: done (the About box has closed)\n";
}

}  // namespace padhost
