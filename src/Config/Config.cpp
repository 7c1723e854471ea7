#include "Config/Config.h"

#include "Config/AutoMapping.h"
#include "Config/ConfigDialog.h"
#include "Config/DeviceRecords.h"
#include "Config/ViewSettings.h"
#include "DIPSXDevice.h"
#include "Debug.h"
#include "Pad/PSXLptPad.h"
#include "PSXDevice.h"
#include "PSXLpt.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

std::string guidText(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

}  // namespace

Config::Config(const char* storeName) : mdevice(nullptr), storeName(storeName) {}

Config::~Config() = default;

bool Config::openDialog(HINSTANCE& hInstance)
{
    if (mdevice == nullptr) {
        PAD_DIAG("Config::openDialog() no dialog without an input source.\n");
        return false;
    }
    return ConfigDialog(*this, *mdevice).run(hInstance);
}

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

bool Config::loadPlayed()
{
    if (!initForLoad())
        return false;
    loadAll(false);
    termForLoad();
    return true;
}

PSX::PadType Config::getPadType(int port, int slot)
{
    if (port < 0 || port >= PortCount || slot < 0 || slot >= SlotCount)
        return static_cast<PSX::PadType>(-1);
    return ports[port].controller(slot).padType;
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

bool Config::setLoadedPluginParameterDI(PSXPad* pad, DIPSXDevice* device, int port, int slot)
{
    PAD_DIAG("Config::setLoadedPluginParameterDI().\n");
    const ControllerSettings& controller = ports[port].controller(slot);
    if (controller.padType == PSX::PSXLPT) {
        PAD_DIAG("Config::setLoadedPluginParameterDI() not match PSXLPT and pppad.");
        return false;
    }
    moveViewSettingsToSlots(*device);
    // A device that is not attached keeps its bindings in the store; the
    // controller plays without them until it is plugged in again.
    const KeyConfigSet& bindings = controller.playedKeyConfigSet();
    std::string& absent = absentDevices[static_cast<size_t>(controllerNumber(port, slot))];
    absent.clear();
    for (int id = 0; id < BindingIdCount; ++id) {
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
    pad->setTuning(controller.tuning);
    return true;
}

// Effect records that name an absent device are refused by the input source
// and otherwise ignored. A controller's effects go only to the devices it
// binds: another may play its own on a device this one does not use.
bool Config::setLoadedPluginParameterFFB(PSXPad*, DIPSXDevice* device, int port, int slot)
{
    PAD_DIAG("Config::setLoadedPluginParameterFFB().\n");
    const ControllerSettings& controller = ports[port].controller(slot);
    if (controller.padType != PSX::AnalogPad && controller.padType != PSX::Dualshock)
        return true;
    for (const VibrationConfig& effects : controller.vVibrationConfig) {
        if (!device->isBound(effects.guid))
            continue;
        device->setMotorTuning(effects.guid, controller.tuning.motors);
        device->addSmallVibrationConfig(effects);
        device->addLargeVibrationConfig(effects);
    }
    return true;
}

std::vector<GUID> Config::boundDevices() const
{
    std::vector<GUID> devices;
    for (const PSXPort& port : ports) {
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (port.plugs(slot))
                port.controller(slot).addBoundDevices(devices);
        }
    }
    return devices;
}

void Config::moveViewSettingsToSlots(PSXDevice& device)
{
    for (PSXPort& port : ports) {
        for (ControllerSettings& controller : port.controllers)
            moveViewSettingsToSlot(device, controller);
    }
    moveViewAxisSettingsToSlot(device, vdiad);
}

bool Config::mapsAutomatically() const
{
    return std::find(storedPorts.begin(), storedPorts.end(), false) != storedPorts.end();
}

void Config::mapUnstoredPorts(PSXDevice& source)
{
    std::array<ControllerSettings*, PortCount> unstored{};
    std::vector<GUID> taken;
    for (int port = 0; port < PortCount; ++port) {
        if (storedPorts[port]) {
            for (int slot = 0; slot < SlotCount; ++slot) {
                if (ports[port].plugs(slot))
                    ports[port].controller(slot).addBoundDevices(taken);
            }
        } else {
            unstored[port] = &ports[port].controller();
        }
    }
    AutoMapping::mapPorts(unstored, taken, source);
}

void Config::setAsideNotFoundConfig(PSXDevice& device)
{
    for (PSXPort& port : ports) {
        for (ControllerSettings& controller : port.controllers)
            controller.setAsideNotFoundConfig(device);
    }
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

void Config::setDIFFBDefaultValue(PSXDevice& device)
{
    PAD_DIAG("setDIFFBDefaultValue() enter.\n");
    std::vector<VibrationConfig> present;
    device.getVibrationConfigVector(present);
    PAD_DIAG("mdevice->getVibrationConfigVector() OK.\n");
    for (PSXPort& port : ports) {
        for (ControllerSettings& controller : port.controllers)
            controller.completeVibrationConfig(present);
    }
    PAD_DIAG("setDIFFBDefaultValue() OK.\n");
}
