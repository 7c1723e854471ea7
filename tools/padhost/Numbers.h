// Numbers in padhost's command line and scripts.
#pragma once

#include <string>

namespace padhost {

// A whole decimal number from `low` to `high`; false for anything else.
bool parseInteger(const std::string& text, long low, long high, int& value);

// A decimal fraction such as -0.5 from `low` to `high`.
bool parseFraction(const std::string& text, double low, double high, double& value);

}  // namespace padhost
