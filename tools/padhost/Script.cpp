#include "Script.h"

#include "Keys.h"
#include "Numbers.h"
#include "Options.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace padhost {

namespace {

using Words = std::vector<std::string>;
using Action = ScriptEvent::Action;

constexpr int MaxMotion = 1000;
constexpr DWORD HatCentred = 0xFFFFFFFFu;

struct NamedObject {
    const char* name;
    DWORD offset;
};

const NamedObject Axes[] = {{"x", DIJOFS_X},   {"y", DIJOFS_Y},   {"z", DIJOFS_Z},
                            {"rx", DIJOFS_RX}, {"ry", DIJOFS_RY}, {"rz", DIJOFS_RZ}};
const NamedObject MouseButtons[] = {
    {"left", DIMOFS_BUTTON0}, {"right", DIMOFS_BUTTON1}, {"middle", DIMOFS_BUTTON2}};

template <size_t Count>
bool findObject(const NamedObject (&objects)[Count], const std::string& name, DWORD& offset)
{
    for (const NamedObject& object : objects) {
        if (name == object.name) {
            offset = object.offset;
            return true;
        }
    }
    return false;
}

template <size_t Count>
const char* objectName(const NamedObject (&objects)[Count], DWORD offset)
{
    for (const NamedObject& object : objects) {
        if (object.offset == offset)
            return object.name;
    }
    return "?";
}

std::string quoted(const std::string& word) { return "\"" + word + "\""; }

// Each parser reads the words after the event's name; it returns what is
// wrong with them, or nothing.
std::string parsePress(const std::string& word, ScriptEvent& event)
{
    if (word != "down" && word != "up")
        return "down or up expected, not " + quoted(word);
    event.action = word == "down" ? Action::Press : Action::Release;
    return std::string();
}

std::string parseKeyEvent(const Words& words, ScriptEvent& event)
{
    BYTE code = 0;
    if (!parseKey(words[0], code))
        return "unknown key " + quoted(words[0]) + ": a DIK name such as UP, RETURN or A, or a code such as 0xC8";
    event.device = Device::Keyboard;
    event.offset = code;
    return parsePress(words[1], event);
}

std::string parseButtonEvent(const Words& words, ScriptEvent& event)
{
    int button = 0;
    if (!parseInteger(words[0], 0, 31, button))
        return "a gamepad button from 0 to 31 expected, not " + quoted(words[0]);
    event.device = Device::Gamepad;
    event.offset = DIJOFS_BUTTON(button);
    return parsePress(words[1], event);
}

std::string parseAxisEvent(const Words& words, ScriptEvent& event)
{
    if (!findObject(Axes, words[0], event.offset))
        return "an axis x, y, z, rx, ry or rz expected, not " + quoted(words[0]);
    if (!parseFraction(words[1], -1.0, 1.0, event.position))
        return "an axis position from -1 to 1 expected, not " + quoted(words[1]);
    event.device = Device::Gamepad;
    event.action = Action::MoveAxis;
    return std::string();
}

std::string parseHatEvent(const Words& words, ScriptEvent& event)
{
    int degrees = 0;
    if (words[0] == "centre" || words[0] == "center")
        event.angle = HatCentred;
    else if (parseInteger(words[0], 0, 359, degrees))
        event.angle = static_cast<DWORD>(degrees) * 100;
    else
        return "an angle from 0 to 359 degrees or centre expected, not " + quoted(words[0]);
    event.device = Device::Gamepad;
    event.action = Action::SetHat;
    return std::string();
}

std::string parseMouseEvent(const Words& words, ScriptEvent& event)
{
    int motion[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (!parseInteger(words[i], -MaxMotion, MaxMotion, motion[i]))
            return "a motion from -1000 to 1000 expected, not " + quoted(words[i]);
    }
    event.device = Device::Mouse;
    event.action = Action::MoveMouse;
    event.dx = motion[0];
    event.dy = motion[1];
    return std::string();
}

std::string parseMouseButtonEvent(const Words& words, ScriptEvent& event)
{
    if (!findObject(MouseButtons, words[0], event.offset))
        return "left, right or middle expected, not " + quoted(words[0]);
    event.device = Device::Mouse;
    return parsePress(words[1], event);
}

std::string parseModeEvent(const Words&, ScriptEvent& event)
{
    event.action = Action::ModeChange;
    return std::string();
}

struct EventKind {
    const char* name;
    const char* usage;
    size_t wordCount;
    std::string (*parse)(const Words& words, ScriptEvent& event);
};

const EventKind EventKinds[] = {
    {"key", "key <key> down|up", 2, parseKeyEvent},
    {"button", "button <0-31> down|up", 2, parseButtonEvent},
    {"axis", "axis <x|y|z|rx|ry|rz> <-1..1>", 2, parseAxisEvent},
    {"hat", "hat <degrees>|centre", 1, parseHatEvent},
    {"mouse", "mouse <dx> <dy>", 2, parseMouseEvent},
    {"mousebutton", "mousebutton left|right|middle down|up", 2, parseMouseButtonEvent},
    {"mode", "mode", 0, parseModeEvent},
};

Words wordsOf(const std::string& line)
{
    std::istringstream input(line.substr(0, line.find('#')));
    Words words;
    std::string word;
    while (input >> word)
        words.push_back(word);
    return words;
}

std::string parseEvent(const Words& words, ScriptEvent& event)
{
    if (!parseInteger(words[0], 1, MaxFrames, event.frame))
        return "a line starts with a frame number from 1 to " + std::to_string(MaxFrames) + ", not " +
               quoted(words[0]);
    if (words.size() == 1)
        return "an event expected after the frame number";
    for (const EventKind& kind : EventKinds) {
        if (words[1] != kind.name)
            continue;
        if (words.size() - 2 != kind.wordCount)
            return std::string("<frame> ") + kind.usage + " expected";
        return kind.parse(Words(words.begin() + 2, words.end()), event);
    }
    return "unknown event " + quoted(words[1]) + ": key, button, axis, hat, mouse, mousebutton or mode expected";
}

std::string pressText(const ScriptEvent& event)
{
    const char* const direction = event.action == Action::Press ? " down" : " up";
    switch (event.device) {
    case Device::Keyboard:
        return "key " + keyName(static_cast<BYTE>(event.offset)) + direction;
    case Device::Mouse:
        return std::string("mousebutton ") + objectName(MouseButtons, event.offset) + direction;
    case Device::Gamepad:
        return "button " + std::to_string(event.offset - DIJOFS_BUTTON(0)) + direction;
    }
    return std::string();
}

}  // namespace

