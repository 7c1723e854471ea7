// Settings records that name a device by its GUID (`guid`): lookup, and
// setting aside the records of devices that are not attached.
#pragma once

#include "PSXDevice.h"

#include <algorithm>
#include <iterator>
#include <vector>

// The record of `records` for the device `guid`, or their end.
template <typename Records>
auto findDevice(Records& records, const GUID& guid)
{
    return std::find_if(std::begin(records), std::end(records),
                        [&](const auto& record) { return IsEqualGUID(record.guid, guid); });
}

// Moves the entries of devices the input source does not report to the end
// of `aside`, keeping the order of both lists.
template <typename Entry>
void moveAbsentAside(PSXDevice& device, std::vector<Entry>& entries, std::vector<Entry>& aside)
{
    const auto kept = std::stable_partition(entries.begin(), entries.end(),
                                            [&](const Entry& entry) { return device.isDevice(entry.guid); });
    std::move(kept, entries.end(), std::back_inserter(aside));
    entries.erase(kept, entries.end());
}
