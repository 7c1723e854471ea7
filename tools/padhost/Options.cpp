#include "Options.h"

#include "Numbers.h"

namespace padhost {

namespace {

bool parsePorts(const std::string& value, std::vector<int>& ports)
{
    if (value == "both")
        ports = {1, 2};
    else if (value == "1" || value == "2")
        ports = {value == "1" ? 1 : 2};
    else
        return false;
    return true;
}

bool takesValue(const std::string& option)
{
    return option == "--plugin" || option == "--settings" || option == "--script" || option == "--frames" ||
           option == "--port";
}

// The options of a session, which mean nothing to the dialogs.
bool isSessionOption(const std::string& option)
{
    return option == "--script" || option == "--frames" || option == "--port" || option == "--stored-settings";
}

const char* taskOption(Task task) { return task == Task::Configure ? "--configure" : "--about"; }

bool setTask(const std::string& option, Options& options, std::string& error)
{
    const Task task = option == "--configure" ? Task::Configure : Task::About;
    if (options.task != Task::Session && options.task != task) {
        error = "--configure and --about exclude each other";
        return false;
    }
    options.task = task;
    return true;
}

bool readOption(const std::string& option, const std::string& value, Options& options, std::string& error)
{
    if (option == "--plugin") {
        options.plugin = value;
    } else if (option == "--settings") {
        options.settings = value;
    } else if (option == "--script") {
        options.script = value;
    } else if (option == "--frames") {
        int frames = 0;
        if (!parseInteger(value, 0, MaxFrames, frames)) {
            error = "--frames takes a count from 0 to " + std::to_string(MaxFrames) + ", not " + value;
            return false;
        }
        options.frames = frames;
    } else if (!parsePorts(value, options.ports)) {
        error = "--port takes 1, 2 or both, not " + value;
        return false;
    }
    return true;
}

// Options that were each understood but do not go together.
bool checkCombination(const Options& options, const std::vector<std::string>& given, std::string& error)
{
    if (options.storedSettings && !options.settings.empty()) {
        error = "--settings and --stored-settings exclude each other";
        return false;
    }
    if (options.task == Task::Session)
        return true;
    for (const std::string& option : given) {
        if (isSessionOption(option) || (options.task == Task::About && option == "--settings")) {
            error = option + " does not go with " + taskOption(options.task);
            return false;
        }
    }
    return true;
}

}  // namespace

bool parseOptions(int argc, const char* const argv[], Options& options, std::string& error)
{
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        given.push_back(option);
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--configure" || option == "--about") {
            if (!setTask(option, options, error))
                return false;
            continue;
        }
        if (option == "--stored-settings") {
            options.storedSettings = true;
            continue;
        }
        if (!takesValue(option)) {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 == argc) {
            error = option + " needs a value";
            return false;
        }
        if (!readOption(option, argv[++i], options, error))
            return false;
    }
    return checkCombination(options, given, error);
}

const char* usageLine()
{
    return "usage: padhost [--configure | --about] [OPTION...]; padhost --help lists the options\n";
}

