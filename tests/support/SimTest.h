// Base fixture: every test starts on a freshly booted simulated PC.
#pragma once

#include "sim/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class SimTest : public ::testing::Test {
protected:
    SimTest() { sim::machine().reset(); }
    ~SimTest() override { sim::machine().reset(); }

    sim::Machine& machine() { return sim::machine(); }

    // The number stored as value `name` of registry key `key`; 0xDEADBEEF
    // where no value of a number's size is stored.
    DWORD storedNumber(const std::string& key, const std::string& name)
    {
        const model::Registry::Value* value = machine().registry.value(key, name);
        DWORD data = 0xDEADBEEF;
        if (value != nullptr && value->data.size() == sizeof data)
            std::memcpy(&data, value->data.data(), sizeof data);
        return data;
    }
};
