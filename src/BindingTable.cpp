#include "BindingTable.h"

#include "DIDevice.h"

void BindingTable::clear()
{
    for (Buttons& group : buttons)
        group.clear();
    for (auto& probes : sticks)
        probes.clear();
    for (auto& probes : levels)
        probes.clear();
}

void BindingTable::build(const std::vector<DIDevice*>& devices, int controller)
{
    clear();
    for (DIDevice* device : devices) {
        for (int id = 0; id < BindingIdCount; ++id) {
            for (const PSX::KeyData& binding : device->bindings(controller, id)) {
                const BindingProbe probe = device->locate(controller, id, binding);
                if (probe.reads())
                    add(id, probe);
            }
        }
    }
}

void BindingTable::build(const std::vector<DIDevice*>& devices, int controller, const KeyConfigSet& bindings)
{
    clear();
    for (DIDevice* device : devices) {
        for (int id = 0; id < BindingIdCount; ++id) {
            for (const DeviceKeyConfig& entry : bindings[static_cast<size_t>(id)]) {
                if (entry.guid != device->getGUID())
                    continue;
                for (const PSX::KeyData& binding : entry.keyDataList) {
                    const BindingProbe probe = device->locate(controller, id, binding);
                    if (probe.reads())
                        add(id, probe);
                }
            }
        }
    }
}

void BindingTable::add(int id, const BindingProbe& probe)
{
    if (id >= FirstStickKeyId) {
        buttons[StickKeyGroup].add(probe, 1u << (id - FirstStickKeyId));
    } else if (id >= RightStickXId) {
        sticks[id - RightStickXId].push_back(probe);
    } else {
        buttons[id / 8].add(probe, 1u << (id % 8));
        if (id < LevelCount)
            levels[id].push_back(probe);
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