const char* usage()
{
    return "usage: padhost [--plugin PATH] [--settings FILE | --stored-settings] [--script FILE]\n"
           "               [--port 1|2|both] [--frames N]\n"
           "       padhost --configure [--plugin PATH] [--settings FILE]\n"
           "       padhost --about [--plugin PATH]\n"
           "\n"
           "Loads a controller plugin as an emulator does and plays a session on it: the\n"
           "plugin's identification, then for each port PADinit, PADopen, one read per frame\n"
           "while a scripted user presses keys and buttons and moves sticks and the mouse,\n"
           "PADclose and PADshutdown. Each frame prints the script's events of that frame and\n"
           "the record that the plugin filled: type, held buttons by name, stick bytes, or\n"
           "the mouse's motion.\n"
           "\n"
           "  --plugin PATH    the plugin file (default: the one built next to padhost)\n"
           "  --settings FILE  the plugin's settings as regedit writes them: before the\n"
           "                   plugin starts, its key is emptied and FILE written into\n"
           "                   HKEY_CURRENT_USER, so that exactly FILE plays (default: the\n"
           "                   built-in default.reg)\n"
           "  --stored-settings\n"
           "                   play with the settings already in the registry, as the\n"
           "                   plugin's dialog saved them: nothing is written\n"
           "  --script FILE    the user's script (default: the built-in default.script)\n"
           "  --port 1|2|both  the ports to play (default both: the whole session on port 1,\n"
           "                   then again on port 2, since the plugin serves the port of its\n"
           "                   last PADinit on both read functions)\n"
           "  --frames N       reads per port (default: until the script has played, and one\n"
           "                   more)\n"
           "\n"
           "  --configure      instead of a session, call PADconfigure as an emulator's\n"
           "                   configure button does: the plugin's settings dialog, on the\n"
           "                   settings stored in the registry (or on --settings FILE,\n"
           "                   which replaces them first). OK saves them for the next session\n"
           "                   (--stored-settings) and the emulator; Cancel and the close box\n"
           "                   keep what was stored\n"
           "  --about          instead of a session, call PADabout: the plugin's About box\n"
           "\n"
           "Script: one event per line, \"<frame> <event>\", frames counted from 1; a frame's\n"
           "events happen before that frame's read, in the order of the text. # starts a\n"
           "comment.\n"
           "  <frame> key <key> down|up        keyboard key by DIK name (UP, RETURN, SPACE, A,\n"
           "                                   F1, ...; DIK_UP too) or code (0xC8)\n"
           "  <frame> button <0-31> down|up    gamepad button\n"
           "  <frame> axis x|y|z|rx|ry|rz <-1..1>  gamepad axis; 0 is the centre\n"
           "  <frame> hat <0-359>|centre       the gamepad's hat, in degrees: 0 north, 90 east\n"
           "  <frame> mouse <dx> <dy>          mouse motion, -1000 to 1000 counts\n"
           "  <frame> mousebutton left|right|middle down|up\n"
           "  <frame> mode                     press the first key or button that the settings\n"
           "                                   bind to Mode Change (port 1's first), release\n"
           "                                   it in the next frame\n"
           "\n"
           "Devices: the keyboard {6F1D2B61-D5A0-11CF-BFC7-444553540000} and the mouse\n"
           "{6F1D2B60-D5A0-11CF-BFC7-444553540000} that Wine offers, and padhost's gamepad\n"
           "{8A3F1C52-6B0D-4E7A-9C21-5D4B3A2F1E08} (X, Y, Z and Z-rotation axes, 12 buttons,\n"
           "a hat). Settings name them by these GUIDs.\n"
           "\n"
           "Default session: port 1 is a Dualshock on the arrow keys (D-pad), X Cross,\n"
           "D Circle, Z Square, S Triangle, W R E T for L1 R1 L2 R2, Return START, Space\n"
           "SELECT, M Mode Change, and on the gamepad (buttons 0-3 Cross Circle Square\n"
           "Triangle, 4-7 L1 R1 L2 R2, 8 SELECT, 9 START, 10-11 L3 R3, hat D-pad, X/Y left\n"
           "stick, Z/Z-rotation right stick); port 2 is a mouse (its motion, left and right\n"
           "button). The script presses buttons, moves the sticks, switches the Dualshock to\n"
           "digital mode and back, and moves and clicks the mouse.\n"
           "\n"
           "Natively padhost runs on the simulated PC: it plugs in the three devices, writes\n"
           "the settings into the simulated registry and plays the script between frames of\n"
           "the simulated clock. Under Wine (padhost.exe) it writes the settings into Wine's\n"
           "registry without the gamepad's bindings, types the script's keys and mouse\n"
           "events into its own window with xdotool (Z:\\usr\\bin\\xdotool) and skips the\n"
           "gamepad's events: Wine offers no game controller. Each frame's events end with a\n"
           "tap of the Pause key; the frame is read once that tap has reached the window\n"
           "(at most 1 s later). The dialogs wait for a person under Wine; on the simulated\n"
           "PC no one sits at them and they close at once with the close box.\n"
           "\n"
           "Exit codes: 0 after a session that started on every port, after PADconfigure\n"
           "answered 0 (the dialog was shown and closed, whichever way), or after the About\n"
           "box; 1 when the plugin, the window or the settings cannot be set up, the plugin\n"
           "does not start on a port, scripted input did not reach the PC, or PADconfigure\n"
           "answered otherwise (no dialog, or the settings could not be saved); 2 for a bad\n"
           "command line, settings file or script (with file:line).\n";
}

}  // namespace padhost
