#include "sim/machine.h"

namespace sim {

Machine::Machine() : input(model::input())
{
    input.setHost(*this);
    xinput.installLibraries(kernel);
}

void Machine::reset()
{
    xinput.reset();
    input.reset();
    desktop.reset();
    registry.reset();
    ports.reset();
    kernel.reset();
    xinput.installLibraries(kernel);
    clock.reset();
}

// Never destroyed: a plugin unloaded at process exit still reaches it.
Machine& machine()
{
    static Machine* const instance = new Machine;
    return *instance;
}

}  // namespace sim
