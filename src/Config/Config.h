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

    // Runs the settings dialog on this object; "OK" saves every setting.
    // False when the dialog cannot run, its devices cannot be prepared or
    // released, or "OK" finds the store closed for writing; otherwise "OK"
    // and "Cancel" both answer true.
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

    // The settings dialog. Each edit goes at once into the records above.
    virtual void initPadTypeCombo();
    virtual int getPadTypeCount();
    virtual bool repaintPadTypeCombo();
    virtual void repaintPadTypeChanged();

    PSX::PadType getPadType();
    int getPadConfigType();
    bool changePadType();
    void repaintPortChanged();
    // Enables the four groups as given, then refills the key lists.
    void repaintGroups(bool keyConfig, bool diAxis, bool diFFB, bool lpt);
    void enableKeyConfigGroup(bool enable);
    void enableDIAxisGroup(bool enable);
    void enableDIFFBGroup(bool enable);
    void enableLPTGroup(bool enable);
    void initLPT();
    void repaintLPT();
    void changeLPTPort();
    void changeDAT();
    void changeSEL();
    void changeACK();
    void changeWait();
    void initComboList(int id, const char* const* texts, int count);
    void resizeComboList(int id, int count);

    bool repaintKeyConfigCombo();
    void repaintKeyConfigList();
    int getButtonAndAxisId();
    bool captureKeyConfig();
    void deleteKeyConfig();
    void initDIAxis();
    void repaintDIAxis();
    bool DIAxisEdit(int id);
    void initDIFFB();
    void initVibrationTypeCombo();
    void repaintDIFFB();
    void changeSmallVibrationType();
    void changeLargeVibrationType();
    bool testSmallVibration();
    bool testLargeVibration();
    void stopSmallVibration();
    void stopLargeVibration();
    void stopVibration();

    // Redrawing of a window off, or on again with the window invalidated.
    static void setRedraw(HWND window, bool redraw);
    LRESULT sendItem(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

private:
    static INT_PTR CALLBACK dialogProcedure(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam);
    void initDialog(HWND dialog);
    BOOL command(WORD id, WORD code);
    BOOL buttonPressed(WORD id);
    bool entryPicked(WORD id);
    bool fieldChanged(WORD id);
    BOOL timer(UINT_PTR id);
    HWND item(int id) const;
    int selection(int id) const;
    void enableItems(int first, int last, bool enable);
    // `list` indexes the parallel-port lists: port, DAT, SEL, ACK.
    void selectLPTValue(int list, DWORD value);
    bool selectedLPTValue(int list, DWORD& value) const;
    void changeLPTPin(int list, bool (PSXPort::*set)(DWORD));
    // Reads an unsigned number field; false when its text is not one or is
    // negative. A value above `limit` becomes `limit` and is written back.
    bool readClampedField(int id, UINT limit, UINT& value);
    // The current port's entry for the device selected in the force-feedback
    // list; NoFFBEntry when none is selected or the port has none for it.
    size_t selectedFFBEntry() const;
    static constexpr size_t NoFFBEntry = static_cast<size_t>(-1);
    void changeVibrationType(int id, void (PSXPort::*set)(size_t, VibrationType));
    bool testVibration(bool (PSXDevice::*add)(const VibrationConfig&),
                       void (PSXDevice::*play)(const GUID&, unsigned char), unsigned char value, UINT_PTR timer);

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
