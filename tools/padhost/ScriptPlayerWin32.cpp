// The scripted user under Wine: keys and the mouse go through xdotool to the
// X display, where Wine hands them to the focused host window. Wine offers no
// game controller, so the gamepad's events are skipped.
#include "ScriptPlayer.h"

#include "Keys.h"

namespace padhost {

namespace {

using Action = ScriptEvent::Action;

const char Xdotool[] = "Z:\\usr\\bin\\xdotool";
// Wine starts a Unix program without a process handle to wait on. Instead
// every batch of events ends with a tap of this key: once its release has
// reached the window, so has everything before it. The plugin reads the
// keyboard's state, so a key pressed and released between two reads is not
// seen there.
const char MarkerKeysym[] = "Pause";
constexpr WPARAM MarkerKey = VK_PAUSE;
constexpr DWORD ArrivalTimeout = 1000;

std::string buttonNumber(DWORD offset)
{
    return offset == DIMOFS_BUTTON0 ? "1" : offset == DIMOFS_BUTTON1 ? "3" : offset == DIMOFS_BUTTON2 ? "2" : "8";
}

// The xdotool command for a press or release of a key or a mouse button;
// empty when X has no name for the key.
std::string pressCommand(Action action, const Control& control)
{
    const bool down = action == Action::Press;
    if (control.device == Device::Mouse)
        return (down ? " mousedown " : " mouseup ") + buttonNumber(control.offset);
    const char* keysym = keysymOf(static_cast<BYTE>(control.offset));
    if (keysym == nullptr)
        return std::string();
    return (down ? " keydown " : " keyup ") + std::string(keysym);
}

// The xdotool command for an event, or empty with the reason in `skipped`.
std::string commandFor(const ScriptEvent& event, std::string& skipped)
{
    if (event.device == Device::Gamepad) {
        skipped = "skipped: Wine offers no game controller";
        return std::string();
    }
    if (event.action == Action::MoveMouse)
        return " mousemove_relative -- " + std::to_string(event.dx) + " " + std::to_string(event.dy);
    const std::string command = pressCommand(event.action, Control{event.device, event.offset});
    if (command.empty())
        skipped = "skipped: X has no key for it";
    return command;
}

void dropKeyMessages(HWND window)
{
    MSG message;
    while (PeekMessageA(&message, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

bool markerArrived(HWND window)
{
    const DWORD start = GetTickCount();
    for (DWORD passed = 0; passed < ArrivalTimeout; passed = GetTickCount() - start) {
        MSG message;
        while (PeekMessageA(&message, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            if (message.message == WM_KEYUP && message.wParam == MarkerKey)
                return true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ArrivalTimeout - passed, QS_ALLINPUT);
    }
    return false;
}

// Sends `commands` to the window and waits until they have arrived; empty,
// or what went wrong.
std::string typeIntoWindow(HWND window, const std::string& commands)
{
    std::string line = std::string(Xdotool) + commands + " key " + MarkerKeysym;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    dropKeyMessages(window);
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return "cannot run " + std::string(Xdotool) + ": error " + std::to_string(GetLastError());
    for (HANDLE handle : {process.hProcess, process.hThread}) {
        if (handle != nullptr)
            CloseHandle(handle);
    }
    if (!markerArrived(window))
        return "xdotool's input did not arrive within " + std::to_string(ArrivalTimeout) + " ms";
    return std::string();
}

}  // namespace

const bool ScriptPlayer::HasGamepad = false;
const bool ScriptPlayer::PersonAtDialogs = true;

ScriptPlayer::ScriptPlayer(HostWindow& window) : window(window) {}

ScriptPlayer::~ScriptPlayer() { letGo(); }

std::vector<std::string> ScriptPlayer::play(const std::vector<ScriptEvent>& events)
{
    std::vector<std::string> notes(events.size());
    std::string commands;
    for (size_t i = 0; i < events.size(); ++i) {
        commands += commandFor(events[i], notes[i]);
        if (notes[i].empty())
            hold(events[i]);
    }
    if (commands.empty())
        return notes;
    const std::string problem = typeIntoWindow(window.handle(), commands);
    for (size_t i = 0; i < events.size(); ++i) {
        if (notes[i].empty() && !problem.empty())
            notes[i] = "not played: " + problem;
    }
    return notes;
}

void ScriptPlayer::letGo()
{
    std::string commands;
    for (const Control& control : held)
        commands += pressCommand(Action::Release, control);
    held.clear();
    if (commands.empty())
        return;
    typeIntoWindow(window.handle(), commands);
}

}  // namespace padhost
