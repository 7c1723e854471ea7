// The input source the emulated controllers read, and the one that reports
// nothing for a real controller on the parallel port.
#pragma once

#include "PSXTypes.h"
#include "Tuning/ControllerTuning.h"

#include <list>
#include <string>
#include <vector>

// A game controller present, as an automatic mapping tells them apart.
struct PresentPad {
    GUID guid;
    bool xinput;  // served by XInput, in the slot order of XInput
};

class PSXDevice {
public:
    virtual ~PSXDevice();

    virtual bool init(HINSTANCE& hInstance) = 0;
    virtual bool open(HWND hWnd) = 0;
    virtual bool close() = 0;
    virtual bool Poll() = 0;

    // Button bytes are active low; stick bytes are 0x80 at rest.
    virtual unsigned char getButtonData1();
    virtual unsigned char getButtonData2();
    virtual unsigned char getRightStickX();
    virtual unsigned char getRightStickY();
    virtual unsigned char getLeftStickX();
    virtual unsigned char getLeftStickY();
    virtual bool isModeChange();
    // Whether the stick identifier's byte that the getter above last gave
    // came from keys or buttons that push it to an end.
    virtual bool isStickFromKeys(int id);
    // How far button identifier 0 to 15 is pressed, 0 to 255: by default
    // all or nothing, as its bit in the button bytes says.
    virtual unsigned char getButtonLevel(int id);

    // Motor commands to every device in use, or to one device.
    virtual void SmallVibration(unsigned char value);
    virtual void LargeVibration(unsigned char strength);
    virtual void SmallVibration(const GUID& device, unsigned char value);
    virtual void LargeVibration(const GUID& device, unsigned char strength);
    // The strengths and places the motors play at on one device, from the
    // next effects chosen on it on; false for a device the source has not.
    virtual bool setMotorTuning(const GUID& device, const MotorTuning& tuning);

    virtual bool initConfig(HINSTANCE& hInstance, HWND hDlg) = 0;
    virtual bool termConfig() = 0;
    virtual bool addKeyConfig(int id, const DeviceKeyConfig& entry) = 0;
    virtual bool addSmallVibrationConfig(const VibrationConfig& config) = 0;
    virtual bool addLargeVibrationConfig(const VibrationConfig& config) = 0;

    // Key capture: 1 captured, 0 nothing yet, -1 the devices cannot be read.
    virtual bool PollKeyConfigInit() = 0;
    virtual bool PollKeyConfigTerm() = 0;
    virtual int PollKeyConfigButton(KeyConfig& result) = 0;
    virtual int PollKeyConfigAxis(KeyConfig& result) = 0;
    enum CaptureKind { CaptureButton = 0, CaptureAxis = 1 };
    virtual int PollKeyConfig(int kind, KeyConfig& result);

    // While the settings dialog runs: the dialog window that the devices
    // are read and captured for (a foreground device reads only while its
    // window is in front), from now on.
    virtual bool setConfigWindow(HWND hDlg);
    // While the settings dialog runs: reads from now on play `bindings`, on
    // game controllers with the dead zone and saturation of `axes`, so
    // that the dialog shows what they give. False when nothing can show it.
    virtual bool previewBindings(const KeyConfigSet& bindings, const std::vector<DIAxisData>& axes);

    virtual bool getVibrationConfigVector(std::vector<VibrationConfig>& configs);
    virtual bool getDIAxisDataList(std::list<DIAxisData>& axes);
    virtual bool getDIAxisDataVector(std::vector<DIAxisData>& axes);
    virtual const char* getDeviceName(const GUID& device);
    virtual std::string getObjectName(const GUID& device, DWORD dwOfs, LONG dwInfo);
    // Whether the device a setting names is there to play it.
    virtual bool isDevice(const GUID& device);

    // Where `view` names the DirectInput view of an Xbox-class pad that the
    // source matched to the pad's XInput slot: the slot's GUID, and the
    // binding of the slot's object that does what `binding` does on the
    // view; false where there is none.
    virtual bool slotOfView(const GUID& view, GUID& slot);
    virtual bool bindingOnSlot(const GUID& view, const PSX::KeyData& binding, GUID& slot, PSX::KeyData& onSlot);
    // The game controllers present, in the order the source lists them; none
    // for a source that reads no device.
    virtual std::vector<PresentPad> presentPads();
    // Whether a present device has the object at `dwOfs` of its data format.
    virtual bool hasObject(const GUID& device, DWORD dwOfs);
};

// The input source of a real controller on the parallel port: nothing is
// pressed, nothing is accepted, every device counts as present.
class DummyPSXDevice : public PSXDevice {
public:
    ~DummyPSXDevice() override;

    bool init(HINSTANCE& hInstance) override;
    bool open(HWND hWnd) override;
    bool close() override;
    bool Poll() override;
    bool initConfig(HINSTANCE& hInstance, HWND hDlg) override;
    bool termConfig() override;
    bool addKeyConfig(int id, const DeviceKeyConfig& entry) override;
    bool addSmallVibrationConfig(const VibrationConfig& config) override;
    bool addLargeVibrationConfig(const VibrationConfig& config) override;
    bool PollKeyConfigInit() override;
    bool PollKeyConfigTerm() override;
    int PollKeyConfigButton(KeyConfig& result) override;
    int PollKeyConfigAxis(KeyConfig& result) override;
};
