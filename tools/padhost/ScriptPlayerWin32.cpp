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
// every batch of events ends with a tap of this key, which no script can
// hold: once its release has reached the window, so has everything before
// it. The plugin reads the keyboard's state, so a key pressed and released
// between two reads is not seen there.
const char MarkerKeysym[] = "Pause";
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

// The xdotool command for an event, or empty with the reason it is skipped.
std::string commandFor(const ScriptEvent& event, EventOutcome& outcome)
{
    const auto skip = [&](const char* why) {
        outcome = EventOutcome{EventOutcome::Fate::Skipped, why};
        return std::string();
    };
    if (event.device == Device::Gamepad)
        return skip("Wine offers no game controller");
    if (event.action == Action::MoveMouse)
        return " mousemove_relative -- " + std::to_string(event.dx) + " " + std::to_string(event.dy);
    const std::string command = pressCommand(event.action, Control{event.device, event.offset});
    return command.empty() ? skip("X has no key for it") : command;
}

void dropKeyMessages(HWND window)
{
    MSG message;
    while (PeekMessageA(&message, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

// The marker's release is known by its key, whatever the script holds: with
// Ctrl held the key reads as VK_CANCEL, with Alt held its messages are the
// system keys'. Num Lock shares its scan code, as an extended key.
bool isMarkerRelease(const MSG& message)
{
    constexpr LPARAM MarkerScanCode = 0x45;
    constexpr LPARAM ScanCodeAndExtended = 0x1FF;
    return (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) &&
           ((message.lParam >> 16) & ScanCodeAndExtended) == MarkerScanCode;
}

bool markerArrived(HWND window)
{
    const DWORD start = GetTickCount();
    for (DWORD passed = 0; passed < ArrivalTimeout; passed = GetTickCount() - start) {
        MSG message;
        while (PeekMessageA(&message, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            if (isMarkerRelease(message))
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

std::vector<EventOutcome> ScriptPlayer::play(const std::vector<ScriptEvent>& events)
{
    std::vector<EventOutcome> outcomes(events.size());
    std::string commands;
    for (size_t i = 0; i < events.size(); ++i) {
        commands += commandFor(events[i], outcomes[i]);
        if (outcomes[i].fate == EventOutcome::Fate::Played)
            hold(events[i]);
    }
    if (commands.empty())
        return outcomes;
    const std::string problem = typeIntoWindow(window.handle(), commands);
    for (EventOutcome& outcome : outcomes) {
        if (outcome.fate == EventOutcome::Fate::Played && !problem.empty())
            outcome = EventOutcome{EventOutcome::Fate::Lost, problem};
    }
    return outcomes;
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
