#include "settingstext.h"

#include "regedit/RegeditText.h"

namespace linuxhost {

namespace {

const char* consequence(regedit::LeftOut leftOut)
{
    switch (leftOut) {
    case regedit::LeftOut::Line:
        return "the line is left out";
    case regedit::LeftOut::KeyAndItsValues:
        return "the key is left out with its values";
    case regedit::LeftOut::Rest:
        return "the rest of the file is left out";
    case regedit::LeftOut::Everything:
        break;
    }
    return "this is not a settings file; the defaults are used";
}

}  // namespace

std::vector<std::string> loadSettingsText(const std::string& bytes, const std::string& origin,
                                          model::Registry& registry)
{
    std::vector<regedit::Key> keys;
    std::vector<regedit::ParseError> problems;
    const size_t found = regedit::parseLeniently(bytes, keys, problems, ToldProblems);
    registry.import(keys);
    std::vector<std::string> messages;
    for (const regedit::ParseError& problem : problems)
        messages.push_back(origin + ":" + std::to_string(problem.line) + ": " + problem.message + "; " +
                           consequence(problem.leftOut));
    if (found > problems.size())
        messages.push_back(origin + ": " + std::to_string(found - problems.size()) + " more problems, " +
                           std::to_string(found) + " in all");
    return messages;
}

}  // namespace linuxhost
