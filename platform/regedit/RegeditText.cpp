#include "regedit/RegeditText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace regedit {

namespace {

// One line as regedit reads it: continuation backslashes joined, numbered
// after the first physical line it came from.
struct Line {
    int number;
    std::string text;
};

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lines of a text one at a time, as regedit reads them: continuation
// backslashes joined, comments and blank lines dropped, line ends of either
// kind. (Not a string stream: memory running out there would read as the
// end of the text.)
class Lines {
public:
    explicit Lines(const std::string& text) : text(text) {}

    bool next(Line& line)
    {
        line.text.clear();
        while (start < text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const size_t length = end > start && text[end - 1] == '\r' ? end - start - 1 : end - start;
            std::string part = trim(text.substr(start, length));
            start = end + 1;
            ++number;
            const bool continues = !part.empty() && part.back() == '\\';
            if (continues)
                part.pop_back();
            if (line.text.empty())
                line.number = number;
            line.text += part;
            if (continues)
                continue;
            if (!line.text.empty() && line.text.front() != ';')
                return true;
            line.text.clear();
        }
        return !line.text.empty();
    }

private:
    const std::string& text;
    size_t start = 0;
    int number = 0;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool parseHexNumber(const std::string& text, size_t maxDigits, uint64_t& number)
{
    if (text.empty() || text.size() > maxDigits)
        return false;
    number = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return false;
        number = number * 16 + static_cast<uint64_t>(digit);
    }
    return true;
}

bool parseHexBytes(const std::string& text, std::vector<BYTE>& data)
{
    data.clear();
    if (text.empty())
        return true;
    for (size_t start = 0;;) {
        const size_t end = std::min(text.find(',', start), text.size());
        uint64_t byte;
        if (!parseHexNumber(trim(text.substr(start, end - start)), 2, byte))
            return false;
        data.push_back(static_cast<BYTE>(byte));
        if (end == text.size())
            return true;
        start = end + 1;
    }
}

// A quoted text starting at `pos`; on success `pos` is just past its closing quote.
bool parseQuoted(const std::string& line, size_t& pos, std::string& text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] == '"') {
            ++pos;
            return true;
        }
        if (line[pos] == '\\' && pos + 1 < line.size())
            ++pos;
        text += line[pos];
    }
    return false;
}

void appendUtf8(std::string& text, uint32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
        return;
    }
    const int continuations = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    static const BYTE Leads[] = {0, 0xC0, 0xE0, 0xF0};
    text += static_cast<char>(Leads[continuations] | (code >> (6 * continuations)));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
        text += static_cast<char>(0x80 | ((code >> shift) & 0x3F));
}

// UTF-16LE code units as UTF-8. Returns what was wrong with them, or
// nothing; `text` holds what came before the problem.
std::string utf16ToUtf8(const char* bytes, size_t size, std::string& text)
{
    const auto unitAt = [&](size_t pos) {
        return static_cast<uint32_t>(static_cast<BYTE>(bytes[pos]) | static_cast<BYTE>(bytes[pos + 1]) << 8);
    };
    const auto isSecondHalf = [](uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; };
    text.clear();
    for (size_t pos = 0; pos < size; pos += 2) {
        if (pos + 1 == size)
            return "UTF-16 must end with a whole character";
        uint32_t code = unitAt(pos);
        if (code >= 0xD800 && code < 0xE000) {
            if (isSecondHalf(code) || pos + 3 >= size || !isSecondHalf(unitAt(pos + 2)))
                return "UTF-16 must not hold half of a surrogate pair";
            pos += 2;
            code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(pos) - 0xDC00);
        }
        appendUtf8(text, code);
    }
    return std::string();
}

const char BadHexBytes[] = "hex data must be bytes of one or two hex digits separated by commas";

