#include "sim/machine.h"

namespace sim {

Machine::Machine() : input(model::input()) { input.setHost(*this); }

void Machine::reset()
{
    input.reset();
    desktop.reset();
    registry.reset();
    ports.reset();
    kernel.reset();
    clock.reset();
}

// Never destroyed: a plugin unloaded at process exit still reaches it.
Machine& machine()
{
    static Machine* const instance = new Machine;
    return *instance;
}

}  // namespace sim
