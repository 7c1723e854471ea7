#include "sim/machine.h"

namespace sim {

Machine::Machine() : desktop(model::desktop()), input(model::input())
{
    input.setHost(*this);
    desktop.setHost(*this);
    xinput.installLibraries(kernel);
    registry.systemTime = [this] { return clock.systemTime(); };
}

const model::DialogTemplate* Machine::dialogTemplate(HINSTANCE instance, int id) const
{
    const Module* module = kernel.module(instance);
    return module != nullptr ? module->resources.dialog(id) : nullptr;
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
