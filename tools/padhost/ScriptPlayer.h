// The user in front of the PC, following the script: the events of a frame
// reach the PC's devices before the host reads that frame. On the simulated
// PC they move its devices; under Wine they are typed into the host window
// with xdotool.
#pragma once

#include "HostWindow.h"
#include "Script.h"

#include <string>
#include <vector>

namespace padhost {

class ScriptPlayer {
public:
    // Whether the PC has padhost's gamepad: the simulated PC gets one, Wine
    // offers no game controller.
    static const bool HasGamepad;
    // Whether a person answers the plugin's dialogs: under Wine they wait for
    // one; on the simulated PC no one sits at them and they close at once.
    static const bool PersonAtDialogs;

    // On the simulated PC, plugs in the keyboard, the mouse and the gamepad.
    explicit ScriptPlayer(HostWindow& window);
    ~ScriptPlayer();

    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Plays the events of one frame and waits until they have arrived. The
    // result tells, for each event, why it was skipped, or is empty.
    std::vector<std::string> play(const std::vector<ScriptEvent>& events);

    // Releases whatever is still held and brings the gamepad back to rest.
    void letGo();

private:
    void hold(const ScriptEvent& event);

    HostWindow& window;
    std::vector<Control> held;
};

}  // namespace padhost
