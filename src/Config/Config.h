// The plugin's configuration: both ports' settings and the axis settings of
// the game controllers, read from and written to a host store. A derived
// class supplies the store as eight primitives; this class knows the names,
// types and layouts of the stored values.
#pragma once

#include "Config/PSXPort.h"
#include "PSXTypes.h"

#include <array>
#include <vector>

class DIPSXDevice;
class PSXDevice;
class PSXLptPad;
class PSXPad;

class Config {
public:
    static constexpr int PortCount = 2;
    // The largest binary value a store keeps.
    static constexpr DWORD MaxBinaryValueSize = 16300;
    static constexpr DWORD StoredVersion = 0x102;
    static constexpr DWORD DefaultDeadzone = 500;
    static constexpr DWORD DefaultSaturation = 9500;

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;
    virtual ~Config();

    // Runs the settings dialog; the dialog is not part of this build yet, so
    // the answer is always that it could not be shown.
    virtual bool openDialog(HINSTANCE& hInstance);
    virtual bool about(void* hostParameter) = 0;
    // The input source the dialog works with; not owned.
    virtual void setDevice(PSXDevice* device);
    // Reads every setting; false when the store cannot be opened for reading.
    virtual bool load();
    // The controller kind of port 0 or 1, as stored; a value outside the
    // enumeration for any other port.
    virtual PSX::PadType getPadType(int port);
    // Hand the loaded settings of `port` to the controller and input source
    // the manager created for it.
    virtual bool setLoadedPluginParameterLPT(PSXLptPad* pad, PSXDevice* device, int port);
    virtual bool setLoadedPluginParameterDI(PSXPad* pad, DIPSXDevice* device, int port);
    virtual bool setLoadedPluginParameterFFB(PSXPad* pad, DIPSXDevice* device, int port);
    virtual HWND getParentWindow() = 0;

    // The store. Reads report the number of bytes read, or nonzero for a
    // 32-bit value, and 0 for a value that is missing, of another type or
    // (binary) longer than the buffer, leaving the caller's variable as it
    // was. Writes report the count written (4 for a 32-bit value), 0 on failure.
    virtual bool initLoad() = 0;
    virtual bool initSave() = 0;
    virtual void termLoad() = 0;
    virtual void termSave() = 0;
    virtual DWORD loadKeyValue(const char* name, BYTE* buffer, DWORD size) = 0;
    virtual DWORD loadKeyValue(const char* name, DWORD& value) = 0;
    virtual DWORD saveKeyValue(const char* name, const BYTE* data, DWORD count) = 0;
    virtual DWORD saveKeyValue(const char* name, DWORD value) = 0;

    bool initForLoad();
    bool initForSave();
    void termForLoad();
    void termForSave();
    // Loading adds bindings, axis records and effect settings to those
    // already held; it resets the pad types and the parallel-port settings.
    void loadAll();
    // Writes all 100 stored values, each one whether or not another failed.
    void saveAll();

    // Reconciling the settings with the devices an input source reports.
    void eraseNotFoundConfig(PSXDevice& device);
    void setDIAxisDefaultValue(PSXDevice& device);
    void setDIFFBDefaultValue(PSXDevice& device);

    HWND hDlg;
    int currentPort;
    std::array<PSXPort, PortCount> ports;
    std::vector<DIAxisData> vdiad;
    PSXDevice* mdevice;

protected:
    // `storeName` names the store in diagnostics.
    explicit Config(const char* storeName);

private:
    void loadPadType();
    void loadLPT();
    void loadKeyConfig();
    void loadDIAxis();
    void loadDIFFB();
    void savePadType();
    void saveLPT();
    void saveKeyConfig();
    void saveDIAxis();
    void saveDIFFB();

    std::vector<BYTE> loadBinary(const char* name);
    void saveBinary(const char* name, const std::vector<BYTE>& bytes);

    const char* storeName;
};
