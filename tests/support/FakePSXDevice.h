// An input source that reports a chosen set of devices, game controllers
// and force-feedback devices, and does nothing else.
#pragma once

#include "InertInputSource.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A GUID whose 16 bytes all hold `value`.
inline GUID filledGuid(BYTE value)
{
    GUID guid;
    std::memset(&guid, value, sizeof guid);
    return guid;
}

class FakePSXDevice : public InertInputSource {
public:
    std::vector<GUID> present;
    std::vector<DIAxisData> gameControllers;
    std::vector<VibrationConfig> forceFeedbackDevices;

    bool getVibrationConfigVector(std::vector<VibrationConfig>& configs) override
    {
        configs.insert(configs.end(), forceFeedbackDevices.begin(), forceFeedbackDevices.end());
        return true;
    }
    bool getDIAxisDataVector(std::vector<DIAxisData>& axes) override
    {
        axes.insert(axes.end(), gameControllers.begin(), gameControllers.end());
        return true;
    }
    bool isDevice(const GUID& device) override
    {
        return std::any_of(present.begin(), present.end(), [&](const GUID& guid) { return IsEqualGUID(guid, device); });
    }
};
