#include "Config/Config.h"

#include "DIPSXDevice.h"
#include "Debug.h"
#include "Pad/PSXLptPad.h"
#include "PSXDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Stored record layouts: packed, little-endian, GUIDs in the platform's
// in-memory layout. Key-configuration records are KeyConfig itself.
struct StoredAxis {
    GUID guid;
    DWORD deadzone;
    DWORD saturation;
};
static_assert(sizeof(StoredAxis) == 24, "an axis record is 24 bytes");

struct StoredEffect {
    GUID guid;
    GUID smallGuid;
    GUID largeGuid;
};
static_assert(sizeof(StoredEffect) == 48, "an effect record is 48 bytes");

const char EmptyName[] = "";
const char VersionName[] = "Version";
const char DIAxisName[] = "DIAxisDeadzone&Saturation";
const char* const PadConfigTypeNames[PadConfigTypeCount] = {"Normal", "Mouse"};
constexpr DWORD SecondPortSEL = 5;

// The 32-bit parallel-port values besides the base port, in stored order.
struct LPTValue {
    const char* name;
    bool (PSXPort::*set)(DWORD);
    DWORD LPTConfigData::*field;
};
const LPTValue LPTValues[] = {
    {"PSXLPTDAT", &PSXPort::setDAT, &LPTConfigData::dat},
    {"PSXLPTSEL", &PSXPort::setSEL, &LPTConfigData::sel},
    {"PSXLPTACK", &PSXPort::setACK, &LPTConfigData::ack},
    {"PSXLPTWait", &PSXPort::setWait, &LPTConfigData::wait},
};
const char LPTPortName[] = "PSXLPTPort";

std::string portValueName(int port, const char* name) { return "P" + std::to_string(port + 1) + name; }

std::string keyConfigName(int port, int type, int id)
{
    char number[8];
    std::snprintf(number, sizeof number, "%02d", id);
    return portValueName(port, PadConfigTypeNames[type]) + number;
}

// A trailing part shorter than a record is completed with zero bytes.
template <typename Record>
std::vector<Record> unpack(const std::vector<BYTE>& bytes)
{
    std::vector<Record> records;
    for (size_t offset = 0; offset < bytes.size(); offset += sizeof(Record)) {
        Record record{};
        std::memcpy(&record, bytes.data() + offset, std::min(sizeof(Record), bytes.size() - offset));
        records.push_back(record);
    }
    return records;
}

// Records beyond what a binary value holds are left out.
template <typename Record>
std::vector<BYTE> pack(const std::vector<Record>& records)
{
    const size_t count = std::min<size_t>(records.size(), Config::MaxBinaryValueSize / sizeof(Record));
    std::vector<BYTE> bytes(count * sizeof(Record));
    if (count > 0)
        std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

}  // namespace

Config::Config(const char* storeName)
    : hDlg(nullptr), currentPort(0), mdevice(nullptr), storeName(storeName)
{
}

Config::~Config() = default;

void Config::setDevice(PSXDevice* device) { mdevice = device; }

bool Config::load()
{
    if (!initForLoad())
        return false;
    loadAll();
    termForLoad();
    return true;
}

PSX::PadType Config::getPadType(int port)
{
    if (port < 0 || port >= PortCount)
        return static_cast<PSX::PadType>(-1);
    return ports[port].padType;
}

bool Config::openDialog(HINSTANCE&) { return false; }

bool Config::setLoadedPluginParameterLPT(PSXLptPad* pad, PSXDevice*, int port)
{
    return pad->setLPTConfigData(ports[port].lptConfigData);
}

bool Config::setLoadedPluginParameterDI(PSXPad*, DIPSXDevice* device, int port)
{
    PAD_DIAG("Config::setLoadedPluginParameterDI().\n");
    PSXPort& settings = ports[port];
    if (settings.padType == PSX::PSXLPT) {
        PAD_DIAG("Config::setLoadedPluginParameterDI() not match PSXLPT and pppad.");
        return false;
    }
    const PadConfigType type = settings.padType == PSX::Mouse ? PadConfigType::Mouse : PadConfigType::Normal;
    const KeyConfigSet& bindings = *settings.getKeyConfigSet(type);
    bool handedOver = true;
    for (int id = 0; id < ButtonAndAxisCount; ++id) {
        for (const DeviceKeyConfig& entry : bindings[id]) {
            if (!device->addKeyConfig(id, entry)) {
                PAD_DIAG("Config::setLoadedPluginParameterDI() addKeyConfig() error.\n");
                handedOver = false;
            }
        }
    }
    PAD_DIAG("Config::setLoadedPluginParameterDI() addKeyConfig() OK.\n");
    device->addDIAxisDataConfig(vdiad);
    PAD_DIAG("Config::setLoadedPluginParameterDI() addDIAxisDataConfig() OK.\n");
    return handedOver;
}

