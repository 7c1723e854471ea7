#include "BindingTable.h"

#include "DIDevice.h"

void BindingTable::clear()
{
    for (Buttons& group : buttons)
        group.clear();
    for (auto& probes : sticks)
        probes.clear();
}

void BindingTable::build(const std::vector<DIDevice*>& devices, int controller)
{
    clear();
    for (DIDevice* device : devices) {
        for (int id = 0; id < ButtonAndAxisCount; ++id) {
            for (const PSX::KeyData& binding : device->bindings(controller, id)) {
                const BindingProbe probe = device->locate(controller, id, binding);
                if (!probe.reads())
                    continue;
                if (id >= RightStickXId)
                    sticks[id - RightStickXId].push_back(probe);
                else
                    buttons[id / 8].add(probe, 1u << (id % 8));
            }
        }
    }
}

void BindingTable::Buttons::add(const BindingProbe& probe, unsigned bit)
{
    if (const BYTE* byte = probe.heldByte())
        keys.push_back(Held{byte, bit});
    else
        others.push_back(Other{probe, bit});
}

void BindingTable::Buttons::clear()
{
    keys.clear();
    others.clear();
}
