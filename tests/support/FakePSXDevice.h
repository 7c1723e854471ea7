// An input source that reports a chosen set of devices, game controllers
// and force-feedback devices, and does nothing else.
#pragma once

#include "PSXDevice.h"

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

class FakePSXDevice : public PSXDevice {
public:
    std::vector<GUID> present;
    std::vector<DIAxisData> gameControllers;
    std::vector<VibrationConfig> forceFeedbackDevices;

    bool init(HINSTANCE&) override { return true; }
    bool open(HWND) override { return true; }
    bool close() override { return true; }
    bool Poll() override { return true; }
    bool initConfig(HINSTANCE&, HWND) override { return true; }
    bool termConfig() override { return true; }
    bool addKeyConfig(int, const DeviceKeyConfig&) override { return true; }
    bool addSmallVibrationConfig(const VibrationConfig&) override { return true; }
    bool addLargeVibrationConfig(const VibrationConfig&) override { return true; }
    bool PollKeyConfigInit() override { return true; }
    bool PollKeyConfigTerm() override { return true; }
    int PollKeyConfigButton(KeyConfig&) override { return 0; }
    int PollKeyConfigAxis(KeyConfig&) override { return 0; }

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
