// An input source that accepts every call and captures nothing: the base of
// the test doubles, which override only what their tests look at.
#pragma once

#include "PSXDevice.h"

class InertInputSource : public PSXDevice {
public:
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
};
