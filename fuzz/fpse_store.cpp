// The FPSE store's texts: whatever text the host holds for a value decodes
// as a number or as bytes that the store encodes to a text decoding to the
// same again, or else counts as missing and leaves the caller's variable as
// it was; a whole load on such texts succeeds.
#include "Config/ConfigFPSE.h"
#include "StoredValues.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

void checkNumber(ConfigFPSE& store, const char* name)
{
    constexpr DWORD Untouched = 0xDEADBEEF;
    DWORD value = Untouched;
    if (store.loadKeyValue(name, value) == 0) {
        FUZZ_REQUIRE(value == Untouched);
        return;
    }
    FUZZ_REQUIRE(store.saveKeyValue(name, value));
    DWORD again = ~value;
    FUZZ_REQUIRE(store.loadKeyValue(name, again) != 0);
    FUZZ_REQUIRE(again == value);
}

void checkBytes(ConfigFPSE& store, const char* name)
{
    std::vector<BYTE> bytes(Config::MaxBinaryValueSize);
    const DWORD count = store.loadKeyValue(name, bytes.data(), Config::MaxBinaryValueSize);
    FUZZ_REQUIRE(count <= Config::MaxBinaryValueSize);
    if (count == 0)
        return;
    FUZZ_REQUIRE(store.saveKeyValue(name, bytes.data(), count));
    std::vector<BYTE> again(Config::MaxBinaryValueSize);
    FUZZ_REQUIRE(store.loadKeyValue(name, again.data(), Config::MaxBinaryValueSize) == count);
    FUZZ_REQUIRE(std::memcmp(again.data(), bytes.data(), count) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FakeFPSEHost host;
    FuzzInput input(data, size);
    plantInHost(input, host);
    const std::map<std::string, std::string> texts = host.texts;

    ConfigFPSE store(&host.hostInterface);
    FUZZ_REQUIRE(store.load());
    for (const auto& text : texts) {
        host.texts = texts;
        checkNumber(store, text.first.c_str());
        host.texts = texts;
        checkBytes(store, text.first.c_str());
    }
    return 0;
}