// Effect records that name an absent device are refused by the input source
// and otherwise ignored.
bool Config::setLoadedPluginParameterFFB(PSXPad*, DIPSXDevice* device, int port)
{
    PAD_DIAG("Config::setLoadedPluginParameterFFB().\n");
    const PSXPort& settings = ports[port];
    if (settings.padType != PSX::AnalogPad && settings.padType != PSX::Dualshock)
        return true;
    for (const VibrationConfig& effects : settings.vVibrationConfig) {
        device->addSmallVibrationConfig(effects);
        device->addLargeVibrationConfig(effects);
    }
    return true;
}

bool Config::initForLoad()
{
    PAD_DIAG(std::string(storeName) + " initForLoad()");
    return initLoad();
}

bool Config::initForSave()
{
    PAD_DIAG(std::string(storeName) + " initForSave()");
    return initSave();
}

void Config::termForLoad()
{
    PAD_DIAG(std::string(storeName) + " termForLoad()");
    termLoad();
}

void Config::termForSave()
{
    PAD_DIAG(std::string(storeName) + " termForSave()");
    termSave();
}

void Config::loadAll()
{
    loadPadType();
    loadLPT();
    loadKeyConfig();
    loadDIAxis();
    loadDIFFB();
}

void Config::saveAll()
{
    saveKeyValue(VersionName, StoredVersion);
    savePadType();
    saveLPT();
    saveKeyConfig();
    saveDIAxis();
    saveDIFFB();
}

std::vector<BYTE> Config::loadBinary(const char* name)
{
    std::vector<BYTE> bytes(MaxBinaryValueSize, 0);
    const DWORD length = loadKeyValue(name, bytes.data(), MaxBinaryValueSize);
    bytes.resize(std::min(length, MaxBinaryValueSize));
    return bytes;
}