std::string describe(const ScriptEvent& event)
{
    char text[64];
    switch (event.action) {
    case Action::Press:
    case Action::Release:
        return (event.modeChange ? "mode: " : "") + pressText(event);
    case Action::MoveAxis:
        std::snprintf(text, sizeof text, "axis %s %g", objectName(Axes, event.offset), event.position);
        return text;
    case Action::SetHat:
        return event.angle == HatCentred ? "hat centre" : "hat " + std::to_string(event.angle / 100);
    case Action::MoveMouse:
        return "mouse " + std::to_string(event.dx) + " " + std::to_string(event.dy);
    case Action::ModeChange:
        return "mode";
    }
    return std::string();
}

bool Script::parse(const std::string& text, const std::string& source, Script& script, std::string& error)
{
    std::istringstream input(text);
    std::string line;
    std::vector<ScriptEvent> events;
    for (int number = 1; std::getline(input, line); ++number) {
        const Words words = wordsOf(line);
        if (words.empty())
            continue;
        ScriptEvent event;
        const std::string problem = parseEvent(words, event);
        if (!problem.empty()) {
            error = source + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        events.push_back(event);
    }
    script.played = std::move(events);
    script.sortByFrame();
    return true;
}

int Script::lastFrame() const
{
    int last = 0;
    for (const ScriptEvent& event : played)
        last = std::max(last, event.action == Action::ModeChange ? event.frame + 1 : event.frame);
    return last;
}

int Script::bindModeChange(const Control* control)
{
    int leftOut = 0;
    std::vector<ScriptEvent> bound;
    for (const ScriptEvent& event : played) {
        if (event.action != Action::ModeChange) {
            bound.push_back(event);
            continue;
        }
        if (control == nullptr) {
            ++leftOut;
            continue;
        }
        ScriptEvent press = event;
        press.action = Action::Press;
        press.device = control->device;
        press.offset = control->offset;
        press.modeChange = true;
        ScriptEvent release = press;
        release.action = Action::Release;
        release.frame = std::min(event.frame + 1, MaxFrames);
        bound.push_back(press);
        bound.push_back(release);
    }
    played = std::move(bound);
    sortByFrame();
    return leftOut;
}

std::vector<ScriptEvent> Script::eventsOf(int frame) const
{
    std::vector<ScriptEvent> events;
    for (const ScriptEvent& event : played) {
        if (event.frame == frame)
            events.push_back(event);
    }
    return events;
}

void Script::sortByFrame()
{
    std::stable_sort(played.begin(), played.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

}  // namespace padhost
