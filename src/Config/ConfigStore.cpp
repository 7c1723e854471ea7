// The settings as named values of the store: their names, types and record
// layouts, loading, and saving as one. A controller's values are named
// after the prefix its port and slot give it ("P1" for slot A, "P1B" to
// "P1D" for the multitap's others), the parallel-port wiring and the
// multitap after its port, the axis settings of the game controllers after
// none.
#include "Config/Config.h"

#include "Config/TuningValues.h"
#include "Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <utility>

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
// The identifiers each set stores: the mouse has no keys for a stick.
const int StoredIds[PadConfigTypeCount] = {BindingIdCount, ButtonAndAxisCount};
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
const char MultitapName[] = "Multitap";

// The prefix of the names of a port's values: "P1", "P2".
std::string portPrefix(size_t port) { return "P" + std::to_string(port + 1); }

std::string portValueName(int port, const char* name) { return portPrefix(static_cast<size_t>(port)) + name; }

std::string keyConfigName(const std::string& prefix, int type, int id)
{
    char number[12];  // room for any int
    std::snprintf(number, sizeof number, "%02d", id);
    return prefix + PadConfigTypeNames[type] + number;
}

// Slot A's values keep the port's own prefix; the other slots add their letter.
std::string controllerPrefix(size_t port, int slot)
{
    return slot == 0 ? portPrefix(port) : portPrefix(port) + static_cast<char>('A' + slot);
}

// Visits each controller, port by port and slot by slot, with the prefix of
// its values' names; without `everySlot` only slot A and the slots of a
// port with its multitap plugged in.
template <typename Ports, typename Visit>
void forEachController(Ports& ports, Visit visit, bool everySlot = true)
{
    for (size_t port = 0; port < std::size(ports); ++port) {
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (everySlot || slot == 0 || ports[port].multitap)
                visit(controllerPrefix(port, slot), ports[port].controller(slot));
        }
    }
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

}  // namespace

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

void Config::loadAll(bool everySlot)
{
    storedPorts.fill(false);
    readValues.clear();
    loadMultitap();
    for (PSXPort& port : ports) {
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (everySlot || slot == 0 || port.multitap)
                port.controller(slot).clearSetAside();
            else
                port.controller(slot) = ControllerSettings();
        }
    }
    absentDIAxisData.clear();
    PAD_DIAG("Config loadPadType() enter.\n");
    forEachController(
        ports, [this](const std::string& prefix, ControllerSettings& controller) { loadPadType(prefix, controller); },
        everySlot);
    loadLPT();
    PAD_DIAG("Config loadKeyConfig() enter.\n");
    forEachController(
        ports, [this](const std::string& prefix, ControllerSettings& controller) { loadKeyConfig(prefix, controller); },
        everySlot);
    loadDIAxis();
    PAD_DIAG("Config loadDIFFB() enter.\n");
    forEachController(
        ports, [this](const std::string& prefix, ControllerSettings& controller) { loadDIFFB(prefix, controller); },
        everySlot);
    forEachController(
        ports, [this](const std::string& prefix, ControllerSettings& controller) { loadTuning(prefix, controller); },
        everySlot);
}

std::vector<Config::StoredValue> Config::valuesToStore() const
{
    std::vector<StoredValue> values;
    values.push_back(dwordValue(VersionName, StoredVersion));
    forEachController(ports, [&](const std::string& prefix, const ControllerSettings& controller) {
        storePadType(prefix, controller, values);
    });
    storeLPT(values);
    storeMultitap(values);
    forEachController(ports, [&](const std::string& prefix, const ControllerSettings& controller) {
        storeKeyConfig(prefix, controller, values);
    });
    storeDIAxis(values);
    forEachController(ports, [&](const std::string& prefix, const ControllerSettings& controller) {
        storeDIFFB(prefix, controller, values);
    });
    forEachController(ports, [&](const std::string& prefix, const ControllerSettings& controller) {
        storeTuning(prefix, controller, values);
    });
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
    if (length > 0)
        noteFound(name);
    noteValueRead(bytes.data(), DWORD(bytes.size()));
    return bytes;
}

bool Config::loadDword(const std::string& name, DWORD& value)
{
    const bool found = loadKeyValue(name.c_str(), value) != 0;
    if (found)
        noteFound(name);
    noteValueRead(reinterpret_cast<const BYTE*>(&value), found ? sizeof value : 0);
    return found;
}

void Config::noteFound(const std::string& name)
{
    for (size_t port = 0; port < PortCount; ++port) {
        const std::string prefix = portPrefix(port);
        storedPorts[port] = storedPorts[port] || name.compare(0, prefix.size(), prefix) == 0;
    }
}

