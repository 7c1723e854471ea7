// Base fixture: every test starts on a freshly booted simulated PC.
#pragma once

#include "sim/machine.h"

#include <gtest/gtest.h>

class SimTest : public ::testing::Test {
protected:
    SimTest() { sim::machine().reset(); }
    ~SimTest() override { sim::machine().reset(); }

    sim::Machine& machine() { return sim::machine(); }
};
