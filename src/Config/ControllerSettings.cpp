#include "Config/ControllerSettings.h"

#include "Config/DeviceRecords.h"
#include "Debug.h"
#include "PSXDevice.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The effect each VibrationType stands for, indexed by the type; no effect
// is the all-zero GUID.
const GUID NoEffect = {};
const GUID* const EffectGuids[VibrationTypeCount] = {
    &NoEffect, &GUID_ConstantForce, &GUID_Square, &GUID_Sine, &GUID_Triangle, &GUID_SawtoothUp, &GUID_SawtoothDown,
};

int vibrationTypeOf(const GUID& effect)
{
    for (int type = 0; type < VibrationTypeCount; ++type) {
        if (IsEqualGUID(effect, *EffectGuids[type]))
            return type;
    }
    PAD_DIAG("guid returns abnormal value.");
    return -1;
}

GUID effectGuidOf(VibrationType type)
{
    if (type < 0 || type >= VibrationTypeCount) {
        PAD_DIAG("VibrationType abnormal value.");
        return NoEffect;
    }
    return *EffectGuids[type];
}

const std::vector<DeviceKeyConfig>* listOf(const std::vector<KeyConfigSet>& sets, PadConfigType type, int id)
{
    const size_t index = static_cast<size_t>(type);
    if (index >= sets.size() || id < 0 || id >= BindingIdCount)
        return nullptr;
    return &sets[index][static_cast<size_t>(id)];
}

size_t bindingCount(const std::vector<DeviceKeyConfig>& list)
{
    size_t count = 0;
    for (const DeviceKeyConfig& entry : list)
        count += entry.keyDataList.size();
    return count;
}

}  // namespace

ControllerSettings::ControllerSettings()
    : padType(PSX::DigitalPad), keyConfigSets(PadConfigTypeCount), absentKeyConfigSets(PadConfigTypeCount)
{
}

KeyConfigSet* ControllerSettings::getKeyConfigSet(PadConfigType type)
{
    const size_t index = static_cast<size_t>(type);
    return index < keyConfigSets.size() ? &keyConfigSets[index] : nullptr;
}

std::vector<DeviceKeyConfig>* ControllerSettings::getKeyConfigList(PadConfigType type, int id)
{
    return const_cast<std::vector<DeviceKeyConfig>*>(std::as_const(*this).getKeyConfigList(type, id));
}

const std::vector<DeviceKeyConfig>* ControllerSettings::getKeyConfigList(PadConfigType type, int id) const
{
    return listOf(keyConfigSets, type, id);
}

const std::vector<DeviceKeyConfig>* ControllerSettings::getAbsentKeyConfigList(PadConfigType type, int id) const
{
    return listOf(absentKeyConfigSets, type, id);
}

bool ControllerSettings::addKeyConfig(PadConfigType type, int id, const KeyConfig& config)
{
    std::vector<DeviceKeyConfig>* list = getKeyConfigList(type, id);
    if (list == nullptr || bindingCount(*list) + bindingCount(*getAbsentKeyConfigList(type, id)) >= KeyConfigLimit)
        return false;
    for (DeviceKeyConfig& entry : *list) {
        if (entry.kind != config.kind || !IsEqualGUID(entry.guid, config.guid))
            continue;
        std::vector<PSX::KeyData>& bindings = entry.keyDataList;
        if (std::find(bindings.begin(), bindings.end(), config.keyData) != bindings.end())
            return false;
        bindings.push_back(config.keyData);
        return true;
    }
    list->push_back(DeviceKeyConfig{config.kind, config.guid, {config.keyData}});
    return true;
}

bool ControllerSettings::eraseKeyConfig(PadConfigType type, int id, size_t index)
{
    std::vector<DeviceKeyConfig>* list = getKeyConfigList(type, id);
    if (list != nullptr) {
        for (auto entry = list->begin(); entry != list->end(); ++entry) {
            std::vector<PSX::KeyData>& bindings = entry->keyDataList;
            if (index >= bindings.size()) {
                index -= bindings.size();
                continue;
            }
            if (bindings.size() == 1)
                list->erase(entry);
            else
                bindings.erase(bindings.begin() + static_cast<std::ptrdiff_t>(index));
            return true;
        }
    }
    PAD_DIAG("PSXPort::eraseKeyConfig() don't found index.");
    return false;
}

