// padhost's scripts. What parses comes out in frame order, each event
// described in words that the parser reads back to the same event, and mode
// events bind to a control or drop out.
#include "FuzzInput.h"
#include "Script.h"

#include <algorithm>

namespace {

// The event as the script would say it, with its frame in front.
std::string lineOf(const padhost::ScriptEvent& event)
{
    return std::to_string(event.frame) + " " + padhost::describe(event) + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    padhost::Script script;
    std::string error;
    if (!padhost::Script::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz", script, error)) {
        FUZZ_REQUIRE(error.rfind("fuzz:", 0) == 0);
        return 0;
    }
    const std::vector<padhost::ScriptEvent>& events = script.events();
    std::string described;
    for (size_t i = 0; i < events.size(); ++i) {
        FUZZ_REQUIRE(i == 0 || events[i - 1].frame <= events[i].frame);
        FUZZ_REQUIRE(events[i].frame <= script.lastFrame());
        described += lineOf(events[i]);
    }
    padhost::Script reread;
    FUZZ_REQUIRE(padhost::Script::parse(described, "described", reread, error));
    FUZZ_REQUIRE(reread.events().size() == events.size());
    for (size_t i = 0; i < events.size(); ++i)
        FUZZ_REQUIRE(lineOf(reread.events()[i]) == lineOf(events[i]));

    const size_t modeEvents = std::count_if(events.begin(), events.end(), [](const padhost::ScriptEvent& event) {
        return event.action == padhost::ScriptEvent::Action::ModeChange;
    });
    const size_t count = events.size();
    padhost::Script unbound = script;
    FUZZ_REQUIRE(unbound.bindModeChange(nullptr) == static_cast<int>(modeEvents));
    const padhost::Control key{padhost::Device::Keyboard, 0x32};
    script.bindModeChange(&key);
    FUZZ_REQUIRE(script.events().size() == count + modeEvents);
    return 0;
}
