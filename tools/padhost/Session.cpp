#include "Session.h"

#include <algorithm>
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

Session::Session(const PluginExports& plugin, HostWindow& window, ScriptPlayer& player, const Script& script,
                 const Options& options, std::ostream& out)
    : plugin(plugin), window(window), player(player), script(script), options(options), out(out)
{
}

bool Session::run()
{
    identify();
    bool started = true;
    for (int port : options.ports) {
        if (options.ports.size() > 1)
            out << "--- port " << port << " ---\n";
        started = runPort(port) && started;
    }
    return allInputArrived() && started;
}

bool Session::allInputArrived()
{
    if (lostEvents == 0)
        return true;
    out << "padhost: " << lostEvents << " of " << sentEvents
        << " scripted events did not reach the PC (" << whyLost << "): the reads do not show the script\n";
    return false;
}

bool Session::runPort(int port)
{
    if (!portOffered(port) || !start(port))
        return false;
    if (!open()) {
        shutdown();
        return false;
    }
    playFrames(port);
    close();
    shutdown();
    return true;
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

bool Session::portOffered(int port)
{
    if ((offeredPorts & port) != 0)
        return true;
    out << "port " << port << " is not offered by the plugin: stopping here\n";
    return false;
}

bool Session::start(int port)
{
    int32_t result = plugin.PADinit(port);
    out << "PADinit(" << port << "): " << result << '\n';
    if (result == 0)
        return true;
    out << "PADinit(" << port << ") failed (" << result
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

int Session::frameCount() const
{
    return options.frames ? *options.frames : std::min(script.lastFrame() + 1, MaxFrames);
}

void Session::playFrames(int port)
{
    const int frames = frameCount();
    for (int frame = 1; frame <= frames; ++frame) {
        playFrame(frame);
        window.nextFrame();
        readFrame(frame, port);
    }
    player.letGo();
}

void Session::playFrame(int frame)
{
    const std::vector<ScriptEvent> events = script.eventsOf(frame);
    const std::vector<EventOutcome> outcomes = player.play(events);
    for (size_t i = 0; i < events.size(); ++i) {
        const EventOutcome& outcome = outcomes[i];
        out << "frame " << frame << ": " << describe(events[i]);
        if (outcome.fate == EventOutcome::Fate::Skipped)
            out << " (skipped: " << outcome.why << ')';
        if (outcome.fate == EventOutcome::Fate::Lost)
            out << " (not played: " << outcome.why << ')';
        out << '\n';
        if (outcome.fate == EventOutcome::Fate::Skipped)
            continue;
        ++sentEvents;
        if (outcome.fate == EventOutcome::Fate::Lost && lostEvents++ == 0)
            whyLost = outcome.why;
    }
}

void Session::readFrame(int frame, int port)
{
    PadData record = freshRecord();
    int32_t result = port == 1 ? plugin.PADreadPort1(&record) : plugin.PADreadPort2(&record);
    out << "frame " << frame << ", PADreadPort" << port << ": " << describe(record);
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
