/*
 * Converts whole strings to numbers within a range, writing `value` only on success.
 */
#include "Numbers.h"

#include <cerrno>
#include <cstdlib>

namespace padhost {

bool parseInteger(const std::string& text, long low, long high, int& value)
{
    char* end = nullptr;
    // strtol never clears errno, so an old ERANGE would refuse a good number. An overflowing one
    // comes back clamped, and could otherwise pass for the limit.
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool parseFraction(const std::string& text, double low, double high, double& value)
{
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The comparisons are false for a NaN, which the range thus refuses.
    if (text.empty() || *end != '\0' || !(number >= low && number <= high))
        return false;
    value = number;
    return true;
}

}  // namespace padhost
