#include "DIPSXDevice.h"

#include "DIDeviceXInput.h"
#include "Debug.h"

#include <algorithm>

DIPSXDevice::DIPSXDevice() : DIPSXDevice(std::make_shared<DInput>(), 0) {}

DIPSXDevice::DIPSXDevice(std::shared_ptr<DInput> shared, int controller)
    : dInput(std::move(shared)), controller(controller), configuring(false), nameDevice(nullptr), nameGuid()
{
}

DIPSXDevice::~DIPSXDevice() = default;

bool DIPSXDevice::init(HINSTANCE& hInstance)
{
    forgetDevices();
    return dInput->init(hInstance);
}

// The devices in use and the name cache point into dInput, which a new
// init fills afresh.
void DIPSXDevice::forgetDevices()
{
    devices.clear();
    bindingTable.clear();
    nameDevice = nullptr;
    nameGuid = GUID();
}

// A controller that binds nothing opens and reads nothing.
bool DIPSXDevice::open(HWND hWnd)
{
    if (!applyDIAxisData())
        return false;
    dInput->selectKeyConfigDIDevice();
    devices.clear();
    bindingTable.clear();
    if (dInput->selectedDevices().empty())
        return true;
    if (!dInput->open(hWnd))
        return false;
    for (DIDevice* device : dInput->selectedDevices()) {
        if (device->hasKeyConfig(controller))
            devices.push_back(device);
    }
    bindingTable.build(devices, controller);
    return true;
}

// Until the next open the controller reads nothing and drives no motor: a read
// would acquire the devices again.
bool DIPSXDevice::close()
{
    devices.clear();
    bindingTable.clear();
    return dInput->close();
}

bool DIPSXDevice::isBound(const GUID& guid) const
{
    const DIDevice* device = dInput->getDIDevicePointer(guid);
    return device != nullptr && device->hasKeyConfig(controller);
}

bool DIPSXDevice::applyDIAxisData()
{
    const std::vector<DIDevice*> candidates = dInput->availableDevices();
    bool result = true;
    for (const DIAxisData& record : diAxisData) {
        for (DIDevice* device : candidates) {
            if (device->getGUID() == record.guid) {
                result = device->setAxesRange(record.deadzone, record.saturation) && result;
                break;
            }
        }
    }
    diAxisData.clear();
    return result;
}

void DIPSXDevice::addDIAxisDataConfig(const std::vector<DIAxisData>& records) { diAxisData = records; }

// Every device is read even when one of them cannot be: an unplugged or
// unfocused device must not freeze the others.
bool DIPSXDevice::Poll()
{
    bool result = true;
    for (DIDevice* device : devices)
        result = device->pollFor(controller) && result;
    return result;
}

unsigned char DIPSXDevice::getButtonData1() { return bindingTable.buttonByte(0); }
unsigned char DIPSXDevice::getButtonData2() { return bindingTable.buttonByte(1); }
unsigned char DIPSXDevice::getRightStickX() { return stick(RightStickXId); }
unsigned char DIPSXDevice::getRightStickY() { return stick(RightStickYId); }
unsigned char DIPSXDevice::getLeftStickX() { return stick(LeftStickXId); }
unsigned char DIPSXDevice::getLeftStickY() { return stick(LeftStickYId); }
bool DIPSXDevice::isModeChange() { return bindingTable.modeChange(); }

unsigned char DIPSXDevice::stick(int id)
{
    bool fromKeys = false;
    const unsigned char value = bindingTable.stick(id, fromKeys);
    stickFromKeys[id - RightStickXId] = fromKeys;
    return value;
}

bool DIPSXDevice::isStickFromKeys(int id)
{
    return id >= RightStickXId && id <= LeftStickYId && stickFromKeys[id - RightStickXId];
}

unsigned char DIPSXDevice::getButtonLevel(int id) { return id >= 0 && id < 16 ? bindingTable.buttonLevel(id) : 0; }