// Each value as its length and its bytes, so that the values read cannot
// run into one another.
void Config::noteValueRead(const BYTE* data, DWORD length)
{
    const BYTE* const size = reinterpret_cast<const BYTE*>(&length);
    readValues.insert(readValues.end(), size, size + sizeof length);
    readValues.insert(readValues.end(), data, data + length);
}

void Config::loadPadType(const std::string& prefix, ControllerSettings& controller)
{
    controller.padType = PSX::DigitalPad;
    DWORD value;
    if (loadDword(prefix + "PadType", value))
        controller.padType = static_cast<PSX::PadType>(value);
}

void Config::storePadType(const std::string& prefix, const ControllerSettings& controller,
                          std::vector<StoredValue>& values)
{
    values.push_back(dwordValue(prefix + "PadType", static_cast<DWORD>(controller.padType)));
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

// Any value but 0 plugs the multitap in; a save writes 1 for it.
void Config::loadMultitap()
{
    for (int port = 0; port < PortCount; ++port) {
        DWORD value = 0;
        ports[port].multitap = loadDword(portValueName(port, MultitapName), value) && value != 0;
    }
}

void Config::storeMultitap(std::vector<StoredValue>& values) const
{
    for (int port = 0; port < PortCount; ++port)
        values.push_back(dwordValue(portValueName(port, MultitapName), ports[port].multitap ? 1 : 0));
}

// Records the controller refuses (duplicates, beyond the limit) are
// dropped. Every record counts as tagged, as a save writes it, so that what
// loads is what a save of it loads again.
void Config::loadKeyConfig(const std::string& prefix, ControllerSettings& controller)
{
    for (int type = 0; type < PadConfigTypeCount; ++type) {
        for (int id = 0; id < StoredIds[type]; ++id) {
            const std::vector<BYTE> bytes = loadBinary(keyConfigName(prefix, type, id).c_str());
            for (KeyConfig record : unpack<KeyConfig>(bytes)) {
                record.kind = KeyConfigTag;
                controller.addKeyConfig(static_cast<PadConfigType>(type), id, record);
            }
        }
    }
}

void Config::storeKeyConfig(const std::string& prefix, const ControllerSettings& controller,
                            std::vector<StoredValue>& values)
{
    for (int type = 0; type < PadConfigTypeCount; ++type) {
        for (int id = 0; id < StoredIds[type]; ++id) {
            std::vector<KeyConfig> records;
            for (const auto* list : {controller.getKeyConfigList(static_cast<PadConfigType>(type), id),
                                     controller.getAbsentKeyConfigList(static_cast<PadConfigType>(type), id)}) {
                for (const DeviceKeyConfig& entry : *list) {
                    for (const PSX::KeyData& keyData : entry.keyDataList)
                        records.push_back(KeyConfig{KeyConfigTag, entry.guid, keyData});
                }
            }
            values.push_back(StoredValue{keyConfigName(prefix, type, id), REG_BINARY, pack(records)});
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

void Config::loadDIFFB(const std::string& prefix, ControllerSettings& controller)
{
    for (const StoredEffect& record : unpack<StoredEffect>(loadBinary((prefix + "DIFFB").c_str())))
        controller.addVibrationConfig(VibrationConfig{record.guid, record.smallGuid, record.largeGuid, EmptyName});
}

void Config::storeDIFFB(const std::string& prefix, const ControllerSettings& controller,
                        std::vector<StoredValue>& values)
{
    std::vector<StoredEffect> records;
    for (const auto* effects : {&controller.vVibrationConfig, &controller.absentVibrationConfig}) {
        for (const VibrationConfig& effect : *effects)
            records.push_back(StoredEffect{effect.guid, effect.smallGuid, effect.largeGuid});
    }
    values.push_back(StoredValue{prefix + "DIFFB", REG_BINARY, pack(records)});
}

void Config::loadTuning(const std::string& prefix, ControllerSettings& controller)
{
    controller.tuning = ControllerTuning();
    for (size_t i = 0; i < TuningValueCount; ++i) {
        const TuningValue& stored = TuningValues[i];
        DWORD value;
        if (loadDword(prefix + stored.name, value) && value >= stored.least && value <= stored.most)
            stored.set(controller.tuning, value);
    }
}

void Config::storeTuning(const std::string& prefix, const ControllerSettings& controller,
                         std::vector<StoredValue>& values)
{
    for (size_t i = 0; i < TuningValueCount; ++i)
        values.push_back(dwordValue(prefix + TuningValues[i].name, TuningValues[i].get(controller.tuning)));
}
