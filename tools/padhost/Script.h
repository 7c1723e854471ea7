// A scripted play: what the user does on the PC's devices, frame by frame.
//
// One event per line, "<frame> <event>", frames counted from 1; the events
// of a frame happen before that frame's read, in the order of the text. A #
// starts a comment; blank lines are skipped.
//
//   <frame> key <key> down|up        a keyboard key, by its DIK name (UP, RETURN,
//                                    SPACE, A, ...) or code (0xC8)
//   <frame> button <0-31> down|up    a gamepad button
//   <frame> axis <axis> <-1..1>      a gamepad axis: x, y, z, rx, ry or rz; 0 is the centre
//   <frame> hat <degrees>|centre     the gamepad's hat: 0 north, 90 east, ... 359
//   <frame> mouse <dx> <dy>          mouse motion, -1000 to 1000 counts each way
//   <frame> mousebutton left|right|middle down|up
//   <frame> mode                     press the key or button bound to Mode Change
//                                    in this frame and release it in the next
#pragma once

#include "Devices.h"

#include <string>
#include <vector>

namespace padhost {

struct ScriptEvent {
    enum class Action { Press, Release, MoveAxis, SetHat, MoveMouse, ModeChange };

    int frame = 0;
    Action action = Action::Press;
    Device device = Device::Keyboard;
    DWORD offset = 0;      // Press, Release, MoveAxis: the object's data-format offset
    double position = 0;   // MoveAxis
    DWORD angle = 0;       // SetHat: hundredths of a degree, or 0xFFFFFFFF when centred
    LONG dx = 0, dy = 0;   // MoveMouse
    bool modeChange = false;  // a press or release that a mode event became
};

// "key UP down", "axis x -0.5", "mode: key M up", ... as a script would say it.
std::string describe(const ScriptEvent& event);

class Script {
public:
    // The events of the text; false, with "source:line: problem" in `error`,
    // at the first line it does not understand.
    static bool parse(const std::string& text, const std::string& source, Script& script, std::string& error);

    // In frame order, then in the order of the text.
    const std::vector<ScriptEvent>& events() const { return played; }
    // The last frame in which something happens; 0 for an empty script.
    int lastFrame() const;

    // Each mode event becomes a press of `control` in its frame and a release
    // in the next; without a control the mode events are left out, and the
    // result is how many.
    int bindModeChange(const Control* control);

    // The events of one frame, in order.
    std::vector<ScriptEvent> eventsOf(int frame) const;

private:
    void sortByFrame();

    std::vector<ScriptEvent> played;
};

}  // namespace padhost
