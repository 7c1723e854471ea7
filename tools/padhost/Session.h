// One run of the host against a loaded plugin: what the library says about
// itself, then the host's call order as far as the plugin supports it.
#pragma once

#include "HostWindow.h"
#include "Options.h"
#include "PluginLibrary.h"

#include <ostream>

namespace padhost {

class Session {
public:
    Session(const PluginExports& plugin, HostWindow& window, const Options& options, std::ostream& out);

    void run();

private:
    void identify();
    bool portOffered();
    bool start();
    bool open();
    void readFrames();
    void readFrame(int frame);
    void close();
    void shutdown();

    const PluginExports& plugin;
    HostWindow& window;
    const Options& options;
    std::ostream& out;
    int32_t offeredPorts = 0;
};

}  // namespace padhost
