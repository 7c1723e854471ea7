// rc2table: turns the dialog templates of a resource script into a C++ table
// for the builds off Windows, so that they show the same dialogs as
// the Windows build.
//
//   rc2table <script.rc> <output.cpp> <qualified table name>
//
// It reads the restricted form the plugin's script is written in: `#include`
// of a header of `#define NAME number` lines, and DIALOG resources whose
// body holds STYLE, CAPTION and FONT statements and a BEGIN ... END block of
// CONTROL statements with numeric styles. Anything else is an error.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct SyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Token {
    enum Kind { Word, Number, String, Comma, End } kind;
    std::string text;
    long value = 0;
    int line = 0;
};

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw SyntaxError("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

long parseNumber(const std::string& text)
{
    std::string digits = text;
    while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' || digits.back() == 'u'))
        digits.pop_back();
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 0);
    if (digits.empty() || *end != '\0')
        throw SyntaxError("bad number " + text);
    return value;
}

// Splits a script into tokens, running its preprocessor lines as it goes.
class Lexer {
public:
    Lexer(const std::string& path, std::map<std::string, long>& defines) : path(path), defines(defines)
    {
        const std::string text = readFile(path);
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        bool inComment = false;
        while (std::getline(lines, line)) {
            ++number;
            scanLine(stripComments(line, inComment), number);
        }
        tokens.push_back(Token{Token::End, "end of file", 0, number});
    }

    std::vector<Token> tokens;

private:
    static std::string stripComments(const std::string& line, bool& inComment)
    {
        std::string kept;
        bool inString = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (inComment) {
                if (line.compare(i, 2, "*/") == 0) {
                    inComment = false;
                    ++i;
                }
                continue;
            }
            if (line[i] == '"')
                inString = !inString;
            if (!inString && line.compare(i, 2, "//") == 0)
                break;
            if (!inString && line.compare(i, 2, "/*") == 0) {
                inComment = true;
                ++i;
                continue;
            }
            kept += line[i];
        }
        return kept;
    }

    void scanLine(const std::string& line, int number)
    {
        size_t pos = line.find_first_not_of(" \t\r");
        if (pos != std::string::npos && line[pos] == '#') {
            directive(line.substr(pos + 1), number);
            return;
        }
        while (pos < line.size()) {
            const char c = line[pos];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos;
            } else if (c == ',') {
                tokens.push_back(Token{Token::Comma, ",", 0, number});
                ++pos;
            } else if (c == '"') {
                tokens.push_back(Token{Token::String, scanString(line, pos, number), 0, number});
            } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
                const size_t start = pos++;
                while (pos < line.size() && std::isalnum(static_cast<unsigned char>(line[pos])))
                    ++pos;
                const std::string text = line.substr(start, pos - start);
                tokens.push_back(Token{Token::Number, text, parseNumber(text), number});
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                const size_t start = pos;
                while (pos < line.size() && (std::isalnum(static_cast<unsigned char>(line[pos])) || line[pos] == '_'))
                    ++pos;
                tokens.push_back(Token{Token::Word, line.substr(start, pos - start), 0, number});
            } else {
                throw SyntaxError(where(number) + "unexpected character '" + std::string(1, c) + "'");
            }
        }
    }

    // A quoted text: "" stands for one quote; \n, \t, \\ and \" as in C.
    std::string scanString(const std::string& line, size_t& pos, int number)
    {
        std::string text;
        for (++pos; pos < line.size(); ++pos) {
            const char c = line[pos];
            if (c == '"' && pos + 1 < line.size() && line[pos + 1] == '"') {
                text += '"';
                ++pos;
            } else if (c == '"') {
                ++pos;
                return text;
            } else if (c == '\\' && pos + 1 < line.size()) {
                const char escaped = line[++pos];
                text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                text += c;
            }
        }
        throw SyntaxError(where(number) + "unterminated string");
    }

    void directive(const std::string& text, int number)
    {
        std::istringstream words(text);
        std::string name;
        words >> name;
        if (name == "pragma")
            return;
        if (name == "include") {
            std::string file;
            words >> file;
            if (file.size() < 2 || file.front() != '"' || file.back() != '"')
                throw SyntaxError(where(number) + "#include needs a quoted file name");
            Lexer header(directoryOf(path) + file.substr(1, file.size() - 2), defines);
            if (header.tokens.size() > 1)
                throw SyntaxError(where(number) + file + " holds more than #define lines");
            return;
        }
        if (name == "define") {
            std::string symbol;
            std::string value;
            words >> symbol >> value;
            if (symbol.empty() || value.empty())
                throw SyntaxError(where(number) + "#define needs a name and a number");
            defines[symbol] = parseNumber(value);
            return;
        }
        throw SyntaxError(where(number) + "unsupported directive #" + name);
    }

    std::string where(int number) const { return path + ":" + std::to_string(number) + ": "; }

    std::string path;
    std::map<std::string, long>& defines;
};

struct Control {
    std::string text;
    long id;
    std::string className;
    long style;
    long rect[4];
};

struct Dialog {
    long id;
    std::string caption;
    long style = 0;
    std::string fontName;
    long pointSize = 0;
    long rect[4];
    std::vector<Control> controls;
};

class Parser {
public:
    Parser(const std::string& path, const std::vector<Token>& tokens, const std::map<std::string, long>& defines)
        : path(path), tokens(tokens), defines(defines)
    {
    }

