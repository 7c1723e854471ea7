// Runs whole controller exchanges: the bytes sent at positions 0, 1, 2, ...
// in, the controller's answers out. Byte strings are also written as hex
// text ("01 42 00") so that tables of exchanges read like a bus trace.
#pragma once

#include "Pad/PSXPad.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline Bytes runExchange(PSXPad& pad, const Bytes& sent)
{
    Bytes answers;
    for (size_t i = 0; i < sent.size(); ++i)
        answers.push_back(pad.com(static_cast<int>(i), sent[i]));
    return answers;
}

inline Bytes bytes(const std::string& hexText)
{
    Bytes result;
    std::istringstream in(hexText);
    std::string digits;
    while (in >> digits)
        result.push_back(static_cast<unsigned char>(std::strtoul(digits.c_str(), nullptr, 16)));
    return result;
}

inline std::string hex(const Bytes& values)
{
    std::string text;
    char digits[4];
    for (unsigned char b : values) {
        std::snprintf(digits, sizeof(digits), "%02X ", b);
        text += digits;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

inline std::string runExchange(PSXPad& pad, const std::string& sent) { return hex(runExchange(pad, bytes(sent))); }

// The read command as the host read functions send it.
constexpr const char* ReadExchange = "01 42 00 00 00 00 00 00 00";

// What a game sends to set up a Dualshock and run its motors (psx-spx,
// "Controllers - Configuration Commands"): configuration mode, analog mode
// locked, both motors mapped (the small one to position 3, the large one to
// position 4), the model asked for, configuration mode left with the unused
// positions 0x5A as games send them; then the read that runs both motors,
// the small one on and the large one at half strength.
namespace GameCommand {
constexpr const char* EnterConfiguration = "01 43 00 01 00 00 00 00 00";
constexpr const char* AnalogLocked = "01 44 00 01 03 00 00 00 00";
constexpr const char* MapBothMotors = "01 4D 00 00 01 FF FF FF FF";
constexpr const char* QueryModel = "01 45 00 00 00 00 00 00 00";
constexpr const char* LeaveConfiguration = "01 43 00 00 5A 5A 5A 5A 5A";
constexpr const char* ReadWithMotors = "01 42 00 01 80 00 00 00 00";
}  // namespace GameCommand