void DIPSXDevice::SmallVibration(unsigned char value)
{
    for (DIDevice* device : devices)
        device->SmallVibration(value);
}

void DIPSXDevice::LargeVibration(unsigned char strength)
{
    for (DIDevice* device : devices)
        device->LargeVibration(strength);
}

void DIPSXDevice::SmallVibration(const GUID& guid, unsigned char value)
{
    if (DIDevice* device = dInput->getDIDevicePointer(guid))
        device->SmallVibration(value);
}

void DIPSXDevice::LargeVibration(const GUID& guid, unsigned char strength)
{
    if (DIDevice* device = dInput->getDIDevicePointer(guid))
        device->LargeVibration(strength);
}

bool DIPSXDevice::setMotorTuning(const GUID& guid, const MotorTuning& tuning)
{
    DIDevice* device = configuredDevice(guid, "DIPSXDevice::setMotorTuning() don't found guid. ");
    if (device == nullptr)
        return false;
    device->setMotorTuning(tuning);
    return true;
}

bool DIPSXDevice::initConfig(HINSTANCE& hInstance, HWND hDlg)
{
    if (!init(hInstance))
        return false;
    dInput->selectAllDIDevice();
    if (!dInput->open(hDlg) || !dInput->initConfig())
        return false;
    configuring = true;
    devices = dInput->selectedDevices();
    bindingTable.build(devices, controller);
    return true;
}

bool DIPSXDevice::termConfig()
{
    configuring = false;
    return dInput->close();
}

bool DIPSXDevice::setConfigWindow(HWND hDlg) { return dInput->open(hDlg) && dInput->initConfig(); }

bool DIPSXDevice::previewBindings(const KeyConfigSet& bindings, const std::vector<DIAxisData>& axes)
{
    diAxisData = axes;
    const bool applied = applyDIAxisData();
    bindingTable.build(devices, controller, bindings);
    return applied;
}

DIDevice* DIPSXDevice::configuredDevice(const GUID& guid, [[maybe_unused]] const char* absent)
{
    DIDevice* device = boundDevice(guid);
    if (device == nullptr)
        PAD_DIAG(absent);
    return device;
}

DIDevice* DIPSXDevice::boundDevice(const GUID& guid)
{
    DIDevice* device = dInput->bindDevice(guid);
    if (device != nullptr && configuring && std::find(devices.begin(), devices.end(), device) == devices.end()) {
        devices = dInput->selectedDevices();
        bindingTable.build(devices, controller);
    }
    return device;
}

bool DIPSXDevice::addKeyConfig(int id, const DeviceKeyConfig& entry)
{
    DIDevice* device = configuredDevice(entry.guid, "DIPSXDevice::addKeyConfig() don't found guid. ");
    if (device == nullptr)
        return false;
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(BindingIdCount)) {
        PAD_DIAG("DIPSXDevice::addKeyConfig() num over error. ");
        return false;
    }
    for (const PSX::KeyData& keyData : entry.keyDataList)
        device->setButtonAndAxis(controller, id, keyData.dwOfs, keyData.dwInfo);
    // Bound after the controller opened: read from now on, as far as the device is read.
    if (!devices.empty())
        bindingTable.build(devices, controller);
    return true;
}

bool DIPSXDevice::addSmallVibrationConfig(const VibrationConfig& config)
{
    DIDevice* device = configuredDevice(config.guid, "DIPSXDevice::addSmallVibrationConfig() don't found guid. ");
    return device != nullptr && device->setSmallVibrationType(config.smallGuid);
}

bool DIPSXDevice::addLargeVibrationConfig(const VibrationConfig& config)
{
    DIDevice* device = configuredDevice(config.guid, "DIPSXDevice::addLargeVibrationConfig() don't found guid. ");
    return device != nullptr && device->setLargeVibrationType(config.largeGuid);
}

