// Registry settings as regedit writes them, of keys below HKEY_CURRENT_USER:
// "REGEDIT4" 8-bit text, or "Windows Registry Editor Version 5.00" text,
// which today's regedit writes in UTF-16LE with a byte-order mark.
#pragma once

#include "platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace regedit {

constexpr char Regedit4Header[] = "REGEDIT4";
constexpr char Regedit5Header[] = "Windows Registry Editor Version 5.00";
constexpr char CurrentUserRoot[] = "HKEY_CURRENT_USER";

struct Value {
    std::string name;  // empty for the key's default value (@)
    DWORD type;
    std::vector<BYTE> data;
};

// One [key] section, in the order of the text; a key named twice gives two.
struct Key {
    std::string path;  // below HKEY_CURRENT_USER, as spelled, without the leading backslash
    std::vector<Value> values;
};

// What a problem leaves out of the keys that a lenient read gives.
enum class LeftOut {
    Line,             // the line it is on
    KeyAndItsValues,  // a key line not understood, and the values below it
    Rest,             // the line and everything after it
    Everything,       // the whole text: it is not regedit text
};

struct ParseError {
    int line = 0;  // 1 for the first line of the text
    std::string message;
    LeftOut leftOut = LeftOut::Everything;
};

// Key paths and value names compare as the registry compares them: without
// regard to ASCII case.
bool sameName(const std::string& a, const std::string& b);

// Reads the whole text, the bytes of a file: 8-bit text (a UTF-8 byte-order
// mark is skipped) or UTF-16LE after its byte-order mark. Values hold their
// data in the 8-bit form the registry's A calls take; characters of UTF-16
// text (and of the text types' hex data in version 5.00 text) reach it as
// UTF-8, which is the same as those calls' code page for ASCII only. A text
// that is not understood to its last line gives false and the first
// problem, and leaves `keys` empty.
bool parse(const std::string& text, std::vector<Key>& keys, ParseError& error);

// Reads the same text as parse(), keeping whatever is understood: each
// problem, in the order of the text, leaves out what it says and nothing
// more. A text that parse() reads gives the same keys and no problem;
// otherwise the first problem is the one parse() gives. Only the first
// `keptProblems` problems are kept; the number of all is returned.
size_t parseLeniently(const std::string& text, std::vector<Key>& keys, std::vector<ParseError>& problems,
                      size_t keptProblems = SIZE_MAX);

}  // namespace regedit