    std::vector<Dialog> dialogs()
    {
        std::vector<Dialog> result;
        while (peek().kind != Token::End)
            result.push_back(dialog());
        return result;
    }

private:
    Dialog dialog()
    {
        Dialog dialog;
        dialog.id = number();
        keyword("DIALOG");
        rect(dialog.rect);
        while (!isWord("BEGIN")) {
            if (isWord("STYLE")) {
                next();
                dialog.style = number();
            } else if (isWord("CAPTION")) {
                next();
                dialog.caption = string();
            } else if (isWord("FONT")) {
                next();
                dialog.pointSize = number();
                comma();
                dialog.fontName = string();
            } else {
                fail("expected STYLE, CAPTION, FONT or BEGIN");
            }
        }
        next();
        while (!isWord("END")) {
            keyword("CONTROL");
            Control control;
            control.text = string();
            comma();
            control.id = number();
            comma();
            control.className = string();
            comma();
            control.style = number();
            comma();
            rect(control.rect);
            dialog.controls.push_back(control);
        }
        next();
        return dialog;
    }

    void rect(long (&values)[4])
    {
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                comma();
            values[i] = number();
        }
    }

    long number()
    {
        const Token& token = next();
        if (token.kind == Token::Number)
            return token.value;
        if (token.kind == Token::Word) {
            auto found = defines.find(token.text);
            if (found != defines.end())
                return found->second;
        }
        fail("expected a number or a defined name, found " + token.text, token);
    }

    std::string string()
    {
        const Token& token = next();
        if (token.kind != Token::String)
            fail("expected a quoted text, found " + token.text, token);
        return token.text;
    }

    void comma()
    {
        const Token& token = next();
        if (token.kind != Token::Comma)
            fail("expected ',', found " + token.text, token);
    }

    void keyword(const char* word)
    {
        if (!isWord(word))
            fail(std::string("expected ") + word + ", found " + peek().text);
        next();
    }

    bool isWord(const char* word) const { return peek().kind == Token::Word && peek().text == word; }
    const Token& peek() const { return tokens[pos]; }
    const Token& next()
    {
        const Token& token = tokens[pos];
        if (token.kind != Token::End)
            ++pos;
        return token;
    }

    [[noreturn]] void fail(const std::string& message) const { fail(message, peek()); }
    [[noreturn]] void fail(const std::string& message, const Token& token) const
    {
        throw SyntaxError(path + ":" + std::to_string(token.line) + ": " + message);
    }

    std::string path;
    const std::vector<Token>& tokens;
    const std::map<std::string, long>& defines;
    size_t pos = 0;
};

std::string cString(const std::string& text)
{
    std::string result = "\"";
    for (char c : text) {
        if (c == '\n') {
            result += "\\n";
        } else if (c == '\t') {
            result += "\\t";
        } else {
            if (c == '"' || c == '\\')
                result += '\\';
            result += c;
        }
    }
    return result + '"';
}

std::string hex(long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lXu", static_cast<unsigned long>(value) & 0xFFFFFFFFul);
    return text;
}

std::string rectText(const long (&rect)[4])
{
    return std::to_string(rect[0]) + ", " + std::to_string(rect[1]) + ", " + std::to_string(rect[2]) + ", " +
           std::to_string(rect[3]);
}

std::string table(const std::string& source, const std::vector<Dialog>& dialogs, const std::string& name)
{
    std::ostringstream out;
    const size_t slash = source.find_last_of('/');
    out << "// Generated by rc2table from " << source.substr(slash == std::string::npos ? 0 : slash + 1)
        << ". Edit the resource script instead.\n"
        << "#include \"model/resources.h\"\n\nnamespace {\n";
    for (const Dialog& dialog : dialogs) {
        if (dialog.controls.empty())
            continue;
        out << "\nconst model::ControlTemplate dialog" << dialog.id << "Controls[] = {\n";
        for (const Control& control : dialog.controls) {
            out << "    {" << cString(control.text) << ", " << control.id << ", " << cString(control.className) << ", "
                << hex(control.style) << ", " << rectText(control.rect) << "},\n";
        }
        out << "};\n";
    }
    out << "\nconst model::DialogTemplate dialogs[] = {\n";
    for (const Dialog& dialog : dialogs) {
        out << "    {" << dialog.id << ", " << cString(dialog.caption) << ", " << hex(dialog.style) << ", "
            << cString(dialog.fontName) << ", " << dialog.pointSize << ", " << rectText(dialog.rect) << ", ";
        if (dialog.controls.empty())
            out << "nullptr, 0},\n";
        else
            out << "dialog" << dialog.id << "Controls, " << dialog.controls.size() << "},\n";
    }
    out << "};\n\n}  // namespace\n\nconst model::ResourceTable " << name << " = {dialogs, " << dialogs.size() << "};\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: rc2table <script.rc> <output.cpp> <qualified table name>\n";
        return 2;
    }
    try {
        std::map<std::string, long> defines;
        Lexer lexer(argv[1], defines);
        const std::vector<Dialog> dialogs = Parser(argv[1], lexer.tokens, defines).dialogs();
        if (dialogs.empty())
            throw SyntaxError(std::string(argv[1]) + ": no DIALOG resource");
        std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
        output << table(argv[1], dialogs, argv[3]);
        if (!output.flush())
            throw SyntaxError(std::string("cannot write ") + argv[2]);
    } catch (const SyntaxError& error) {
        std::cerr << "rc2table: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