bool DIPSXDevice::PollKeyConfigInit()
{
    for (DIDevice* device : devices) {
        if (!device->bufferClear()) {
            PAD_DIAG("DIPSXDevice::PollKeyConfig() bufferClear() error.\n");
            return false;
        }
    }
    return true;
}

bool DIPSXDevice::PollKeyConfigTerm()
{
    for (DIDevice* device : devices)
        device->PollKeyConfigTerm();
    return true;
}

int DIPSXDevice::capture(KeyConfig& result, Capture deviceCapture)
{
    if (!Poll()) {
        PAD_DIAG("DIPSXDevice::PollKeyConfig() Poll() error.\n");
        return -1;
    }
    for (DIDevice* device : devices) {
        PSX::KeyData keyData = {};
        if ((device->*deviceCapture)(keyData)) {
            result.guid = device->getGUID();
            result.keyData = keyData;
            return 1;
        }
    }
    return 0;
}

int DIPSXDevice::PollKeyConfigButton(KeyConfig& result) { return capture(result, &DIDevice::PollKeyConfigButton); }

int DIPSXDevice::PollKeyConfigAxis(KeyConfig& result) { return capture(result, &DIDevice::PollKeyConfigAxis); }

bool DIPSXDevice::getVibrationConfigVector(std::vector<VibrationConfig>& configs)
{
    for (DIDevice* device : devices) {
        if (device->isFFB()) {
            VibrationConfig config = {};
            device->getVibrationConfig(config);
            configs.push_back(config);
        }
    }
    return true;
}

template <class Records> bool DIPSXDevice::appendDIAxisData(Records& records)
{
    bool appended = false;
    for (DIDevice* device : devices) {
        if (device->isJoypad()) {
            records.push_back(DIAxisData{device->getGUID(), 0, 0, device->getInstanceName()});
            appended = true;
        }
    }
    return appended;
}

bool DIPSXDevice::getDIAxisDataList(std::list<DIAxisData>& axes) { return appendDIAxisData(axes); }

bool DIPSXDevice::getDIAxisDataVector(std::vector<DIAxisData>& axes) { return appendDIAxisData(axes); }

DIDevice* DIPSXDevice::lookUpName(const GUID& guid)
{
    if (guid != nameGuid) {
        nameDevice = dInput->getDIDevicePointer(guid);
        nameGuid = nameDevice != nullptr ? guid : GUID();
    }
    return nameDevice;
}

const char* DIPSXDevice::getDeviceName(const GUID& guid)
{
    DIDevice* device = lookUpName(guid);
    return device != nullptr ? device->getInstanceName() : "";
}

std::string DIPSXDevice::getObjectName(const GUID& guid, DWORD dwOfs, LONG dwInfo)
{
    DIDevice* device = lookUpName(guid);
    return device != nullptr ? device->getObjectAndInfoName(dwOfs, dwInfo) : std::string();
}

bool DIPSXDevice::isDevice(const GUID& guid) { return boundDevice(guid) != nullptr; }

bool DIPSXDevice::slotOfView(const GUID& view, GUID& slot) { return dInput->slotOfView(view, slot); }

bool DIPSXDevice::bindingOnSlot(const GUID& view, const PSX::KeyData& binding, GUID& slot, PSX::KeyData& onSlot)
{
    return dInput->slotOfView(view, slot) && DIDeviceXInput::bindingOfView(binding, onSlot);
}

std::vector<PresentPad> DIPSXDevice::presentPads()
{
    std::vector<PresentPad> pads;
    for (const auto& list : {dInput->availableDevices(), dInput->selectedDevices()}) {
        for (const DIDevice* device : list) {
            if (device->isJoypad())
                pads.push_back(PresentPad{device->getGUID(), device->servedByXInput()});
        }
    }
    return pads;
}

bool DIPSXDevice::hasObject(const GUID& guid, DWORD dwOfs)
{
    DIDevice* device = dInput->getDIDevicePointer(guid);
    return device != nullptr && device->hasObject(dwOfs);
}