// Each parser of value data returns what was wrong with it, or nothing.
std::string parseText(const std::string& text, Value& value)
{
    size_t pos = 0;
    std::string string;
    if (!parseQuoted(text, pos, string) || pos != text.size())
        return "a text value must be one quoted text";
    value.type = REG_SZ;
    value.data.assign(string.begin(), string.end());
    value.data.push_back(0);
    return std::string();
}

std::string parseDword(const std::string& digits, Value& value)
{
    uint64_t number;
    if (!parseHexNumber(digits, 8, number))
        return "dword: takes one to eight hex digits";
    const DWORD dword = static_cast<DWORD>(number);
    value.type = REG_DWORD;
    value.data.assign(reinterpret_cast<const BYTE*>(&dword), reinterpret_cast<const BYTE*>(&dword) + 4);
    return std::string();
}

// hex: or hex(type): with the type's digits in `type`, empty for hex:. In
// version 5.00 text the data of the text types is UTF-16LE, which becomes
// the 8-bit form that REGEDIT4 text holds.
std::string parseHex(const std::string& typeDigits, const std::string& bytes, bool wideTexts, Value& value)
{
    uint64_t type = REG_BINARY;
    if (!typeDigits.empty() && !parseHexNumber(typeDigits, 8, type))
        return "hex(type): takes the type as one to eight hex digits";
    value.type = static_cast<DWORD>(type);
    if (!parseHexBytes(bytes, value.data))
        return BadHexBytes;
    if (!wideTexts || (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ))
        return std::string();
    std::string text;
    const std::string problem =
        utf16ToUtf8(reinterpret_cast<const char*>(value.data.data()), value.data.size(), text);
    if (!problem.empty())
        return "the data of a text type: " + problem;
    value.data.assign(text.begin(), text.end());
    return std::string();
}

// The data after "=".
std::string parseValueData(const std::string& text, bool wideTexts, Value& value)
{
    if (!text.empty() && text.front() == '"')
        return parseText(text, value);
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return "the data must be a quoted text, dword:, hex: or hex(type):";
    const std::string kind = trim(text.substr(0, colon));
    const std::string body = trim(text.substr(colon + 1));
    if (sameName(kind, "dword"))
        return parseDword(body, value);
    if (sameName(kind, "hex"))
        return parseHex(std::string(), body, wideTexts, value);
    if (kind.size() > 5 && sameName(kind.substr(0, 4), "hex(") && kind.back() == ')')
        return parseHex(kind.substr(4, kind.size() - 5), body, wideTexts, value);
    return "unknown kind of data \"" + kind + ":\"";
}

bool parseKeyLine(const std::string& line, std::string& path)
{
    if (line.size() < 2 || line.back() != ']')
        return false;
    const std::string full = line.substr(1, line.size() - 2);
    const size_t rootLength = std::strlen(CurrentUserRoot);
    if (!sameName(full.substr(0, rootLength), CurrentUserRoot))
        return false;
    if (full.size() > rootLength && full[rootLength] != '\\')
        return false;
    path = full.size() > rootLength ? full.substr(rootLength + 1) : std::string();
    return true;
}