void Config::saveBinary(const char* name, const std::vector<BYTE>& bytes)
{
    saveKeyValue(name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

void Config::loadPadType()
{
    PAD_DIAG("Config loadPadType() enter.\n");
    for (int port = 0; port < PortCount; ++port) {
        PSXPort& settings = ports[port];
        settings.padType = PSX::DigitalPad;
        DWORD value;
        if (loadKeyValue(portValueName(port, "PadType").c_str(), value))
            settings.padType = static_cast<PSX::PadType>(value);
    }
}

void Config::savePadType()
{
    for (int port = 0; port < PortCount; ++port)
        saveKeyValue(portValueName(port, "PadType").c_str(), static_cast<DWORD>(ports[port].padType));
}

void Config::loadLPT()
{
    PAD_DIAG("Config loadLPT() enter.\n");
    for (int port = 0; port < PortCount; ++port) {
        PSXPort& settings = ports[port];
        settings.lptConfigData = DefaultLPTConfigData;
        if (port == 1)
            settings.lptConfigData.sel = SecondPortSEL;
        DWORD value;
        if (loadKeyValue(portValueName(port, LPTPortName).c_str(), value))
            settings.setPort(static_cast<WORD>(value & 0xFFFF));
        for (const LPTValue& stored : LPTValues) {
            if (loadKeyValue(portValueName(port, stored.name).c_str(), value))
                (settings.*stored.set)(value);
        }
    }
}

void Config::saveLPT()
{
    for (int port = 0; port < PortCount; ++port) {
        const LPTConfigData& data = ports[port].lptConfigData;
        saveKeyValue(portValueName(port, LPTPortName).c_str(), static_cast<DWORD>(data.port));
        for (const LPTValue& stored : LPTValues)
            saveKeyValue(portValueName(port, stored.name).c_str(), data.*stored.field);
    }
}

// Records the port refuses (duplicates, beyond the limit) are dropped.
void Config::loadKeyConfig()
{
    PAD_DIAG("Config loadKeyConfig() enter.\n");
    for (int port = 0; port < PortCount; ++port) {
        for (int type = 0; type < PadConfigTypeCount; ++type) {
            for (int id = 0; id < ButtonAndAxisCount; ++id) {
                const std::vector<BYTE> bytes = loadBinary(keyConfigName(port, type, id).c_str());
                for (const KeyConfig& record : unpack<KeyConfig>(bytes))
                    ports[port].addKeyConfig(static_cast<PadConfigType>(type), id, record);
            }
        }
    }
}

void Config::saveKeyConfig()
{
    for (int port = 0; port < PortCount; ++port) {
        for (int type = 0; type < PadConfigTypeCount; ++type) {
            for (int id = 0; id < ButtonAndAxisCount; ++id) {
                std::vector<KeyConfig> records;
                const auto* list = ports[port].getKeyConfigList(static_cast<PadConfigType>(type), id);
                for (const DeviceKeyConfig& entry : *list) {
                    for (const PSX::KeyData& keyData : entry.keyDataList)
                        records.push_back(KeyConfig{KeyConfigTag, entry.guid, keyData});
                }
                saveBinary(keyConfigName(port, type, id).c_str(), pack(records));
            }
        }
    }
}

void Config::loadDIAxis()
{
    PAD_DIAG("Config loadDIAxis() enter.\n");
    for (const StoredAxis& record : unpack<StoredAxis>(loadBinary(DIAxisName)))
        vdiad.push_back(DIAxisData{record.guid, record.deadzone, record.saturation, EmptyName});
}

void Config::saveDIAxis()
{
    std::vector<StoredAxis> records;
    for (const DIAxisData& axis : vdiad)
        records.push_back(StoredAxis{axis.guid, axis.deadzone, axis.saturation});
    saveBinary(DIAxisName, pack(records));
}

void Config::loadDIFFB()
{
    PAD_DIAG("Config loadDIFFB() enter.\n");
    for (int port = 0; port < PortCount; ++port) {
        for (const StoredEffect& record : unpack<StoredEffect>(loadBinary(portValueName(port, "DIFFB").c_str()))) {
            ports[port].addVibrationConfig(
                VibrationConfig{record.guid, record.smallGuid, record.largeGuid, EmptyName});
        }
    }
}

void Config::saveDIFFB()
{
    for (int port = 0; port < PortCount; ++port) {
        std::vector<StoredEffect> records;
        for (const VibrationConfig& effect : ports[port].vVibrationConfig)
            records.push_back(StoredEffect{effect.guid, effect.smallGuid, effect.largeGuid});
        saveBinary(portValueName(port, "DIFFB").c_str(), pack(records));
    }
}

void Config::eraseNotFoundConfig(PSXDevice& device)
{
    for (PSXPort& port : ports)
        port.eraseNotFoundConfig(device);
    PAD_DIAG("erase DIAxis");
    vdiad.erase(std::remove_if(vdiad.begin(), vdiad.end(), [&](const DIAxisData& axis) { return !device.isDevice(axis.guid); }),
                vdiad.end());
    PAD_DIAG("vdiad.size() = " + std::to_string(vdiad.size()) + "\n");
}

// Afterwards vdiad lists exactly the present game controllers, in the input
// source's order, each with its earlier values or the defaults.
void Config::setDIAxisDefaultValue(PSXDevice& device)
{
    PAD_DIAG(": set DIAxis DefaultValue.\n");
    const std::vector<DIAxisData> earlier = std::move(vdiad);
    vdiad.clear();
    device.getDIAxisDataVector(vdiad);
    for (DIAxisData& axis : vdiad) {
        auto found = std::find_if(earlier.begin(), earlier.end(),
                                  [&](const DIAxisData& old) { return IsEqualGUID(old.guid, axis.guid); });
        axis.deadzone = found != earlier.end() ? found->deadzone : DefaultDeadzone;
        axis.saturation = found != earlier.end() ? found->saturation : DefaultSaturation;
    }
}

// A device a port already has a setting for lends it only its name.
void Config::setDIFFBDefaultValue(PSXDevice& device)
{
    PAD_DIAG("setDIFFBDefaultValue() enter.\n");
    std::vector<VibrationConfig> present;
    device.getVibrationConfigVector(present);
    PAD_DIAG("mdevice->getVibrationConfigVector() OK.\n");
    for (PSXPort& port : ports) {
        for (const VibrationConfig& setting : present) {
            auto found = std::find_if(port.vVibrationConfig.begin(), port.vVibrationConfig.end(),
                                      [&](const VibrationConfig& own) { return IsEqualGUID(own.guid, setting.guid); });
            if (found != port.vVibrationConfig.end())
                found->name = setting.name;
            else
                port.addVibrationConfig(setting);
        }
    }
    PAD_DIAG("setDIFFBDefaultValue() OK.\n");
}
