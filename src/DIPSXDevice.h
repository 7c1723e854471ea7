// The input source that reads every DirectInput keyboard, mouse and game
// controller through the key configuration and renders the motors as
// force-feedback effects.
#pragma once

#include "DInput.h"
#include "PSXDevice.h"

#include <vector>

class DIPSXDevice : public PSXDevice {
public:
    DIPSXDevice();
    ~DIPSXDevice() override;

    bool init(HINSTANCE& hInstance) override;
    bool open(HWND hWnd) override;
    bool close() override;
    bool Poll() override;

    unsigned char getButtonData1() override;
    unsigned char getButtonData2() override;
    unsigned char getRightStickX() override;
    unsigned char getRightStickY() override;
    unsigned char getLeftStickX() override;
    unsigned char getLeftStickY() override;
    bool isModeChange() override;

    void SmallVibration(unsigned char value) override;
    void LargeVibration(unsigned char strength) override;
    void SmallVibration(const GUID& device, unsigned char value) override;
    void LargeVibration(const GUID& device, unsigned char strength) override;

    bool initConfig(HINSTANCE& hInstance, HWND hDlg) override;
    bool termConfig() override;
    bool addKeyConfig(int id, const DeviceKeyConfig& entry) override;
    bool addSmallVibrationConfig(const VibrationConfig& config) override;
    bool addLargeVibrationConfig(const VibrationConfig& config) override;

    bool PollKeyConfigInit() override;
    bool PollKeyConfigTerm() override;
    int PollKeyConfigButton(KeyConfig& result) override;
    int PollKeyConfigAxis(KeyConfig& result) override;

    bool getVibrationConfigVector(std::vector<VibrationConfig>& configs) override;
    bool getDIAxisDataList(std::list<DIAxisData>& axes) override;
    bool getDIAxisDataVector(std::vector<DIAxisData>& axes) override;
    const char* getDeviceName(const GUID& device) override;
    std::string getObjectName(const GUID& device, DWORD dwOfs, LONG dwInfo) override;
    bool isDevice(const GUID& device) override;

    // The dead-zone and saturation records to apply at the next open.
    void addDIAxisDataConfig(const std::vector<DIAxisData>& records);

private:
    using Capture = bool (DIDevice::*)(PSX::KeyData&);

    void forgetDevices();
    unsigned char getButtonData(int first);
    unsigned char getAxisData(int id);
    bool applyDIAxisData();
    int capture(KeyConfig& result, Capture deviceCapture);
    DIDevice* lookUpName(const GUID& device);
    // The device a configuration record names, or null with the diagnostic `absent`.
    DIDevice* configuredDevice(const GUID& guid, const char* absent);
    template <class Records> bool appendDIAxisData(Records& records);

    DInput dInput;
    std::vector<DIDevice*> devices;
    DIDevice* nameDevice;
    GUID nameGuid;
    std::vector<DIAxisData> diAxisData;
};
