// The settings file's bytes turned into registry content, as the Linux store
// reads them: whatever regedit writes loads to the same values as on
// Windows, and a damaged line costs only itself.
#pragma once

#include "model/registry.h"

#include <string>
#include <vector>

namespace linuxhost {

// Loads what `bytes` hold into `registry` and gives one message for each
// problem, "ORIGIN:LINE: problem; what was left out". A text that is not
// regedit text loads nothing.
std::vector<std::string> loadSettingsText(const std::string& bytes, const std::string& origin,
                                          model::Registry& registry);

}  // namespace linuxhost
