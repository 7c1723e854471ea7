#include "Config/Config.h"

#include "DIDevice.h"
#include "DIPSXDevice.h"
#include "Debug.h"
#include "Pad/PSXLptPad.h"
#include "PSXButtonAndAxis.h"
#include "PSXDevice.h"
#include "PSXLpt.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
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

// The 32-bit parallel-port values besides the base port, in stored order,
// with what they may hold.
struct LPTValue {
    const char* name;
    bool (PSXPort::*set)(DWORD);
    DWORD LPTConfigData::*field;
    const char* allowed;
};
const char PinRange[] = "no pin of the connector (1 to 36)";
const LPTValue LPTValues[] = {
    {"PSXLPTDAT", &PSXPort::setDAT, &LPTConfigData::dat, PinRange},
    {"PSXLPTSEL", &PSXPort::setSEL, &LPTConfigData::sel, PinRange},
    {"PSXLPTACK", &PSXPort::setACK, &LPTConfigData::ack, PinRange},
    {"PSXLPTWait", &PSXPort::setWait, &LPTConfigData::wait, "above 100"},
};
const char LPTPortName[] = "PSXLPTPort";
const char LPTPortRange[] = "no printer port's base address (0x378, 0x278, 0x3BC, 0x2BC or 0x140)";

std::string guidText(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

PadConfigType keyConfigTypeOf(PSX::PadType padType)
{
    return padType == PSX::Mouse ? PadConfigType::Mouse : PadConfigType::Normal;
}

std::string portValueName(int port, const char* name) { return "P" + std::to_string(port + 1) + name; }

std::string keyConfigName(int port, int type, int id)
{
    char number[12];  // room for any int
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

Config::StoredValue dwordValue(std::string name, DWORD value)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    return Config::StoredValue{std::move(name), REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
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

// The record of `records` for the device `guid`, or their end.
template <typename Records>
auto findDevice(Records& records, const GUID& guid)
{
    return std::find_if(std::begin(records), std::end(records),
                        [&](const auto& record) { return IsEqualGUID(record.guid, guid); });
}

}  // namespace

Config::Config(const char* storeName)
    : hDlg(nullptr), currentPort(0), mdevice(nullptr), storeName(storeName)
{
}

Config::~Config() = default;

void Config::setDevice(PSXDevice* device) { mdevice = device; }

// A load cut short by memory running out closes the store too.
bool Config::load()
{
    if (!initForLoad())
        return false;
    try {
        loadAll();
    } catch (...) {
        termForLoad();
        throw;
    }
    termForLoad();
    return true;
}

PSX::PadType Config::getPadType(int port)
{
    if (port < 0 || port >= PortCount)
        return static_cast<PSX::PadType>(-1);
    return ports[port].padType;
}

bool Config::setLoadedPluginParameterLPT(PSXLptPad* pad, PSXDevice*, int port)
{
    const LPTConfigData& wiring = ports[port].lptConfigData;
    if (!refusedLPTValue[port].empty()) {
        refusal = refusedLPTValue[port];
        return false;
    }
    if (!pad->setLPTConfigData(wiring)) {
        refusal = "its parallel-port wiring cannot work: " + PSXLpt::wiringProblem(wiring);
        return false;
    }
    return true;
}

bool Config::setLoadedPluginParameterDI(PSXPad*, DIPSXDevice* device, int port)
{
    PAD_DIAG("Config::setLoadedPluginParameterDI().\n");
    PSXPort& settings = ports[port];
    if (settings.padType == PSX::PSXLPT) {
        PAD_DIAG("Config::setLoadedPluginParameterDI() not match PSXLPT and pppad.");
        return false;
    }
    // A device that is not attached keeps its bindings in the store; the
    // port plays without them until it is plugged in again.
    const KeyConfigSet& bindings = *settings.getKeyConfigSet(keyConfigTypeOf(settings.padType));
    std::string& absent = absentDevices[port];
    absent.clear();
    for (int id = 0; id < ButtonAndAxisCount; ++id) {
        for (const DeviceKeyConfig& entry : bindings[id]) {
            if (device->addKeyConfig(id, entry))
                continue;
            PAD_DIAG("Config::setLoadedPluginParameterDI() addKeyConfig() error.\n");
            const std::string named = guidText(entry.guid);
            if (absent.find(named) == std::string::npos)
                absent += (absent.empty() ? "" : ", ") + named;
        }
    }
    PAD_DIAG("Config::setLoadedPluginParameterDI() addKeyConfig() OK.\n");
    device->addDIAxisDataConfig(vdiad);
    PAD_DIAG("Config::setLoadedPluginParameterDI() addDIAxisDataConfig() OK.\n");
    return true;
}

std::vector<GUID> Config::boundDevices() const
{
    std::vector<GUID> devices;
    for (const PSXPort& settings : ports) {
        if (settings.padType == PSX::PSXLPT)
            continue;
        for (int id = 0; id < ButtonAndAxisCount; ++id) {
            for (const DeviceKeyConfig& entry : *settings.getKeyConfigList(keyConfigTypeOf(settings.padType), id)) {
                if (std::find(devices.begin(), devices.end(), entry.guid) == devices.end())
                    devices.push_back(entry.guid);
            }
        }
    }
    return devices;
}

bool Config::bindsAnything(int port) const
{
    if (port < 0 || port >= PortCount)
        return false;
    const PSXPort& settings = ports[port];
    for (int id = 0; id < ButtonAndAxisCount; ++id) {
        if (!settings.getKeyConfigList(keyConfigTypeOf(settings.padType), id)->empty())
            return true;
    }
    return false;
}

// Effect records that name an absent device are refused by the input source
// and otherwise ignored. A port's effects go only to the devices it binds:
// the other port may play its own on a device this port does not use.
bool Config::setLoadedPluginParameterFFB(PSXPad*, DIPSXDevice* device, int port)
{
    PAD_DIAG("Config::setLoadedPluginParameterFFB().\n");
    const PSXPort& settings = ports[port];
    if (settings.padType != PSX::AnalogPad && settings.padType != PSX::Dualshock)
        return true;
    for (const VibrationConfig& effects : settings.vVibrationConfig) {
        if (!device->isBound(effects.guid))
            continue;
        device->addSmallVibrationConfig(effects);
        device->addLargeVibrationConfig(effects);
    }
    return true;
}

// The diagnostics here need no memory: a save runs them when it may have run out.
bool Config::initForLoad()
{
    PAD_DIAG(storeName);
    PAD_DIAG(" initForLoad()");
    return initLoad();
}

bool Config::initForSave()
{
    PAD_DIAG(storeName);
    PAD_DIAG(" initForSave()");
    return initSave();
}

void Config::termForLoad()
{
    PAD_DIAG(storeName);
    PAD_DIAG(" termForLoad()");
    termLoad();
}

bool Config::termForSave()
{
    PAD_DIAG(storeName);
    PAD_DIAG(" termForSave()");
    return termSave();
}

void Config::loadAll()
{
    foundValues = false;
    readValues.clear();
    for (PSXPort& port : ports)
        port.clearSetAside();
    absentDIAxisData.clear();
    loadPadType();
    loadLPT();
    loadKeyConfig();
    loadDIAxis();
    loadDIFFB();
}

std::vector<Config::StoredValue> Config::valuesToStore() const
{
    std::vector<StoredValue> values;
    values.push_back(dwordValue(VersionName, StoredVersion));
    storePadType(values);
    storeLPT(values);
    storeKeyConfig(values);
    storeDIAxis(values);
    storeDIFFB(values);
    return values;
}

bool Config::saveAll()
{
    const std::vector<StoredValue> values = valuesToStore();
    bool outOfMemory = false;
    return writeValues(values, outOfMemory) == values.size();
}

bool Config::writeValue(const StoredValue& value)
{
    if (value.type != REG_DWORD)
        return saveKeyValue(value.name.c_str(), value.data.data(), static_cast<DWORD>(value.data.size()));
    DWORD number = 0;
    std::memcpy(&number, value.data.data(), sizeof number);
    return saveKeyValue(value.name.c_str(), number);
}

// A store may need memory to write a value; running out of it is that
// write's failure.
size_t Config::writeValues(const std::vector<StoredValue>& values, bool& outOfMemory)
{
    for (size_t written = 0; written < values.size(); ++written) {
        try {
            if (!writeValue(values[written]))
                return written;
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            return written;
        }
    }
    return values.size();
}

bool Config::keepValues(const std::vector<StoredValue>& values, std::vector<KeptValue>& kept)
{
    if (!initForLoad()) {
        termForLoad();
        return false;
    }
    bool all = true;
    for (size_t i = 0; i < values.size() && all; ++i)
        all = keepKeyValue(values[i].name.c_str(), kept[i]);
    termForLoad();
    return all;
}

// Every value is tried, whatever became of the one before.
bool Config::restoreValues(const std::vector<StoredValue>& values, const std::vector<KeptValue>& kept, size_t count)
{
    bool all = true;
    for (size_t i = 0; i < count; ++i) {
        try {
            all = restoreKeyValue(values[i].name.c_str(), kept[i]) && all;
        } catch (const std::bad_alloc&) {
            all = false;
        }
    }
    return all;
}

// The store offers no transaction: what it held is kept first and put back
// when a write fails. Everything that needs memory is done before the first
// write, so that running out of it leaves the store untouched, or mid-way a
// failed write like any other.
bool Config::saveWhole(SaveFailure& failure)
{
    failure = SaveFailure();
    std::vector<StoredValue> values;
    std::vector<KeptValue> kept;
    try {
        values = valuesToStore();
        kept.resize(values.size());
        if (!keepValues(values, kept)) {
            failure.step = SaveFailure::Keeping;
            return false;
        }
    } catch (const std::bad_alloc&) {
        termForLoad();
        failure.step = SaveFailure::OutOfMemory;
        return false;
    }
    if (!initForSave()) {
        termForSave();
        failure.step = SaveFailure::Opening;
        return false;
    }
    bool outOfMemory = false;
    const size_t written = writeValues(values, outOfMemory);
    if (written < values.size()) {
        failure.step = outOfMemory ? SaveFailure::OutOfMemory : SaveFailure::Writing;
        std::snprintf(failure.value, sizeof failure.value, "%s", values[written].name.c_str());
        failure.restored = restoreValues(values, kept, written);
    }
    // A store written out on closing keeps the old settings when that fails.
    if (!termForSave() && failure.step == SaveFailure::Saved)
        failure.step = SaveFailure::Closing;
    return failure.step == SaveFailure::Saved;
}

// Every value is read into one buffer, cleared once: clearing 16300 bytes
// for each of them was most of a load's own work. Only the bytes read count.
std::vector<BYTE> Config::loadBinary(const char* name)
{
    if (valueBuffer.size() != MaxBinaryValueSize)
        valueBuffer.assign(MaxBinaryValueSize, 0);
    const DWORD length = loadKeyValue(name, valueBuffer.data(), MaxBinaryValueSize);
    std::vector<BYTE> bytes(valueBuffer.begin(), valueBuffer.begin() + std::min(length, MaxBinaryValueSize));
    foundValues = foundValues || length > 0;
    noteValueRead(bytes.data(), DWORD(bytes.size()));
    return bytes;
}

bool Config::loadDword(const std::string& name, DWORD& value)
{
    const bool found = loadKeyValue(name.c_str(), value) != 0;
    foundValues = foundValues || found;
    noteValueRead(reinterpret_cast<const BYTE*>(&value), found ? sizeof value : 0);
    return found;
}

// Each value as its length and its bytes, so that the values read cannot
// run into one another.
void Config::noteValueRead(const BYTE* data, DWORD length)
{
    const BYTE* const size = reinterpret_cast<const BYTE*>(&length);
    readValues.insert(readValues.end(), size, size + sizeof length);
    readValues.insert(readValues.end(), data, data + length);
}

void Config::loadPadType()
{
    PAD_DIAG("Config loadPadType() enter.\n");
    for (int port = 0; port < PortCount; ++port) {
        PSXPort& settings = ports[port];
        settings.padType = PSX::DigitalPad;
        DWORD value;
        if (loadDword(portValueName(port, "PadType"), value))
            settings.padType = static_cast<PSX::PadType>(value);
    }
}

void Config::storePadType(std::vector<StoredValue>& values) const
{
    for (int port = 0; port < PortCount; ++port)
        values.push_back(dwordValue(portValueName(port, "PadType"), static_cast<DWORD>(ports[port].padType)));
}

void Config::loadLPT()
{
    PAD_DIAG("Config loadLPT() enter.\n");
    for (int port = 0; port < PortCount; ++port) {
        PSXPort& settings = ports[port];
        settings.lptConfigData = DefaultLPTConfigData;
        if (port == 1)
            settings.lptConfigData.sel = SecondPortSEL;
        refusedLPTValue[port].clear();
        DWORD value;
        if (loadDword(portValueName(port, LPTPortName), value) && !settings.setPort(static_cast<WORD>(value & 0xFFFF)))
            refuseLPTValue(port, LPTPortName, value & 0xFFFF, true, LPTPortRange);
        for (const LPTValue& stored : LPTValues) {
            if (loadDword(portValueName(port, stored.name), value) && !(settings.*stored.set)(value))
                refuseLPTValue(port, stored.name, value, false, stored.allowed);
        }
    }
}

// The first value refused is the one the user hears of.
void Config::refuseLPTValue(int port, const char* name, DWORD value, bool hex, const char* allowed)
{
    if (!refusedLPTValue[port].empty())
        return;
    char number[16];
    std::snprintf(number, sizeof number, hex ? "0x%lX" : "%lu", static_cast<unsigned long>(value));
    refusedLPTValue[port] = "the stored " + portValueName(port, name) + ", " + number + ", is " + allowed;
}

void Config::storeLPT(std::vector<StoredValue>& values) const
{
    for (int port = 0; port < PortCount; ++port) {
        const LPTConfigData& data = ports[port].lptConfigData;
        values.push_back(dwordValue(portValueName(port, LPTPortName), static_cast<DWORD>(data.port)));
        for (const LPTValue& stored : LPTValues)
            values.push_back(dwordValue(portValueName(port, stored.name), data.*stored.field));
    }
}

// Records the port refuses (duplicates, beyond the limit) are dropped. Every
// record counts as tagged, as a save writes it, so that what loads is what a
// save of it loads again.
void Config::loadKeyConfig()
{
    PAD_DIAG("Config loadKeyConfig() enter.\n");
    for (int port = 0; port < PortCount; ++port) {
        for (int type = 0; type < PadConfigTypeCount; ++type) {
            for (int id = 0; id < ButtonAndAxisCount; ++id) {
                const std::vector<BYTE> bytes = loadBinary(keyConfigName(port, type, id).c_str());
                for (KeyConfig record : unpack<KeyConfig>(bytes)) {
                    record.kind = KeyConfigTag;
                    ports[port].addKeyConfig(static_cast<PadConfigType>(type), id, record);
                }
            }
        }
    }
}

void Config::storeKeyConfig(std::vector<StoredValue>& values) const
{
    for (int port = 0; port < PortCount; ++port) {
        for (int type = 0; type < PadConfigTypeCount; ++type) {
            for (int id = 0; id < ButtonAndAxisCount; ++id) {
                std::vector<KeyConfig> records;
                const PSXPort& settings = ports[port];
                for (const auto* list : {settings.getKeyConfigList(static_cast<PadConfigType>(type), id),
                                         settings.getAbsentKeyConfigList(static_cast<PadConfigType>(type), id)}) {
                    for (const DeviceKeyConfig& entry : *list) {
                        for (const PSX::KeyData& keyData : entry.keyDataList)
                            records.push_back(KeyConfig{KeyConfigTag, entry.guid, keyData});
                    }
                }
                values.push_back(StoredValue{keyConfigName(port, type, id), REG_BINARY, pack(records)});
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

void Config::storeDIAxis(std::vector<StoredValue>& values) const
{
    std::vector<StoredAxis> records;
    for (const auto* axes : {&vdiad, &absentDIAxisData}) {
        for (const DIAxisData& axis : *axes)
            records.push_back(StoredAxis{axis.guid, axis.deadzone, axis.saturation});
    }
    values.push_back(StoredValue{DIAxisName, REG_BINARY, pack(records)});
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

void Config::storeDIFFB(std::vector<StoredValue>& values) const
{
    for (int port = 0; port < PortCount; ++port) {
        std::vector<StoredEffect> records;
        for (const auto* effects : {&ports[port].vVibrationConfig, &ports[port].absentVibrationConfig}) {
            for (const VibrationConfig& effect : *effects)
                records.push_back(StoredEffect{effect.guid, effect.smallGuid, effect.largeGuid});
        }
        values.push_back(StoredValue{portValueName(port, "DIFFB"), REG_BINARY, pack(records)});
    }
}

void Config::setAsideNotFoundConfig(PSXDevice& device)
{
    for (PSXPort& port : ports)
        port.setAsideNotFoundConfig(device);
    PAD_DIAG("erase DIAxis");
    moveAbsentAside(device, vdiad, absentDIAxisData);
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
        const auto found = findDevice(earlier, axis.guid);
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
            const auto found = findDevice(port.vVibrationConfig, setting.guid);
            if (found != port.vVibrationConfig.end())
                found->name = setting.name;
            else
                port.addVibrationConfig(setting);
        }
    }
    PAD_DIAG("setDIFFBDefaultValue() OK.\n");
}

// The settings dialog.

namespace {

// The dialog that is open, and the module it was loaded from.
Config* dialogConfig = nullptr;
HINSTANCE dialogInstance = nullptr;
// "OK" was pressed but the settings could not be saved.
bool dialogSaveFailed = false;
const char SaveFailureCaption[] = "padOstrakin";
// The key-configuration set shown last; a PSXLPT port keeps showing it.
int lastPadConfigType = static_cast<int>(PadConfigType::Normal);

// The values the parallel-port lists offer, in list order.
const DWORD LPTPorts[] = {0x378, 0x278, 0x3BC, 0x2BC, 0x140};
const DWORD DATPins[] = {10, 13};
const DWORD SELPins[] = {3, 5, 6, 7, 8};
const DWORD ACKPins[] = {12, 15};

struct LPTList {
    int id;
    const DWORD* values;
    int count;
    const char* format;
};
enum LPTListIndex { PortList, DATList, SELList, ACKList };
const LPTList LPTLists[] = {
    {IDC_COMBO_LPT_PORT, LPTPorts, int(std::size(LPTPorts)), "0x%3X"},
    {IDC_COMBO_DAT, DATPins, int(std::size(DATPins)), "%d"},
    {IDC_COMBO_SEL, SELPins, int(std::size(SELPins)), "%d"},
    {IDC_COMBO_ACK, ACKPins, int(std::size(ACKPins)), "%d"},
};

constexpr UINT MaxWait = 100;
constexpr UINT MaxAxisValue = 10000;
constexpr DWORD CaptureTime = 10000;
constexpr UINT_PTR LargeTestTimer = 0;
constexpr UINT_PTR SmallTestTimer = 1;
constexpr UINT TestTime = 1000;
constexpr unsigned char SmallTestValue = 1;
constexpr unsigned char LargeTestStrength = 0xFF;
// SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOOWNERZORDER
constexpr UINT ResizeFlags = 0x276;
constexpr int TitleSize = 256;

}  // namespace

bool Config::openDialog(HINSTANCE& hInstance)
{
    if (dialogConfig != nullptr || mdevice == nullptr) {
        PAD_DIAG("Config::openDialog() no dialog without an input source, or while another is open.\n");
        return false;
    }
    dialogConfig = this;
    dialogInstance = hInstance;
    dialogSaveFailed = false;
    bool result = true;
    if (DialogBoxParamA(hInstance, MAKEINTRESOURCEA(IDD_CONFIG), getParentWindow(), dialogProcedure, 0) < 0) {
        PAD_DIAG("Config::openDialog() DialogBox() error.");
        result = false;
    }
    dialogConfig = nullptr;
    hDlg = nullptr;
    if (dialogSaveFailed) {
        PAD_DIAG("Config::openDialog() the settings could not be saved.\n");
        result = false;
    }
    if (!mdevice->termConfig()) {
        PAD_DIAG("Config::openDialog() mdevice->termConfig() error.\n");
        result = false;
    }
    return result;
}

// No exception may unwind through the dialog manager, which would end the
// host: one ends the dialog as failed instead.
INT_PTR CALLBACK Config::dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    Config* config = dialogConfig;
    if (config == nullptr)
        return FALSE;
    try {
        return config->handle(dialog, message, wParam);
    } catch (...) {
        PAD_DIAG("Config::dialogProcedure() abnormal error.\n");
        EndDialog(dialog, -1);
        return TRUE;
    }
}

INT_PTR Config::handle(HWND dialog, UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_TIMER:
        return timer(wParam);
    case WM_CLOSE:
        stopVibration();
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case WM_ACTIVATE:
        return TRUE;
    default:
        return FALSE;
    }
}

// The dialog always opens on the first port, also on an object that showed
// the second one before.
void Config::initDialog(HWND dialog)
{
    hDlg = dialog;
    currentPort = 0;
    if (!mdevice->initConfig(dialogInstance, hDlg))
        EndDialog(hDlg, -1);
    initForLoad();
    loadAll();
    termForLoad();
    PAD_DIAG("Config load OK.\n");
    setAsideNotFoundConfig(*mdevice);
    setDIAxisDefaultValue(*mdevice);
    setDIFFBDefaultValue(*mdevice);
    sendItem(IDC_RADIO_1P, BM_SETCHECK, BST_CHECKED);
    PAD_DIAG("Config Port init OK.\n");
    initLPT();
    PAD_DIAG("Config LPT init OK.\n");
    initPadTypeCombo();
    PAD_DIAG("Config PadType initPadTypeCombo OK.\n");
    repaintPadTypeCombo();
    PAD_DIAG("Config PadType repaintPadTypeCombo OK.\n");
    repaintPadTypeChanged();
    PAD_DIAG("Config PadType init OK.\n");
    initDIAxis();
    repaintDIAxis();
    PAD_DIAG("Config DIAxis init OK.\n");
    initDIFFB();
    initVibrationTypeCombo();
    repaintDIFFB();
    PAD_DIAG("Config DIFFB init OK.\n");
}

// Composed without memory of its own, which may be what ran out.
void Config::tellSaveFailure(const SaveFailure& failure) const
{
    const char* const where = settingsLocation();
    char what[768];
    switch (failure.step) {
    case SaveFailure::OutOfMemory:
        if (failure.value[0] != '\0')
            std::snprintf(what, sizeof what, "the memory ran out while \"%s\" was written", failure.value);
        else
            std::snprintf(what, sizeof what, "the memory ran out");
        break;
    case SaveFailure::Keeping:
        std::snprintf(what, sizeof what, "the settings stored in %s cannot be read", where);
        break;
    case SaveFailure::Opening:
        std::snprintf(what, sizeof what, "%s cannot be opened for writing", where);
        break;
    case SaveFailure::Writing:
        std::snprintf(what, sizeof what, "the value \"%s\" cannot be written to %s", failure.value, where);
        break;
    default:
        if (writeOutProblem()[0] != '\0')
            std::snprintf(what, sizeof what, "%s", writeOutProblem());
        else
            std::snprintf(what, sizeof what, "%s cannot be written out", where);
        break;
    }
    char text[1024];
    std::snprintf(text, sizeof text, "The settings were not saved: %s. %s", what,
                  failure.restored ? "The settings stored before are kept."
                                   : "The settings stored before could not all be put back; check them before playing.");
    MessageBoxA(hDlg, text, SaveFailureCaption, MB_OK | MB_ICONERROR);
}

// Buttons act on any notification, lists on a completed pick, number fields
// on every change.
BOOL Config::command(WORD id, WORD code)
{
    if (code == CBN_SELENDOK && entryPicked(id))
        return TRUE;
    if (code == EN_CHANGE && fieldChanged(id))
        return TRUE;
    if (code == EN_KILLFOCUS && (id == IDC_EDIT_WAIT || id == IDC_EDIT_DEADZONE || id == IDC_EDIT_SATURATION)) {
        sendItem(id, EM_SETSEL, 0, 0);
        return TRUE;
    }
    return buttonPressed(id);
}

BOOL Config::buttonPressed(WORD id)
{
    switch (id) {
    case IDC_BUTTON_OK: {
        SaveFailure failure;
        if (!saveWhole(failure)) {
            dialogSaveFailed = true;
            tellSaveFailure(failure);
        }
        EndDialog(hDlg, IDC_BUTTON_OK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    case IDC_RADIO_1P:
    case IDC_RADIO_2P:
        if (sendItem(id, BM_GETCHECK) != BST_CHECKED)
            return FALSE;
        currentPort = id == IDC_RADIO_1P ? 0 : 1;
        repaintPortChanged();
        return TRUE;
    case IDC_BUTTON_ADD:
        captureKeyConfig();
        repaintKeyConfigList();
        return TRUE;
    case IDC_BUTTON_DELETE:
        deleteKeyConfig();
        repaintKeyConfigList();
        return TRUE;
    case IDC_BUTTON_SMALL_TEST:
        testSmallVibration();
        return TRUE;
    case IDC_BUTTON_LARGE_TEST:
        testLargeVibration();
        return TRUE;
    default:
        return FALSE;
    }
}

bool Config::entryPicked(WORD id)
{
    switch (id) {
    case IDC_COMBO_PADTYPE:
        changePadType();
        repaintPadTypeChanged();
        return true;
    case IDC_COMBO_LPT_PORT:
        changeLPTPort();
        return true;
    case IDC_COMBO_DAT:
        changeDAT();
        return true;
    case IDC_COMBO_SEL:
        changeSEL();
        return true;
    case IDC_COMBO_ACK:
        changeACK();
        return true;
    case IDC_COMBO_KEY:
        repaintKeyConfigList();
        return true;
    case IDC_COMBO_DI_AXIS_DEVICE:
        repaintDIAxis();
        return true;
    case IDC_COMBO_DI_FFB_DEVICE:
        repaintDIFFB();
        return true;
    case IDC_COMBO_SMALL_MOTOR:
        changeSmallVibrationType();
        return true;
    case IDC_COMBO_LARGE_MOTOR:
        changeLargeVibrationType();
        return true;
    default:
        return false;
    }
}

bool Config::fieldChanged(WORD id)
{
    if (id == IDC_EDIT_WAIT)
        changeWait();
    else if (id == IDC_EDIT_DEADZONE || id == IDC_EDIT_SATURATION)
        DIAxisEdit(id);
    else
        return false;
    return true;
}

BOOL Config::timer(UINT_PTR id)
{
    if (id == LargeTestTimer)
        stopLargeVibration();
    else if (id == SmallTestTimer)
        stopSmallVibration();
    else
        return FALSE;
    KillTimer(hDlg, id);
    return TRUE;
}

HWND Config::item(int id) const { return GetDlgItem(hDlg, id); }

LRESULT Config::sendItem(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendDlgItemMessageA(hDlg, id, message, wParam, lParam);
}

int Config::selection(int id) const { return static_cast<int>(sendItem(id, CB_GETCURSEL)); }

// Turning redrawing on repaints with the background erased: WM_SETREDRAW
// during WM_INITDIALOG makes the dialog visible before the dialog manager
// shows it, and nothing else would ever paint the dialog's face.
void Config::setRedraw(HWND window, bool redraw)
{
    SendMessageA(window, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
}

void Config::initComboList(int id, const char* const* texts, int count)
{
    HWND list = item(id);
    setRedraw(list, false);
    sendItem(id, CB_RESETCONTENT);
    for (int i = 0; i < count; ++i)
        sendItem(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
    resizeComboList(id, count);
    sendItem(id, CB_SETCURSEL, 0);
    setRedraw(list, true);
}

void Config::resizeComboList(int id, int count)
{
    HWND list = item(id);
    RECT frame;
    if (!GetWindowRect(list, &frame))
        return;
    const int height = frame.bottom - frame.top;
    SetWindowPos(list, nullptr, 0, 0, frame.right - frame.left, height * (count + 1), ResizeFlags);
}

// Port switch, controller kind and group enabling.

void Config::initPadTypeCombo() { initComboList(IDC_COMBO_PADTYPE, PSX::PadTypeName, getPadTypeCount()); }

int Config::getPadTypeCount() { return PSX::PadTypeCount; }

bool Config::repaintPadTypeCombo()
{
    const PSX::PadType padType = ports[currentPort].padType;
    if (padType < 0)
        return false;
    sendItem(IDC_COMBO_PADTYPE, CB_SETCURSEL, static_cast<WPARAM>(padType));
    return true;
}

void Config::repaintPadTypeChanged()
{
    switch (ports[currentPort].padType) {
    case PSX::PSXLPT:
        repaintGroups(false, false, false, true);
        break;
    case PSX::AnalogPad:
    case PSX::Dualshock:
        repaintGroups(true, true, true, false);
        break;
    default:
        repaintGroups(true, true, false, false);
        break;
    }
}

void Config::repaintGroups(bool keyConfig, bool diAxis, bool diFFB, bool lpt)
{
    setRedraw(hDlg, false);
    enableKeyConfigGroup(keyConfig);
    enableDIAxisGroup(diAxis);
    enableDIFFBGroup(diFFB);
    enableLPTGroup(lpt);
    repaintKeyConfigCombo();
    repaintKeyConfigList();
    setRedraw(hDlg, true);
}

void Config::enableItems(int first, int last, bool enable)
{
    for (int id = first; id <= last; ++id)
        EnableWindow(item(id), enable ? TRUE : FALSE);
}

void Config::enableKeyConfigGroup(bool enable) { enableItems(IDC_GROUP_KEYCONFIG, IDC_LIST_KEY, enable); }

void Config::enableDIAxisGroup(bool enable) { enableItems(IDC_GROUP_DI_AXIS, IDC_EDIT_SATURATION, enable); }

void Config::enableDIFFBGroup(bool enable) { enableItems(IDC_GROUP_DI_FFB, IDC_BUTTON_LARGE_TEST, enable); }

void Config::enableLPTGroup(bool enable) { enableItems(IDC_GROUP_PSXLPT, IDC_EDIT_WAIT, enable); }

PSX::PadType Config::getPadType()
{
    char text[256] = "";
    GetDlgItemTextA(hDlg, IDC_COMBO_PADTYPE, text, sizeof text);
    for (int padType = 0; padType < PSX::PadTypeCount; ++padType) {
        if (lstrcmpA(text, PSX::PadTypeName[padType]) == 0)
            return static_cast<PSX::PadType>(padType);
    }
    PAD_DIAG("Config::getPadType() IDC_COMBO_PADTYPE returns abnormal text.");
    return static_cast<PSX::PadType>(-1);
}

int Config::getPadConfigType()
{
    switch (getPadType()) {
    case PSX::PSXLPT:
        PAD_DIAG("IDC_COMBO_PADTYPE returns PSXLPT.\n");
        return lastPadConfigType;
    case PSX::Mouse:
        lastPadConfigType = static_cast<int>(PadConfigType::Mouse);
        return lastPadConfigType;
    case PSX::DigitalPad:
    case PSX::AnalogJoystick:
    case PSX::AnalogPad:
    case PSX::Dualshock:
        lastPadConfigType = static_cast<int>(PadConfigType::Normal);
        return lastPadConfigType;
    default:
        PAD_DIAG("IDC_COMBO_PADTYPE returns abnormal value.");
        return -1;
    }
}

bool Config::changePadType()
{
    const PSX::PadType padType = getPadType();
    if (padType < 0)
        return false;
    ports[currentPort].padType = padType;
    return true;
}

// The axis group is not refreshed: its settings belong to both ports.
void Config::repaintPortChanged()
{
    setRedraw(hDlg, false);
    repaintPadTypeCombo();
    repaintPadTypeChanged();
    repaintDIFFB();
    repaintLPT();
    setRedraw(hDlg, true);
}

// Parallel-port group.

void Config::initLPT()
{
    for (const LPTList& list : LPTLists) {
        std::vector<std::array<char, 64>> texts(list.count);
        std::vector<const char*> pointers;
        for (int i = 0; i < list.count; ++i) {
            wsprintfA(texts[i].data(), list.format, list.values[i]);
            pointers.push_back(texts[i].data());
        }
        initComboList(list.id, pointers.data(), list.count);
    }
    repaintLPT();
}

// A value the list does not offer selects nothing and leaves the list blank.
void Config::selectLPTValue(int list, DWORD value)
{
    const LPTList& shown = LPTLists[list];
    const DWORD* end = shown.values + shown.count;
    const DWORD* found = std::find(shown.values, end, value);
    sendItem(shown.id, CB_SETCURSEL, found == end ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(found - shown.values));
}

void Config::repaintLPT()
{
    const LPTConfigData& data = ports[currentPort].lptConfigData;
    selectLPTValue(PortList, data.port);
    selectLPTValue(DATList, data.dat);
    selectLPTValue(SELList, data.sel);
    selectLPTValue(ACKList, data.ack);
    SetDlgItemInt(hDlg, IDC_EDIT_WAIT, data.wait, FALSE);
}

bool Config::selectedLPTValue(int list, DWORD& value) const
{
    const LPTList& shown = LPTLists[list];
    const int position = selection(shown.id);
    if (position < 0 || position >= shown.count)
        return false;
    value = shown.values[position];
    return true;
}

void Config::changeLPTPort()
{
    DWORD port;
    if (selectedLPTValue(PortList, port))
        ports[currentPort].setPort(static_cast<WORD>(port));
}

void Config::changeLPTPin(int list, bool (PSXPort::*set)(DWORD))
{
    DWORD pin;
    if (selectedLPTValue(list, pin))
        (ports[currentPort].*set)(pin);
}

void Config::changeDAT() { changeLPTPin(DATList, &PSXPort::setDAT); }

void Config::changeSEL() { changeLPTPin(SELList, &PSXPort::setSEL); }

void Config::changeACK() { changeLPTPin(ACKList, &PSXPort::setACK); }

// The unsigned form of GetDlgItemInt takes a minus sign on some systems
// (Wine turns "-1" into 4294967295), so a negative number is refused first.
bool Config::readClampedField(int id, UINT limit, UINT& value)
{
    BOOL translated = FALSE;
    if (static_cast<int>(GetDlgItemInt(hDlg, id, &translated, TRUE)) < 0 && translated)
        return false;
    value = GetDlgItemInt(hDlg, id, &translated, FALSE);
    if (!translated)
        return false;
    if (value > limit) {
        value = limit;
        SetDlgItemInt(hDlg, id, value, FALSE);
    }
    return true;
}

void Config::changeWait()
{
    UINT wait;
    if (readClampedField(IDC_EDIT_WAIT, MaxWait, wait))
        ports[currentPort].setWait(wait);
}

// Key configuration group.

bool Config::repaintKeyConfigCombo()
{
    setRedraw(hDlg, false);
    const int type = getPadConfigType();
    if (type >= 0) {
        int count = 0;
        const char* const* texts = PSX::buttonAndAxisList(static_cast<PadConfigType>(type), count);
        initComboList(IDC_COMBO_KEY, texts, count);
    } else {
        PAD_DIAG("Config::repaintKeyConfigCombo() getPadConfigType() returns abnormal value.");
    }
    setRedraw(hDlg, true);
    return type >= 0;
}

int Config::getButtonAndAxisId()
{
    const int type = getPadConfigType();
    if (type < 0) {
        PAD_DIAG("getPadConfigType() returns abnormal value.");
        return -1;
    }
    const int id = PSX::buttonAndAxisId(static_cast<PadConfigType>(type), selection(IDC_COMBO_KEY));
    if (id < 0)
        PAD_DIAG("IDC_COMBO_KEY returns abnormal value.");
    return id;
}

void Config::repaintKeyConfigList()
{
    const int type = getPadConfigType();
    if (type < 0)
        return;
    const KeyConfigSet* bindings = ports[currentPort].getKeyConfigSet(static_cast<PadConfigType>(type));
    const int id = getButtonAndAxisId();
    if (bindings == nullptr || id < 0)
        return;
    HWND list = item(IDC_LIST_KEY);
    setRedraw(list, false);
    sendItem(IDC_LIST_KEY, LB_RESETCONTENT);
    for (const DeviceKeyConfig& entry : (*bindings)[id]) {
        const char* deviceName = mdevice->getDeviceName(entry.guid);
        for (const PSX::KeyData& keyData : entry.keyDataList) {
            const std::string line = mdevice->getObjectName(entry.guid, keyData.dwOfs, keyData.dwInfo) + " : " +
                                     (deviceName != nullptr ? deviceName : "");
            sendItem(IDC_LIST_KEY, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
    }
    setRedraw(list, true);
}

// Blocks the dialog for at most CaptureTime, counting the seconds down in
// its title; the first input of the kind the identifier takes is bound.
bool Config::captureKeyConfig()
{
    const int type = getPadConfigType();
    const int id = getButtonAndAxisId();
    if (type < 0 || id < 0 || !mdevice->PollKeyConfigInit())
        return false;
    char title[TitleSize] = "";
    GetWindowTextA(hDlg, title, sizeof title);
    const int kind = id > ModeChangeId ? PSXDevice::CaptureAxis : PSXDevice::CaptureButton;
    bool captured = false;
    const DWORD start = GetTickCount();
    DWORD shown = 0;
    for (DWORD elapsed = 0; elapsed <= CaptureTime; elapsed = GetTickCount() - start) {
        if (elapsed > shown) {
            char countdown[TitleSize + 16];
            wsprintfA(countdown, "%s %d.....", title, static_cast<int>((CaptureTime - elapsed) / 1000 + 1));
            SetWindowTextA(hDlg, countdown);
            shown += 1000;
        }
        KeyConfig record{};
        const int polled = mdevice->PollKeyConfig(kind, record);
        if (polled > 0) {
            record.kind = KeyConfigTag;
            ports[currentPort].addKeyConfig(static_cast<PadConfigType>(type), id, record);
            captured = true;
            break;
        }
        if (polled < 0)
            break;
        Sleep(1);
    }
    mdevice->PollKeyConfigTerm();
    SetWindowTextA(hDlg, title);
    return captured;
}

// Each selected line is addressed by its index in the list as it shrinks.
void Config::deleteKeyConfig()
{
    const int type = getPadConfigType();
    const int id = getButtonAndAxisId();
    if (type < 0 || id < 0)
        return;
    const int lines = static_cast<int>(sendItem(IDC_LIST_KEY, LB_GETCOUNT));
    int removed = 0;
    for (int line = 0; line < lines; ++line) {
        if (sendItem(IDC_LIST_KEY, LB_GETSEL, static_cast<WPARAM>(line)) > 0) {
            ports[currentPort].eraseKeyConfig(static_cast<PadConfigType>(type), id, static_cast<size_t>(line - removed));
            ++removed;
        }
    }
}

// Axis group.

void Config::initDIAxis()
{
    std::vector<const char*> names;
    for (const DIAxisData& axis : vdiad)
        names.push_back(axis.name != nullptr ? axis.name : "");
    initComboList(IDC_COMBO_DI_AXIS_DEVICE, names.data(), static_cast<int>(names.size()));
}

void Config::repaintDIAxis()
{
    const size_t position = static_cast<size_t>(selection(IDC_COMBO_DI_AXIS_DEVICE));
    if (position >= vdiad.size())
        return;
    const DIAxisData axis = vdiad[position];
    SetDlgItemInt(hDlg, IDC_EDIT_DEADZONE, axis.deadzone, FALSE);
    SetDlgItemInt(hDlg, IDC_EDIT_SATURATION, axis.saturation, FALSE);
}

bool Config::DIAxisEdit(int id)
{
    UINT value;
    if (vdiad.empty() || !readClampedField(id, MaxAxisValue, value))
        return false;
    const size_t position = static_cast<size_t>(selection(IDC_COMBO_DI_AXIS_DEVICE));
    if (position >= vdiad.size()) {
        PAD_DIAG("Config::DIAxisEdit() IDC_COMBO_DI_AXIS_DEVICE return abnormal value.");
        return false;
    }
    if (id == IDC_EDIT_DEADZONE) {
        vdiad[position].deadzone = value;
    } else if (id == IDC_EDIT_SATURATION) {
        vdiad[position].saturation = value;
    } else {
        PAD_DIAG("Config::DIAxisEdit() id error.");
        return false;
    }
    return true;
}

// Force-feedback group. The device list shows the first port's entries;
// both ports hold one for every present device, but not necessarily in the
// same order, so the current port's entry is found by the device's GUID.

void Config::initDIFFB()
{
    std::vector<const char*> names;
    for (size_t i = 0; i < ports[0].vVibrationConfig.size(); ++i) {
        const char* name = ports[0].getVibrationName(i);
        names.push_back(name != nullptr ? name : "");
    }
    initComboList(IDC_COMBO_DI_FFB_DEVICE, names.data(), static_cast<int>(names.size()));
}

void Config::initVibrationTypeCombo()
{
    initComboList(IDC_COMBO_SMALL_MOTOR, VibrationTypeName, VibrationTypeCount);
    initComboList(IDC_COMBO_LARGE_MOTOR, VibrationTypeName, VibrationTypeCount);
}

size_t Config::selectedFFBEntry() const
{
    const size_t position = static_cast<size_t>(selection(IDC_COMBO_DI_FFB_DEVICE));
    const VibrationConfig* shown = ports[0].getVibrationConfig(position);
    if (shown == nullptr)
        return NoFFBEntry;
    const std::vector<VibrationConfig>& entries = ports[currentPort].vVibrationConfig;
    const auto found = findDevice(entries, shown->guid);
    return found != entries.end() ? static_cast<size_t>(found - entries.begin()) : NoFFBEntry;
}

void Config::repaintDIFFB()
{
    const size_t position = selectedFFBEntry();
    const int small = ports[currentPort].getSmallVibrationType(position);
    if (small >= 0)
        sendItem(IDC_COMBO_SMALL_MOTOR, CB_SETCURSEL, static_cast<WPARAM>(small));
    const int large = ports[currentPort].getLargeVibrationType(position);
    if (large >= 0)
        sendItem(IDC_COMBO_LARGE_MOTOR, CB_SETCURSEL, static_cast<WPARAM>(large));
}

void Config::changeSmallVibrationType() { changeVibrationType(IDC_COMBO_SMALL_MOTOR, &PSXPort::setSmallVibrationType); }

void Config::changeLargeVibrationType() { changeVibrationType(IDC_COMBO_LARGE_MOTOR, &PSXPort::setLargeVibrationType); }

void Config::changeVibrationType(int id, void (PSXPort::*set)(size_t, VibrationType))
{
    const int effect = selection(id);
    if (effect >= 0)
        (ports[currentPort].*set)(selectedFFBEntry(), static_cast<VibrationType>(effect));
}

bool Config::testSmallVibration()
{
    return testVibration(&PSXDevice::addSmallVibrationConfig, &PSXDevice::SmallVibration, SmallTestValue,
                         SmallTestTimer);
}

bool Config::testLargeVibration()
{
    return testVibration(&PSXDevice::addLargeVibrationConfig, &PSXDevice::LargeVibration, LargeTestStrength,
                         LargeTestTimer);
}

// Plays the selected device's effect for one motor until the timer ends it;
// pressing again restarts the timer.
bool Config::testVibration(bool (PSXDevice::*add)(const VibrationConfig&),
                           void (PSXDevice::*play)(const GUID&, unsigned char), unsigned char value, UINT_PTR timer)
{
    const VibrationConfig* selected = ports[currentPort].getVibrationConfig(selectedFFBEntry());
    if (selected == nullptr)
        return false;
    const VibrationConfig effects = *selected;
    (mdevice->*add)(effects);
    (mdevice->*play)(effects.guid, value);
    SetTimer(hDlg, timer, TestTime, nullptr);
    return true;
}

void Config::stopSmallVibration() { mdevice->SmallVibration(static_cast<unsigned char>(0)); }

void Config::stopLargeVibration() { mdevice->LargeVibration(static_cast<unsigned char>(0)); }

void Config::stopVibration()
{
    stopSmallVibration();
    stopLargeVibration();
}
