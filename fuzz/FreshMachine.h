// The simulated PC booted afresh for one input and reset after it, so that
// an input leaves nothing allocated behind: libFuzzer searches every input
// that does not free what it allocated for leaks, which is slow.
#pragma once

#include "sim/machine.h"

class FreshMachine {
public:
    FreshMachine() { sim::machine().reset(); }
    ~FreshMachine() { sim::machine().reset(); }
    FreshMachine(const FreshMachine&) = delete;
    FreshMachine& operator=(const FreshMachine&) = delete;

    sim::Machine& operator*() const { return sim::machine(); }
    sim::Machine* operator->() const { return &sim::machine(); }
};
