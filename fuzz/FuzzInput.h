// The fuzz input read front to back as small fields. Reads past the end give
// zeros and empty data, so that every input is a complete one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool empty() const { return position >= size; }

    uint8_t byte() { return position < size ? data[position++] : 0; }

    // Little-endian.
    uint16_t word()
    {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }
    uint32_t dword()
    {
        const uint32_t low = word();
        return low | static_cast<uint32_t>(word()) << 16;
    }

    // Up to `count` bytes, fewer at the end of the input.
    std::vector<uint8_t> bytes(size_t count)
    {
        count = std::min(count, size - std::min(position, size));
        std::vector<uint8_t> taken(data + position, data + position + count);
        position += count;
        return taken;
    }
    std::string text(size_t count)
    {
        const std::vector<uint8_t> taken = bytes(count);
        return std::string(taken.begin(), taken.end());
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// A property of the code under test that an input broke: the fuzzer records
// the input as a crash.
#define FUZZ_REQUIRE(condition) ((condition) ? static_cast<void>(0) : fuzzFailed(#condition, __FILE__, __LINE__))

[[noreturn]] inline void fuzzFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: %s does not hold\n", file, line, condition);
    std::abort();
}
