// The scripted user on the simulated PC: presses and moves its devices
// directly, between two frames of the simulated clock.
#include "ScriptPlayer.h"

#include "sim/machine.h"

namespace padhost {

namespace {

using Action = ScriptEvent::Action;

model::Device& simDevice(Device device)
{
    const GUID& instance =
        device == Device::Keyboard ? KeyboardGuid : device == Device::Mouse ? MouseGuid : GamepadGuid;
    return *sim::machine().input.find(instance);
}

void perform(const ScriptEvent& event)
{
    model::Device& device = simDevice(event.device);
    switch (event.action) {
    case Action::Press:
        device.press(event.offset);
        break;
    case Action::Release:
        device.release(event.offset);
        break;
    case Action::MoveAxis:
        device.moveAxis(event.offset, event.position);
        break;
    case Action::SetHat:
        device.setPov(0, event.angle);
        break;
    case Action::MoveMouse:
        device.moveMouse(event.dx, event.dy);
        break;
    case Action::ModeChange:
        break;
    }
}

}  // namespace

const bool ScriptPlayer::HasGamepad = true;
const bool ScriptPlayer::PersonAtDialogs = false;

ScriptPlayer::ScriptPlayer(HostWindow& window) : window(window)
{
    model::Input& input = sim::machine().input;
    input.attachSystemKeyboard();
    input.attachSystemMouse();
    input.attach(model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, GamepadGuid, "padhost gamepad"));
}

ScriptPlayer::~ScriptPlayer() = default;

std::vector<EventOutcome> ScriptPlayer::play(const std::vector<ScriptEvent>& events)
{
    for (const ScriptEvent& event : events) {
        perform(event);
        hold(event);
    }
    return std::vector<EventOutcome>(events.size());
}

void ScriptPlayer::letGo()
{
    for (const Control& control : held)
        simDevice(control.device).release(control.offset);
    held.clear();
    model::Device& gamepad = simDevice(Device::Gamepad);
    for (DWORD axis : {DIJOFS_X, DIJOFS_Y, DIJOFS_Z, DIJOFS_RX, DIJOFS_RY, DIJOFS_RZ})
        gamepad.moveAxis(axis, 0.0);
    gamepad.setPov(0, model::PovCentred);
}

}  // namespace padhost
