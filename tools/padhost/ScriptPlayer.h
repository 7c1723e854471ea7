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

// What became of one scripted event: played, skipped because the PC cannot
// play it, or lost on its way to the PC.
struct EventOutcome {
    enum class Fate { Played, Skipped, Lost };
    Fate fate = Fate::Played;
    std::string why;  // for a skipped or lost event
};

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

    // Plays the events of one frame and waits until they have arrived; the
    // result tells what became of each.
    std::vector<EventOutcome> play(const std::vector<ScriptEvent>& events);

    // Releases whatever is still held and brings the gamepad back to rest.
    void letGo();

private:
    void hold(const ScriptEvent& event);

    HostWindow& window;
    std::vector<Control> held;
};

}  // namespace padhost
