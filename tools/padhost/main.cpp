// padhost: loads a controller plugin as an emulator does and shows what it
// reports through the host's calls.
#include "HostWindow.h"
#include "Options.h"
#include "PluginLibrary.h"
#include "Session.h"

#include <iostream>

int main(int argc, char* argv[])
{
    using namespace padhost;

    std::cout << std::unitbuf;
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::cerr << "padhost: " << error << '\n' << usage();
        return 2;
    }
    if (options.help) {
        std::cout << usage();
        return 0;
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
    Session(plugin->exports(), window, options, std::cout).run();
    return 0;
}
