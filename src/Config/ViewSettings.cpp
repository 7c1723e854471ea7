#include "Config/ViewSettings.h"

#include "PSXDevice.h"

#include <algorithm>
#include <iterator>

namespace {

template <typename Records> auto recordOf(Records& records, const GUID& guid)
{
    return std::find_if(std::begin(records), std::end(records),
                        [&](const auto& record) { return IsEqualGUID(record.guid, guid); });
}

// Adds a binding to the entry of its device, made at the end if there is
// none; a binding the device has already is not added twice.
void addBinding(std::vector<DeviceKeyConfig>& entries, DWORD kind, const GUID& device, const PSX::KeyData& binding)
{
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const DeviceKeyConfig& candidate) {
        return candidate.kind == kind && IsEqualGUID(candidate.guid, device);
    });
    if (entry == entries.end())
        entry = entries.insert(entries.end(), DeviceKeyConfig{kind, device, {}});
    if (std::find(entry->keyDataList.begin(), entry->keyDataList.end(), binding) == entry->keyDataList.end())
        entry->keyDataList.push_back(binding);
}

// The bindings of one identifier, in their order, each on its slot where it
// has a twin there.
void moveBindings(PSXDevice& source, std::vector<DeviceKeyConfig>& entries)
{
    GUID slot;
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const DeviceKeyConfig& entry) { return source.slotOfView(entry.guid, slot); }))
        return;
    const std::vector<DeviceKeyConfig> before = std::move(entries);
    entries.clear();
    for (const DeviceKeyConfig& entry : before) {
        for (const PSX::KeyData& binding : entry.keyDataList) {
            PSX::KeyData onSlot;
            if (source.bindingOnSlot(entry.guid, binding, slot, onSlot))
                addBinding(entries, entry.kind, slot, onSlot);
            else
                addBinding(entries, entry.kind, entry.guid, binding);
        }
    }
}

template <typename Record> void moveRecords(PSXDevice& source, std::vector<Record>& records)
{
    for (Record& record : records) {
        GUID slot;
        if (source.slotOfView(record.guid, slot) && recordOf(records, slot) == records.end())
            record.guid = slot;
    }
}

}  // namespace

void moveViewSettingsToSlot(PSXDevice& source, ControllerSettings& controller)
{
    for (KeyConfigSet& set : controller.keyConfigSets) {
        for (std::vector<DeviceKeyConfig>& entries : set)
            moveBindings(source, entries);
    }
    moveRecords(source, controller.vVibrationConfig);
}

void moveViewAxisSettingsToSlot(PSXDevice& source, std::vector<DIAxisData>& axes) { moveRecords(source, axes); }
