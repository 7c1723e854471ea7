// The values the plugin stores, and stores filled with fuzzed values.
//
// A fuzzed value is [name: 2 bytes][type][length: 2 bytes][data], the
// numbers little-endian. A name with its top bit clear picks one of
// storedNames(), by the rest modulo their count; with it set, a name of its
// own follows (a length byte and the characters). The type byte is 0 for
// the value's own type, 1 to 5 for REG_DWORD, REG_BINARY, REG_SZ, REG_QWORD
// and REG_NONE, and anything else for a type given in the next four bytes.
#pragma once

#include "FakeFPSEHost.h"
#include "FuzzInput.h"
#include "platform.h"

#include <string>
#include <vector>

struct StoredName {
    std::string name;
    DWORD type;  // REG_DWORD or REG_BINARY
};

// In a fixed order; learnt from the plugin by saving its defaults.
const std::vector<StoredName>& storedNames();

struct FuzzedValue {
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
};

FuzzedValue nextValue(FuzzInput& input);

// Every value of the input into the plugin's registry key.
void plantInRegistry(FuzzInput& input);

// Every value of the input as a text of the host; the type is not used, and
// a text is cut to the length of the longest the store writes.
void plantInHost(FuzzInput& input, FakeFPSEHost& host);
