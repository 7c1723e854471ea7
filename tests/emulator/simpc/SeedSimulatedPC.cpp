// Preloaded into an emulator in front of the native plugin, it sets up the
// simulated PC the plugin runs on: the port-I/O driver, two real controllers
// on the parallel ports (at 0x378 a digital pad with START and Cross held, at
// 0x278 a Dualshock switched to analog mode with its sticks at rest), and the
// plugin's settings from the file a Linux user keeps them in,
// ${XDG_CONFIG_HOME:-~/.config}/padOstrakin/padOstrakin.reg. The PC has no
// keyboard, mouse or game controller: the emulator's window is not one of
// the simulated PC's, so DirectInput could not serve it anyway.
#include "Settings.h"

#include "sim/machine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string settingsFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string folder = config && *config ? config : std::string(home ? home : "") + "/.config";
    return folder + "/padOstrakin/padOstrakin.reg";
}

[[noreturn]] void fail(const std::string& error)
{
    std::fprintf(stderr, "simulated PC: %s\n", error.c_str());
    std::_Exit(1);
}

__attribute__((constructor)) void seedSimulatedPC()
{
    sim::PortBus& ports = sim::machine().ports;
    ports.driverInstalled = true;
    ports.wireController(0x378).setButtons(0xF7, 0xBF);
    ports.wireController(0x278, sim::LptPins(), sim::PSXController::Model::Dualshock).pressAnalogButton();

    const std::string path = settingsFile();
    std::ifstream file(path);
    if (!file)
        return;
    std::ostringstream text;
    text << file.rdbuf();
    padhost::Settings settings;
    std::string error;
    if (!padhost::Settings::parse(text.str(), path, settings, error) || !settings.plant(error))
        fail(error);
}

}  // namespace
