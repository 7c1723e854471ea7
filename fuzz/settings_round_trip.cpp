// What is saved is what loads: arbitrary settings loaded, saved, loaded
// again from what was saved and saved again give two identical saves. The
// first byte chooses the store, even for the registry of the PSEmu Pro host
// and odd for the texts of an FPSE host; the rest are the values.
#include "Config/ConfigFPSE.h"
#include "Config/ConfigPSEmuPro.h"
#include "StoredValues.h"
#include "FreshMachine.h"

#include <map>

namespace {

// Saves the settings `settings` holds through the store of `saving`.
void saveThrough(Config& saving, const Config& settings)
{
    saving.ports = settings.ports;
    saving.vdiad = settings.vdiad;
    FUZZ_REQUIRE(saving.initForSave());
    saving.saveAll();
    saving.termForSave();
}

std::string registrySave(ConfigPSEmuPro& settings)
{
    model::Registry& registry = sim::machine().registry;
    registry.reset();
    ConfigPSEmuPro saving;
    saveThrough(saving, settings);
    return registry.exportText();
}

void registryRoundTrip(FuzzInput& input)
{
    const FreshMachine machine;
    plantInRegistry(input);
    ConfigPSEmuPro arbitrary;
    FUZZ_REQUIRE(arbitrary.load());
    const std::string first = registrySave(arbitrary);
    ConfigPSEmuPro reloaded;
    FUZZ_REQUIRE(reloaded.load());
    FUZZ_REQUIRE(registrySave(reloaded) == first);
}

std::map<std::string, std::string> hostSave(FakeFPSEHost& host, ConfigFPSE& settings)
{
    host.texts.clear();
    ConfigFPSE saving(&host.hostInterface);
    saveThrough(saving, settings);
    return host.texts;
}

void hostRoundTrip(FuzzInput& input)
{
    FakeFPSEHost host;
    plantInHost(input, host);
    ConfigFPSE arbitrary(&host.hostInterface);
    FUZZ_REQUIRE(arbitrary.load());
    const std::map<std::string, std::string> first = hostSave(host, arbitrary);
    ConfigFPSE reloaded(&host.hostInterface);
    FUZZ_REQUIRE(reloaded.load());
    FUZZ_REQUIRE(hostSave(host, reloaded) == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    if (input.byte() % 2 == 0)
        registryRoundTrip(input);
    else
        hostRoundTrip(input);
    return 0;
}
