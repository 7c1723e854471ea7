// Regedit text, as padhost and the simulated registry read it. Any text
// either parses or names the line of its first problem; the registry imports
// exactly what parses, and what it exports imports again to the same text.
#include "FuzzInput.h"
#include "regedit/RegeditText.h"
#include "FreshMachine.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<regedit::Key> keys;
    regedit::ParseError error;
    const bool parsed = regedit::parse(text, keys, error);
    if (!parsed) {
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        FUZZ_REQUIRE(keys.empty());
        FUZZ_REQUIRE(error.line >= 1 && error.line <= lines);
        FUZZ_REQUIRE(!error.message.empty());
    }

    const FreshMachine machine;
    model::Registry& registry = machine->registry;
    FUZZ_REQUIRE(registry.importText(text) == parsed);
    if (!parsed)
        return 0;
    const std::string exported = registry.exportText();
    registry.reset();
    FUZZ_REQUIRE(registry.importText(exported));
    FUZZ_REQUIRE(registry.exportText() == exported);
    return 0;
}
