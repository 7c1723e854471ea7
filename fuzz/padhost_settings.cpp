// padhost's settings files: regedit text that padhost reads, asks for the
// bindings and the mode-change control of, thins out and plants into the
// simulated registry. What parses plants.
#include "Devices.h"
#include "FuzzInput.h"
#include "Settings.h"
#include "FreshMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FreshMachine machine;
    padhost::Settings settings;
    std::string error;
    if (!padhost::Settings::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz", settings, error)) {
        FUZZ_REQUIRE(error.rfind("fuzz:", 0) == 0);
        return 0;
    }
    for (int port = 1; port <= 2; ++port) {
        for (PadConfigType set : {PadConfigType::Normal, PadConfigType::Mouse}) {
            for (int id = 0; id < BindingIdCount; ++id)
                settings.bindings(port, set, id);
        }
    }
    padhost::Control control;
    settings.modeChangeControl(control);
    settings.leaveOut(padhost::GamepadGuid);

    FUZZ_REQUIRE(settings.plant(error));
    return 0;
}
