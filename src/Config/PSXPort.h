// Everything configured for one controller port: the controller kind, the
// parallel-port wiring, the key configuration and the force-feedback effects.
#pragma once

#include "PSXTypes.h"

#include <cstddef>
#include <vector>

class PSXDevice;

// Parallel-port wiring and timing until something else is chosen.
constexpr LPTConfigData DefaultLPTConfigData = {0x378, 10, 2, 3, 4, 12, 4};

class PSXPort {
public:
    // The most bindings one identifier holds, from all its devices
    // together. Adding, saving and loading keep to the same count, so what
    // a port holds is what it loads again.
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

    // Drops every binding and effect setting of a device the input source does not report.
    void eraseNotFoundConfig(PSXDevice& device);

    PSX::PadType padType;
    LPTConfigData lptConfigData;
    std::vector<KeyConfigSet> keyConfigSets;
    std::vector<VibrationConfig> vVibrationConfig;

private:
    // Pin numbers run from 1 to 36.
    bool setPin(DWORD LPTConfigData::*field, DWORD pin);
    VibrationConfig* vibrationConfig(size_t index);
};