void ControllerSettings::eraseDeviceKeyConfig(PadConfigType type, const GUID& device)
{
    KeyConfigSet* set = getKeyConfigSet(type);
    if (set == nullptr)
        return;
    for (std::vector<DeviceKeyConfig>& list : *set)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const DeviceKeyConfig& entry) { return IsEqualGUID(entry.guid, device); }),
                   list.end());
}

const KeyConfigSet& ControllerSettings::playedKeyConfigSet() const
{
    return keyConfigSets[static_cast<size_t>(padType == PSX::Mouse ? PadConfigType::Mouse : PadConfigType::Normal)];
}

void ControllerSettings::addBoundDevices(std::vector<GUID>& devices) const
{
    if (padType == PSX::PSXLPT)
        return;
    for (const auto& list : playedKeyConfigSet()) {
        for (const DeviceKeyConfig& entry : list) {
            if (std::find(devices.begin(), devices.end(), entry.guid) == devices.end())
                devices.push_back(entry.guid);
        }
    }
}

void ControllerSettings::addVibrationConfig(const VibrationConfig& config)
{
    for (VibrationConfig& entry : vVibrationConfig) {
        if (IsEqualGUID(entry.guid, config.guid)) {
            entry = config;
            return;
        }
    }
    vVibrationConfig.push_back(config);
}

void ControllerSettings::eraseVibrationConfig(size_t index)
{
    if (index < vVibrationConfig.size())
        vVibrationConfig.erase(vVibrationConfig.begin() + static_cast<std::ptrdiff_t>(index));
}

const VibrationConfig* ControllerSettings::getVibrationConfig(size_t index) const
{
    return index < vVibrationConfig.size() ? &vVibrationConfig[index] : nullptr;
}

VibrationConfig* ControllerSettings::vibrationConfig(size_t index)
{
    return index < vVibrationConfig.size() ? &vVibrationConfig[index] : nullptr;
}

int ControllerSettings::getSmallVibrationType(size_t index) const
{
    const VibrationConfig* entry = getVibrationConfig(index);
    return entry != nullptr ? vibrationTypeOf(entry->smallGuid) : -1;
}

int ControllerSettings::getLargeVibrationType(size_t index) const
{
    const VibrationConfig* entry = getVibrationConfig(index);
    return entry != nullptr ? vibrationTypeOf(entry->largeGuid) : -1;
}

void ControllerSettings::setSmallVibrationType(size_t index, VibrationType type)
{
    if (VibrationConfig* entry = vibrationConfig(index))
        entry->smallGuid = effectGuidOf(type);
}

void ControllerSettings::setLargeVibrationType(size_t index, VibrationType type)
{
    if (VibrationConfig* entry = vibrationConfig(index))
        entry->largeGuid = effectGuidOf(type);
}

const char* ControllerSettings::getVibrationName(size_t index) const
{
    const VibrationConfig* entry = getVibrationConfig(index);
    return entry != nullptr ? entry->name : nullptr;
}

void ControllerSettings::setVibrationName(size_t index, const char* name)
{
    if (VibrationConfig* entry = vibrationConfig(index))
        entry->name = name;
}

void ControllerSettings::completeVibrationConfig(const std::vector<VibrationConfig>& present)
{
    for (const VibrationConfig& setting : present) {
        const auto found = findDevice(vVibrationConfig, setting.guid);
        if (found != vVibrationConfig.end())
            found->name = setting.name;
        else
            addVibrationConfig(setting);
    }
}

void ControllerSettings::setAsideNotFoundConfig(PSXDevice& device)
{
    for (size_t type = 0; type < keyConfigSets.size(); ++type) {
        for (size_t id = 0; id < keyConfigSets[type].size(); ++id)
            moveAbsentAside(device, keyConfigSets[type][id], absentKeyConfigSets[type][id]);
    }
    moveAbsentAside(device, vVibrationConfig, absentVibrationConfig);
}

void ControllerSettings::clearSetAside()
{
    absentKeyConfigSets.assign(PadConfigTypeCount, KeyConfigSet());
    absentVibrationConfig.clear();
}
