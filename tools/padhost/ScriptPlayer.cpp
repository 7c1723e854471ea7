#include "ScriptPlayer.h"

#include <algorithm>

namespace padhost {

void ScriptPlayer::hold(const ScriptEvent& event)
{
    const auto same = [&](const Control& control) {
        return control.device == event.device && control.offset == event.offset;
    };
    held.erase(std::remove_if(held.begin(), held.end(), same), held.end());
    if (event.action == ScriptEvent::Action::Press)
        held.push_back(Control{event.device, event.offset});
}

}  // namespace padhost
