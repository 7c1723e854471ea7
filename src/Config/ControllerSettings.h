// Everything configured for one controller: its kind, the key configuration
// (which device objects drive which buttons and axes), the force-feedback
// effects chosen for each device and what the player tuned. A port holds the controller plugged into
// it; the stored values of one controller share a name prefix ("P1").
#pragma once

#include "PSXTypes.h"
#include "Tuning/ControllerTuning.h"

#include <cstddef>
#include <vector>

class PSXDevice;

class ControllerSettings {
public:
    // The most bindings one identifier holds, from all its devices
    // together. Adding, saving and loading keep to the same count, so what
    // a controller holds is what it loads again.
    // Bindings set aside count too.
    static constexpr size_t KeyConfigLimit = 41;

    ControllerSettings();

    // Null for a type other than Normal or Mouse, or an identifier above 20.
    KeyConfigSet* getKeyConfigSet(PadConfigType type);
    std::vector<DeviceKeyConfig>* getKeyConfigList(PadConfigType type, int id);
    const std::vector<DeviceKeyConfig>* getKeyConfigList(PadConfigType type, int id) const;
    // The set-aside bindings of an identifier, in the same way.
    const std::vector<DeviceKeyConfig>* getAbsentKeyConfigList(PadConfigType type, int id) const;
    bool addKeyConfig(PadConfigType type, int id, const KeyConfig& config);
    // `index` counts the identifier's bindings across its devices, in order.
    bool eraseKeyConfig(PadConfigType type, int id, size_t index);
    // Removes every binding of the device from the set.
    void eraseDeviceKeyConfig(PadConfigType type, const GUID& device);

    // The key configuration the controller's kind plays with: the Mouse set
    // for the mouse, the Normal set for every other kind.
    const KeyConfigSet& playedKeyConfigSet() const;
    // Appends the devices that set names and `devices` does not hold yet;
    // none for a real controller on the parallel port, which reads no device.
    void addBoundDevices(std::vector<GUID>& devices) const;

    // One setting per device: a setting for a device already listed replaces its entry.
    void addVibrationConfig(const VibrationConfig& config);
    void eraseVibrationConfig(size_t index);
    const VibrationConfig* getVibrationConfig(size_t index) const;
    // The VibrationType of an entry's effect; -1 past the end or for an effect
    // that is not one of the VibrationType kinds.
    int getSmallVibrationType(size_t index) const;
    int getLargeVibrationType(size_t index) const;
    void setSmallVibrationType(size_t index, VibrationType type);
    void setLargeVibrationType(size_t index, VibrationType type);
    const char* getVibrationName(size_t index) const;
    void setVibrationName(size_t index, const char* name);
    // Adds the settings of the force-feedback devices `present` reports that
    // have none here; a device that has one lends it only its name.
    void completeVibrationConfig(const std::vector<VibrationConfig>& present);

    // Moves every binding and effect setting of a device the input source
    // does not report out of the lists above into the set-aside ones.
    void setAsideNotFoundConfig(PSXDevice& device);
    void clearSetAside();

    PSX::PadType padType;
    std::vector<KeyConfigSet> keyConfigSets;
    ControllerTuning tuning;
    std::vector<VibrationConfig> vVibrationConfig;
    // The settings of devices that are not attached, which the settings
    // dialog leaves out of its lists; a save writes them as they were
    // loaded, after the controller's others.
    std::vector<KeyConfigSet> absentKeyConfigSets;
    std::vector<VibrationConfig> absentVibrationConfig;

private:
    VibrationConfig* vibrationConfig(size_t index);
};