std::string parseValueLine(const std::string& line, bool wideTexts, Value& value)
{
    size_t pos = 0;
    if (line[0] == '@') {
        value.name.clear();
        pos = 1;
    } else if (!parseQuoted(line, pos, value.name)) {
        return "a value starts with its quoted name, or @ for the default value";
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return "\"=\" expected after the value's name";
    return parseValueData(trim(line.substr(pos + 1)), wideTexts, value);
}

const char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";
const char Utf16ByteOrderMark[] = "\xFF\xFE";

// The text as 8-bit characters: UTF-16LE, as regedit writes today, becomes
// UTF-8 with its line ends where they were; 8-bit text stays as it is,
// without a UTF-8 byte-order mark. UTF-16 that cannot be read gives false,
// the problem, and the whole lines before it.
bool decodeText(const std::string& bytes, std::string& text, ParseError& error)
{
    if (bytes.compare(0, 2, Utf16ByteOrderMark) != 0) {
        text = bytes.compare(0, 3, Utf8ByteOrderMark) == 0 ? bytes.substr(3) : bytes;
        return true;
    }
    const std::string problem = utf16ToUtf8(bytes.data() + 2, bytes.size() - 2, text);
    if (problem.empty())
        return true;
    error = ParseError{1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')), problem, LeftOut::Rest};
    const size_t lastEnd = text.rfind('\n');
    text.erase(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    return false;
}

bool isHeader(const std::string& line) { return line == Regedit4Header || line == Regedit5Header; }

// The first problems, as many as are kept, and the count of all.
class Problems {
public:
    Problems(std::vector<ParseError>& kept, size_t limit) : kept(kept), limit(limit) {}

    void add(ParseError problem)
    {
        if (kept.size() < limit)
            kept.push_back(std::move(problem));
        ++count;
    }
    size_t total() const { return count; }

private:
    std::vector<ParseError>& kept;
    const size_t limit;
    size_t count = 0;
};

// The keys and values of the lines after the header.
class Reader {
public:
    Reader(bool wideTexts, std::vector<Key>& keys, Problems& problems)
        : wideTexts(wideTexts), keys(keys), problems(problems)
    {
    }

    void read(const Line& line)
    {
        if (line.text.front() == '[')
            readKey(line);
        else if (!inBadKey)
            readValue(line);
    }

private:
    void readKey(const Line& line)
    {
        Key key;
        inBadKey = !parseKeyLine(line.text, key.path);
        if (inBadKey)
            report(line, "a key of " + std::string(CurrentUserRoot) + " expected, not " + line.text,
                   LeftOut::KeyAndItsValues);
        else
            keys.push_back(std::move(key));
    }

    void readValue(const Line& line)
    {
        if (keys.empty()) {
            report(line, "a value before the first [key]", LeftOut::Line);
            return;
        }
        Value value;
        const std::string problem = parseValueLine(line.text, wideTexts, value);
        if (problem.empty())
            keys.back().values.push_back(std::move(value));
        else
            report(line, problem, LeftOut::Line);
    }

    void report(const Line& line, const std::string& message, LeftOut leftOut)
    {
        problems.add(ParseError{line.number, message, leftOut});
    }

    const bool wideTexts;
    std::vector<Key>& keys;
    Problems& problems;
    bool inBadKey = false;  // the values below a key line not understood belong to no key
};

}  // namespace

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

size_t parseLeniently(const std::string& text, std::vector<Key>& keys, std::vector<ParseError>& kept,
                      size_t keptProblems)
{
    keys.clear();
    kept.clear();
    Problems problems(kept, keptProblems);
    std::string source;
    ParseError undecoded;
    const bool decoded = decodeText(text, source, undecoded);
    Lines lines(source);
    Line header{0, std::string()};
    const bool empty = !lines.next(header);
    if (empty && !decoded) {
        undecoded.leftOut = LeftOut::Everything;
        problems.add(undecoded);
        return problems.total();
    }
    if (empty || !isHeader(header.text)) {
        problems.add(ParseError{empty ? 1 : header.number,
                                std::string("the text must start with \"") + Regedit4Header + "\" or \"" +
                                    Regedit5Header + "\"",
                                LeftOut::Everything});
        return problems.total();
    }
    Reader reader(header.text == Regedit5Header, keys, problems);
    for (Line line{0, std::string()}; lines.next(line);)
        reader.read(line);
    if (!decoded)
        problems.add(undecoded);
    return problems.total();
}

bool parse(const std::string& text, std::vector<Key>& keys, ParseError& error)
{
    std::vector<ParseError> problems;
    if (parseLeniently(text, keys, problems, 1) == 0)
        return true;
    keys.clear();
    error = problems.front();
    return false;
}

}  // namespace regedit
