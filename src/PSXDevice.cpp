#include "PSXDevice.h"

PSXDevice::~PSXDevice() = default;

unsigned char PSXDevice::getButtonData1() { return 0xFF; }
unsigned char PSXDevice::getButtonData2() { return 0xFF; }
unsigned char PSXDevice::getRightStickX() { return 0; }
unsigned char PSXDevice::getRightStickY() { return 0; }
unsigned char PSXDevice::getLeftStickX() { return 0; }
unsigned char PSXDevice::getLeftStickY() { return 0; }
bool PSXDevice::isModeChange() { return false; }
bool PSXDevice::isStickFromKeys(int) { return false; }

unsigned char PSXDevice::getButtonLevel(int id)
{
    const unsigned char buttons = id < 8 ? getButtonData1() : getButtonData2();
    return (buttons >> (id % 8) & 1) == 0 ? 255 : 0;
}

void PSXDevice::SmallVibration(unsigned char) {}
void PSXDevice::LargeVibration(unsigned char) {}
void PSXDevice::SmallVibration(const GUID&, unsigned char) {}
void PSXDevice::LargeVibration(const GUID&, unsigned char) {}
bool PSXDevice::setMotorTuning(const GUID&, const MotorTuning&) { return false; }

int PSXDevice::PollKeyConfig(int kind, KeyConfig& result)
{
    using Capture = int (PSXDevice::*)(KeyConfig&);
    static const Capture captures[] = {&PSXDevice::PollKeyConfigButton, &PSXDevice::PollKeyConfigAxis};
    if (kind != CaptureButton && kind != CaptureAxis)
        return -1;
    return (this->*captures[kind])(result);
}

bool PSXDevice::setConfigWindow(HWND) { return true; }
bool PSXDevice::previewBindings(const KeyConfigSet&, const std::vector<DIAxisData>&) { return false; }
bool PSXDevice::getVibrationConfigVector(std::vector<VibrationConfig>&) { return false; }
bool PSXDevice::getDIAxisDataList(std::list<DIAxisData>&) { return false; }
bool PSXDevice::getDIAxisDataVector(std::vector<DIAxisData>&) { return false; }
const char* PSXDevice::getDeviceName(const GUID&) { return ""; }
std::string PSXDevice::getObjectName(const GUID&, DWORD, LONG) { return std::string(); }
bool PSXDevice::isDevice(const GUID&) { return true; }
bool PSXDevice::slotOfView(const GUID&, GUID&) { return false; }
bool PSXDevice::bindingOnSlot(const GUID&, const PSX::KeyData&, GUID&, PSX::KeyData&) { return false; }
std::vector<PresentPad> PSXDevice::presentPads() { return {}; }
bool PSXDevice::hasObject(const GUID&, DWORD) { return false; }

DummyPSXDevice::~DummyPSXDevice() = default;

bool DummyPSXDevice::init(HINSTANCE&) { return true; }
bool DummyPSXDevice::open(HWND) { return true; }
bool DummyPSXDevice::close() { return true; }
bool DummyPSXDevice::Poll() { return true; }
bool DummyPSXDevice::initConfig(HINSTANCE&, HWND) { return true; }
bool DummyPSXDevice::termConfig() { return true; }
bool DummyPSXDevice::addKeyConfig(int, const DeviceKeyConfig&) { return false; }
bool DummyPSXDevice::addSmallVibrationConfig(const VibrationConfig&) { return false; }
bool DummyPSXDevice::addLargeVibrationConfig(const VibrationConfig&) { return false; }
bool DummyPSXDevice::PollKeyConfigInit() { return false; }
bool DummyPSXDevice::PollKeyConfigTerm() { return false; }
int DummyPSXDevice::PollKeyConfigButton(KeyConfig&) { return -1; }
int DummyPSXDevice::PollKeyConfigAxis(KeyConfig&) { return -1; }
