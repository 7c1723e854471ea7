// The plugin's configuration: both ports' settings and the axis settings of
// the game controllers, read from and written to a host store. A derived
// class supplies the store as its primitives; this class knows the names,
// types and layouts of the stored values (ConfigStore.cpp). The settings
// dialog (ConfigDialog) edits them.
#pragma once

#include "Config/PSXPort.h"
#include "PSXTypes.h"

#include <array>
#include <string>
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

    // Runs the settings dialog (ConfigDialog) on this object; "OK" saves every setting.
    // False when the dialog cannot run, its devices cannot be prepared or
    // released, or "OK" could not save (the user is told why, and the store
    // keeps what it held); otherwise "OK" and "Cancel" both answer true.
    virtual bool openDialog(HINSTANCE& hInstance);
    virtual bool about(void* hostParameter) = 0;
    // The input source the dialog works with; not owned.
    virtual void setDevice(PSXDevice* device);
    // Reads every setting; false when the store cannot be opened for reading.
    virtual bool load();
    // Reads the settings a start plays, as load does, but of a port's other
    // slots only while its multitap is plugged in: the others keep their
    // defaults and their values are not read. What it loaded is not to be
    // saved.
    bool loadPlayed();
    // The controller kind in slot 0 to 3 (A to D) of port 0 or 1, as
    // stored; a value outside the enumeration for any other port or slot.
    virtual PSX::PadType getPadType(int port, int slot = 0);
    // Whether a controller is plugged into the slot of the port
    // (PSXPort::plugs).
    bool plugsController(int port, int slot) const { return ports[port].plugs(slot); }
    // Hand the loaded settings of the controller in `slot` of `port` to the
    // controller and input source the manager created for it; the
    // parallel-port wiring is the port's, whichever slot takes it.
    virtual bool setLoadedPluginParameterLPT(PSXLptPad* pad, PSXDevice* device, int port);
    virtual bool setLoadedPluginParameterDI(PSXPad* pad, DIPSXDevice* device, int port, int slot = 0);
    virtual bool setLoadedPluginParameterFFB(PSXPad* pad, DIPSXDevice* device, int port, int slot = 0);
    // Why the last hand-over refused the settings, for the user.
    const std::string& handOverProblem() const { return refusal; }
    // The devices named by bindings of the controller in `slot` of `port`
    // that were left out of its last hand-over because they are not
    // attached: their GUIDs, or "".
    const std::string& absentBindingDevices(int port, int slot = 0) const
    {
        return absentDevices[static_cast<size_t>(controllerNumber(port, slot))];
    }
    // The devices the bindings of the controllers plugged into both ports
    // name (slot A's, and with a multitap the other slots' too), started or
    // not: what a start has to find.
    std::vector<GUID> boundDevices() const;
    // Whether the last load found any of the port's values, those named
    // after its prefix ("P1..."); a port without any plays the automatic
    // mapping.
    bool storesPort(int port) const { return storedPorts[port]; }
    bool mapsAutomatically() const;
    // Binds the devices `source` reports to the ports with nothing stored,
    // as AutoMapping::mapPorts does, leaving out those the stored settings
    // play.
    void mapUnstoredPorts(PSXDevice& source);
    // What the last load read, value by value, as the store gave it: two
    // loads that read the same hold the same settings.
    const std::vector<BYTE>& valuesRead() const { return readValues; }
    // Whether the store can tell that nothing was written to it since the
    // last load; false when it cannot.
    virtual bool unchangedSinceLoad() const { return false; }
    // A later load that read the same values: what it found of the store's
    // last change is taken over, for the next start to tell by.
    void reloadedAs(const Config& later) { lastChangeLoaded = later.lastChangeLoaded; }
    virtual HWND getParentWindow() = 0;

    // Where the store keeps the settings, as the user finds them.
    virtual const char* settingsLocation() const = 0;
    // Why closing the store could not write the settings out, naming where
    // they are kept, when the store says more than settingsLocation(); or "".
    virtual const char* writeOutProblem() const { return ""; }

    // A value as a save writes it: REG_DWORD (4 bytes, little-endian) or REG_BINARY.
    struct StoredValue {
        std::string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // A value as the store held it before a save, whatever it was, to be
    // put back if the save fails; `exists` is false for a missing value.
    struct KeptValue {
        bool exists = false;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };

    // The store. Reads report the number of bytes read, or nonzero for a
    // 32-bit value, and 0 for a value that is missing, of another type or
    // (binary) longer than the buffer, leaving the caller's variable as it
    // was. Writes, and closing the store for writing (which may be when it
    // is written out), report whether they succeeded. A value is kept while
    // the store is open for reading and put back while it is open for
    // writing; putting back a missing value removes it.
    virtual bool initLoad() = 0;
    virtual bool initSave() = 0;
    virtual void termLoad() = 0;
    virtual bool termSave() = 0;
    virtual DWORD loadKeyValue(const char* name, BYTE* buffer, DWORD size) = 0;
    virtual DWORD loadKeyValue(const char* name, DWORD& value) = 0;
    virtual bool saveKeyValue(const char* name, const BYTE* data, DWORD count) = 0;
    virtual bool saveKeyValue(const char* name, DWORD value) = 0;
    virtual bool keepKeyValue(const char* name, KeptValue& value) = 0;
    virtual bool restoreKeyValue(const char* name, const KeptValue& value) = 0;

    bool initForLoad();
    bool initForSave();
    void termForLoad();
    bool termForSave();
    // Loading adds bindings, axis records and effect settings to those
    // already held; it resets the pad types, the parallel-port settings and
    // what was set aside. Without `everySlot` a port's slots B to D are read
    // only while its multitap is plugged in, and are otherwise reset.
    void loadAll(bool everySlot = true);
    // Every stored value in the order a save writes them.
    std::vector<StoredValue> valuesToStore() const;
    // Writes them up to the first one the store refuses; true when every one was written.
    bool saveAll();

    // What a save that failed could not do, and whether the store was put
    // back to what it held before.
    struct SaveFailure {
        enum Step { Saved, OutOfMemory, Keeping, Opening, Writing, Closing };
        Step step = Saved;
        char value[32] = "";  // the value being written, when there was one
        bool restored = true;
    };
    // Saves every setting as one: true when every value was written.
    // Otherwise the values already written are put back as the store held
    // them, and `failure` says what failed.
    bool saveWhole(SaveFailure& failure);

    // Reconciling the settings with the devices an input source reports:
    // settings saved on the view of an Xbox-class pad move onto its XInput
    // slot (Config/ViewSettings.h); the settings of absent devices are set
    // aside, out of the lists the dialog shows, and saved again as they were.
    void moveViewSettingsToSlots(PSXDevice& device);
    void setAsideNotFoundConfig(PSXDevice& device);
    void setDIAxisDefaultValue(PSXDevice& device);
    void setDIFFBDefaultValue(PSXDevice& device);

    // The ports, each with the settings of the controllers on it.
    std::array<PSXPort, PortCount> ports;
    // Dead zone and saturation per game controller. They are the device's,
    // not a controller's: the device applies them to every axis it reports,
    // so a device bound on both ports has one of each, for both.
    std::vector<DIAxisData> vdiad;
    // Those of devices that are not attached, set aside as a controller's are.
    std::vector<DIAxisData> absentDIAxisData;
    PSXDevice* mdevice;

protected:
    // `storeName` names the store in diagnostics.
    explicit Config(const char* storeName);

    // The store's last change as the last load found it, in the store's own
    // measure; 0 when a change since might not move it.
    uint64_t lastChangeLoaded = 0;

private:
    // The values of one controller, whose names start with `prefix`.
    void loadPadType(const std::string& prefix, ControllerSettings& controller);
    void loadKeyConfig(const std::string& prefix, ControllerSettings& controller);
    void loadDIFFB(const std::string& prefix, ControllerSettings& controller);
    void loadTuning(const std::string& prefix, ControllerSettings& controller);
    static void storePadType(const std::string& prefix, const ControllerSettings& controller,
                             std::vector<StoredValue>& values);
    static void storeKeyConfig(const std::string& prefix, const ControllerSettings& controller,
                               std::vector<StoredValue>& values);
    static void storeDIFFB(const std::string& prefix, const ControllerSettings& controller,
                           std::vector<StoredValue>& values);
    static void storeTuning(const std::string& prefix, const ControllerSettings& controller,
                            std::vector<StoredValue>& values);
    // The parallel-port wiring of both ports, and the axis settings of the devices.
    void loadLPT();
    void storeLPT(std::vector<StoredValue>& values) const;
    // Whether each port has the multitap plugged in.
    void loadMultitap();
    void storeMultitap(std::vector<StoredValue>& values) const;
    void loadDIAxis();
    void storeDIAxis(std::vector<StoredValue>& values) const;

    std::vector<BYTE> loadBinary(const char* name);
    bool loadDword(const std::string& name, DWORD& value);
    void noteFound(const std::string& name);
    void noteValueRead(const BYTE* data, DWORD length);
    // Loading keeps a parallel-port value it refuses out of the port's
    // wiring, and notes it here, so that the port does not start as PSXLPT
    // on a default in its place.
    void refuseLPTValue(int port, const char* name, DWORD value, bool hex, const char* allowed);
    // Writes each value up to the first one the store refuses; the number written.
    size_t writeValues(const std::vector<StoredValue>& values, bool& outOfMemory);
    bool writeValue(const StoredValue& value);
    // Puts the first `count` values back as `kept` holds them; true when all went back.
    bool restoreValues(const std::vector<StoredValue>& values, const std::vector<KeptValue>& kept, size_t count);
    bool keepValues(const std::vector<StoredValue>& values, std::vector<KeptValue>& kept);

    // Named only in diagnostics, which the shipped build leaves out.
    [[maybe_unused]] const char* storeName;
    std::string refusal;
    std::array<std::string, PortCount> refusedLPTValue;
    std::array<std::string, ControllerCount> absentDevices;
    std::array<bool, PortCount> storedPorts{};
    std::vector<BYTE> readValues;
    std::vector<BYTE> valueBuffer;
};
