// Everything configured for one controller port: the controller kind, the
// parallel-port wiring, the key configuration and the force-feedback effects.
#pragma once

#include "PSXDevice.h"
#include "PSXTypes.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// Moves the entries of devices the input source does not report to the end
// of `aside`, keeping the order of both lists.
template <typename Entry>
void moveAbsentAside(PSXDevice& device, std::vector<Entry>& entries, std::vector<Entry>& aside)
{
    const auto kept = std::stable_partition(entries.begin(), entries.end(),
                                            [&](const Entry& entry) { return device.isDevice(entry.guid); });
    std::move(kept, entries.end(), std::back_inserter(aside));
    entries.erase(kept, entries.end());
}

// Parallel-port wiring and timing until something else is chosen.
constexpr LPTConfigData DefaultLPTConfigData = {0x378, 10, 2, 3, 4, 12, 4};

class PSXPort {
public:
    // The most bindings one identifier holds, from all its devices
    // together. Adding, saving and loading keep to the same count, so what
    // a port holds is what it loads again.
    // Bindings set aside count too.
    static constexpr size_t KeyConfigLimit = 41;

    PSXPort();

    // Each setter stores only a value the parallel-port link can use.
    bool setPort(WORD port);
    bool setDAT(DWORD pin);
    bool setSEL(DWORD pin);
    bool setACK(DWORD pin);
    bool setWait(DWORD count);

    // Null for a type other than Normal or Mouse, or an identifier above 20.
    KeyConfigSet* getKeyConfigSet(PadConfigType type);
    std::vector<DeviceKeyConfig>* getKeyConfigList(PadConfigType type, int id);
    const std::vector<DeviceKeyConfig>* getKeyConfigList(PadConfigType type, int id) const;
    // The set-aside bindings of an identifier, in the same way.
    const std::vector<DeviceKeyConfig>* getAbsentKeyConfigList(PadConfigType type, int id) const;
    bool addKeyConfig(PadConfigType type, int id, const KeyConfig& config);
    // `index` counts the identifier's bindings across its devices, in order.
    bool eraseKeyConfig(PadConfigType type, int id, size_t index);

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

    // Moves every binding and effect setting of a device the input source
    // does not report out of the lists above into the set-aside ones.
    void setAsideNotFoundConfig(PSXDevice& device);
    void clearSetAside();

    PSX::PadType padType;
    LPTConfigData lptConfigData;
    std::vector<KeyConfigSet> keyConfigSets;
    std::vector<VibrationConfig> vVibrationConfig;
    // The settings of devices that are not attached, which the settings
    // dialog leaves out of its lists; a save writes them as they were
    // loaded, after the port's others.
    std::vector<KeyConfigSet> absentKeyConfigSets;
    std::vector<VibrationConfig> absentVibrationConfig;

private:
    // Pin numbers run from 1 to 36.
    bool setPin(DWORD LPTConfigData::*field, DWORD pin);
    VibrationConfig* vibrationConfig(size_t index);
};
