#include "Session.h"

#include <cstdio>

namespace padhost {

namespace {

constexpr uint32_t ControllerPluginType = 8;

std::string hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

const char* portsOffered(int32_t query)
{
    switch (query & 3) {
    case 1:
        return "port 1";
    case 2:
        return "port 2";
    case 3:
        return "port 1 and port 2";
    default:
        return "no port";
    }
}

}  // namespace

Session::Session(const PluginExports& plugin, HostWindow& window, const Options& options, std::ostream& out)
    : plugin(plugin), window(window), options(options), out(out)
{
}

void Session::run()
{
    identify();
    if (!portOffered() || !start())
        return;
    if (!open()) {
        shutdown();
        return;
    }
    readFrames();
    close();
    shutdown();
}

void Session::identify()
{
    const char* name = plugin.PSEgetLibName();
    out << "PSEgetLibName: " << (name != nullptr ? name : "(null)") << '\n';

    uint32_t type = plugin.PSEgetLibType();
    out << "PSEgetLibType: " << type << (type == ControllerPluginType ? " (controller plugin)" : " (not a controller plugin)")
        << '\n';

    uint32_t version = plugin.PSEgetLibVersion();
    out << "PSEgetLibVersion: " << hex(version, 8) << " (version " << ((version >> 16) & 0xFF) << ", revision "
        << ((version >> 8) & 0xFF) << ", build " << (version & 0xFF) << ")\n";

    offeredPorts = plugin.PADquery();
    out << "PADquery: " << offeredPorts << " (" << portsOffered(offeredPorts) << ")\n";

    int32_t test = plugin.PADtest();
    out << "PADtest: " << test << (test == 0 ? " (ready)" : " (the plugin reports a problem)") << '\n';
}

bool Session::portOffered()
{
    if ((offeredPorts & options.port) != 0)
        return true;
    out << "port " << options.port << " is not offered by the plugin: stopping here\n";
    return false;
}

bool Session::start()
{
    int32_t result = plugin.PADinit(options.port);
    out << "PADinit(" << options.port << "): " << result << '\n';
    if (result == 0)
        return true;
    out << "PADinit(" << options.port << ") failed (" << result
        << "): the plugin could not start with its stored settings\n";
    return false;
}

bool Session::open()
{
    int32_t result = plugin.PADopen(window.handle());
    out << "PADopen(window): " << result << '\n';
    if (result == 0)
        return true;
    out << "PADopen(window) failed (" << result
        << "): the plugin could not start with its stored settings or could not open its input on the window\n";
    return false;
}

void Session::readFrames()
{
    for (int frame = 1; frame <= options.frames; ++frame) {
        window.nextFrame();
        readFrame(frame);
    }
}

void Session::readFrame(int frame)
{
    const bool firstPort = options.port == 1;
    PadData record = freshRecord();
    int32_t result = firstPort ? plugin.PADreadPort1(&record) : plugin.PADreadPort2(&record);
    out << "frame " << frame << ", PADreadPort" << options.port << ": " << describe(record);
    if (result != 0)
        out << "; returned " << result;
    std::string stray = strayWrites(record);
    if (!stray.empty())
        out << "; wrote outside its fields: " << stray;
    out << '\n';
}

void Session::close() { out << "PADclose: " << plugin.PADclose() << '\n'; }

void Session::shutdown()
{
    plugin.PADshutdown();
    out << "PADshutdown: done\n";
}

}  // namespace padhost
