// The Linux store's settings file, byte for byte as the plugin reads it. Any
// bytes load in one pass; a file that regedit would import loads to what
// the simulated registry imports from it, without a message; otherwise the
// first message names the line of the first problem, one message for each
// problem at most one for each line. What loaded saves and loads again as
// it is.
#include "FreshMachine.h"
#include "FuzzInput.h"
#include "regedit/RegeditText.h"
#include "settingstext.h"

#include <algorithm>

namespace {

const std::string Origin = "padOstrakin.reg";

bool namesALine(const std::string& message, int line)
{
    const std::string place = Origin + ":" + std::to_string(line) + ": ";
    return message.compare(0, place.size(), place) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    model::Registry loaded;
    const std::vector<std::string> messages = linuxhost::loadSettingsText(bytes, Origin, loaded);
    FUZZ_REQUIRE(messages.size() <= static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);

    std::vector<regedit::Key> keys;
    regedit::ParseError error;
    const FreshMachine machine;
    model::Registry& imported = machine->registry;
    if (regedit::parse(bytes, keys, error)) {
        FUZZ_REQUIRE(messages.empty());
        FUZZ_REQUIRE(imported.importText(bytes));
        FUZZ_REQUIRE(loaded.exportText() == imported.exportText());
    } else {
        FUZZ_REQUIRE(!messages.empty() && namesALine(messages.front(), error.line));
    }

    const std::string saved = loaded.exportText();
    model::Registry again;
    FUZZ_REQUIRE(linuxhost::loadSettingsText(saved, Origin, again).empty());
    FUZZ_REQUIRE(again.exportText() == saved);
    return 0;
}
