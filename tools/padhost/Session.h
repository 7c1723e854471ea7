// One run of the host against a loaded plugin: what the library says about
// itself, then for each port the host's call order as far as the plugin
// supports it, with the script played before the frames' reads.
#pragma once

#include "HostWindow.h"
#include "Options.h"
#include "PluginLibrary.h"
#include "Script.h"
#include "ScriptPlayer.h"

#include <ostream>

namespace padhost {

class Session {
public:
    Session(const PluginExports& plugin, HostWindow& window, ScriptPlayer& player, const Script& script,
            const Options& options, std::ostream& out);

    // False when the plugin did not start on one of the ports, or when
    // scripted input did not reach the PC, so that the reads do not show
    // the script.
    bool run();

private:
    void identify();
    bool allInputArrived();
    bool runPort(int port);
    bool portOffered(int port);
    bool start(int port);
    bool open();
    void playFrames(int port);
    void playFrame(int frame);
    void readFrame(int frame, int port);
    void close();
    void shutdown();
    int frameCount() const;

    const PluginExports& plugin;
    HostWindow& window;
    ScriptPlayer& player;
    const Script& script;
    const Options& options;
    std::ostream& out;
    int32_t offeredPorts = 0;
    int sentEvents = 0;
    int lostEvents = 0;
    std::string whyLost;  // the first lost event's reason
};

}  // namespace padhost
