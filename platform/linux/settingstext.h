// The settings file's bytes turned into registry content, as the Linux store
// reads them: whatever regedit writes loads to the same values as on
// Windows, and a damaged line costs only itself.
#pragma once

#include "model/registry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace linuxhost {

// Told one by one; more are counted.
constexpr size_t ToldProblems = 20;

// Loads what `bytes` hold into `registry` and gives one message for each
// of the first ToldProblems problems, "ORIGIN:LINE: problem; what was left
// out", and for more, one with their count, "ORIGIN: N more problems, M in
// all". A text that is not regedit text loads nothing.
std::vector<std::string> loadSettingsText(const std::string& bytes, const std::string& origin,
                                          model::Registry& registry);

}  // namespace linuxhost
