// The input source that reads every DirectInput keyboard, mouse and game
// controller through the key configuration of one controller (a port's, or
// a multitap slot's) and renders its motors as force-feedback effects.
//
// The controllers share their devices: each has a source of its own over
// one DInput, which the owner of that DInput initialises once; the first
// controller to open opens the devices for all, and each controller reads
// and drives only the devices it binds.
#pragma once

#include "BindingTable.h"
#include "DInput.h"
#include "PSXDevice.h"

#include <array>
#include <memory>
#include <vector>

class DIPSXDevice : public PSXDevice {
public:
    // A source with devices of its own, for the first port's controller.
    DIPSXDevice();
    // The source of controller `controller` (controllerNumber) over the
    // devices of `shared`.
    DIPSXDevice(std::shared_ptr<DInput> shared, int controller);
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
    bool isStickFromKeys(int id) override;
    unsigned char getButtonLevel(int id) override;

    void SmallVibration(unsigned char value) override;
    void LargeVibration(unsigned char strength) override;
    void SmallVibration(const GUID& device, unsigned char value) override;
    void LargeVibration(const GUID& device, unsigned char strength) override;
    bool setMotorTuning(const GUID& device, const MotorTuning& tuning) override;

    bool initConfig(HINSTANCE& hInstance, HWND hDlg) override;
    bool termConfig() override;
    bool addKeyConfig(int id, const DeviceKeyConfig& entry) override;
    bool addSmallVibrationConfig(const VibrationConfig& config) override;
    bool addLargeVibrationConfig(const VibrationConfig& config) override;

    bool PollKeyConfigInit() override;
    bool PollKeyConfigTerm() override;
    int PollKeyConfigButton(KeyConfig& result) override;
    int PollKeyConfigAxis(KeyConfig& result) override;

    bool setConfigWindow(HWND hDlg) override;
    bool previewBindings(const KeyConfigSet& bindings, const std::vector<DIAxisData>& axes) override;
    bool getVibrationConfigVector(std::vector<VibrationConfig>& configs) override;
    bool getDIAxisDataList(std::list<DIAxisData>& axes) override;
    bool getDIAxisDataVector(std::vector<DIAxisData>& axes) override;
    const char* getDeviceName(const GUID& device) override;
    std::string getObjectName(const GUID& device, DWORD dwOfs, LONG dwInfo) override;
    // A hidden view of an Xbox-class pad that the settings name is listed
    // from then on, for the dialog too.
    bool isDevice(const GUID& device) override;
    bool slotOfView(const GUID& view, GUID& slot) override;
    bool bindingOnSlot(const GUID& view, const PSX::KeyData& binding, GUID& slot, PSX::KeyData& onSlot) override;
    // Every game controller found, in DirectInput's order: those a start
    // looked for, or all of them.
    std::vector<PresentPad> presentPads() override;
    bool hasObject(const GUID& device, DWORD dwOfs) override;

    // The dead-zone and saturation records to apply at the next open.
    void addDIAxisDataConfig(const std::vector<DIAxisData>& records);

    // Whether the controller binds something on a present device; after open,
    // whether it reads any device at all.
    bool isBound(const GUID& device) const;
    bool bindsNothing() const { return devices.empty(); }

private:
    using Capture = bool (DIDevice::*)(PSX::KeyData&);

    void forgetDevices();
    bool applyDIAxisData();
    int capture(KeyConfig& result, Capture deviceCapture);
    DIDevice* lookUpName(const GUID& device);
    // The device a configuration record names, or null with the diagnostic `absent`.
    DIDevice* configuredDevice(const GUID& guid, const char* absent);
    // The device a setting names; the dialog's devices take a view it brings in.
    DIDevice* boundDevice(const GUID& guid);
    template <class Records> bool appendDIAxisData(Records& records);
    unsigned char stick(int id);

    std::shared_ptr<DInput> dInput;
    int controller;
    // The devices this controller binds, once open; during the dialog every device.
    std::vector<DIDevice*> devices;
    bool configuring;
    // The bindings of this controller on those devices, as a read evaluates them.
    BindingTable bindingTable;
    DIDevice* nameDevice;
    GUID nameGuid;
    std::vector<DIAxisData> diAxisData;
    // Per stick identifier, whether its last byte came from its keys.
    std::array<bool, LeftStickYId - RightStickXId + 1> stickFromKeys{};
};
