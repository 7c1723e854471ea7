#include "OstrakinManager.h"

#include "Config/ConfigFPSE.h"
#include "Config/ConfigPSEmuPro.h"
#include "DIPSXDevice.h"
#include "Debug.h"
#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/Multitap.h"
#include "Pad/NeGcon.h"
#include "Pad/PSXLptPad.h"
#include "Pad/PSXMouse.h"
#include "XInput.h"

#include <cstdio>
#include <new>

OstrakinManager::OstrakinManager(HINSTANCE hInstance)
    : hInstance(hInstance),
      hWnd(nullptr),
      currentPort(0),
      started(),
      opened(false),
      readable(false)
{
}

OstrakinManager::~OstrakinManager()
{
    destroy();
    for (Port& port : ports) {
        port.tap.reset();
        for (Slot& slot : port.slots)
            slot.pad.reset();
    }
}

PSXPad* OstrakinManager::Port::served() const
{
    if (tap)
        return tap.get();
    return slots[0].pad.get();
}

template <typename Visit>
void OstrakinManager::forEachPlugged(int port, Visit visit) const
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (mconfig->plugsController(port, slot))
            visit(slot);
    }
}

bool OstrakinManager::init(PSX::EmulatorType emulatorType, int portIndex, void* hostParameter)
{
    return start(emulatorType, portIndex, hostParameter, false);
}

bool OstrakinManager::update(PSX::EmulatorType emulatorType, void* hostParameter)
{
    return start(emulatorType, currentPort, hostParameter, true);
}

bool OstrakinManager::start(PSX::EmulatorType emulatorType, int portIndex, void* hostParameter, bool forOpen)
{
    if (portIndex < 0 || portIndex >= PortCount)
        return false;
    currentPort = portIndex;
    const bool added = !started[portIndex];
    started[portIndex] = true;
    return prepare(emulatorType, hostParameter, added ? portIndex : NoPort, forOpen);
}

// What the last start built is kept when it still serves, without reading
// the settings again while the store can tell they are unchanged; otherwise
// every started port is built anew.
bool OstrakinManager::prepare(PSX::EmulatorType emulatorType, void* hostParameter, int addedPort, bool forOpen)
{
    std::unique_ptr<Config> store;
    bool storeTaken = false;
    try {
        if (!keeps(nullptr, emulatorType, hostParameter, forOpen)) {
            createConfig(emulatorType, store, hostParameter);
            const bool loaded = store->loadPlayed();
            if (!loaded || !keeps(store.get(), emulatorType, hostParameter, forOpen)) {
                storeTaken = true;
                built = Built{emulatorType, hostParameter};
                return build(std::move(store), loaded, forOpen);
            }
            mconfig->reloadedAs(*store);
        }
        return addedPort == NoPort || addPort(addedPort);
    } catch (const std::bad_alloc&) {
        PAD_DIAG("OstrakinManager::init() 'new' failed.\n");
        abandon(store, storeTaken);
        return refuse(currentPort, "the memory ran out");
    } catch (...) {
        PAD_DIAG("OstrakinManager::init() abnormal error.\n");
        abandon(store, storeTaken);
        return refuse(currentPort, "an unexpected error stopped it");
    }
}

// What the last start built serves another start as long as it is whole,
// the host has not let its opens go, and the store holds what it loaded:
// by its own word, or else by the values `store` has just read; a start
// while the controllers are read replaces them, though. An open looks for
// the devices again if a bound one was missing when a PADinit found them:
// the user may have plugged it in since.
bool OstrakinManager::keeps(const Config* store, PSX::EmulatorType emulatorType, void* hostParameter,
                            bool forOpen) const
{
    if (!built.whole || built.emulatorType != emulatorType || built.hostParameter != hostParameter)
        return false;
    if (forOpen ? built.lookAgain : readable)
        return false;
    return store != nullptr ? store->valuesRead() == mconfig->valuesRead() : mconfig->unchangedSinceLoad();
}

// Every started port anew, from the store just loaded. Whatever this
// replaces, the controllers it leaves are not open yet.
bool OstrakinManager::build(std::unique_ptr<Config> store, bool loaded, bool forOpen)
{
    stopReads();
    mconfig = std::move(store);
    if (!loaded)
        return refuse(currentPort, "its settings cannot be read");
    releasePorts();
    for (int port = 0; port < PortCount; ++port) {
        if (started[port])
            createDevices(port);
    }
    if (dInput && !findDevices())
        return refuse(currentPort, "the input devices cannot be prepared");
    for (int port = 0; port < PortCount; ++port) {
        if (started[port] && !buildPort(port))
            return false;
    }
    completeBuild(forOpen);
    return true;
}

// A port started beside those already built, over the devices they found.
bool OstrakinManager::addPort(int port)
{
    built.whole = false;
    const bool devicesFound = dInput != nullptr;
    createDevices(port);
    if (dInput && !devicesFound && !findDevices())
        return refuse(port, "the input devices cannot be prepared");
    if (!buildPort(port))
        return false;
    completeBuild(false);
    return true;
}

// A port with nothing stored plays whatever is there: every device is
// looked through for it, and the other ports keep theirs.
bool OstrakinManager::findDevices()
{
    if (!mconfig->mapsAutomatically())
        return dInput->init(hInstance, mconfig->boundDevices());
    if (!dInput->init(hInstance))
        return false;
    for (Port& port : ports) {
        if (auto* source = dynamic_cast<DIPSXDevice*>(port.slots[0].device.get())) {
            mconfig->mapUnstoredPorts(*source);
            break;
        }
    }
    return true;
}

void OstrakinManager::completeBuild(bool forOpen)
{
    built.whole = true;
    built.lookAgain = false;
    for (int port = 0; port < PortCount; ++port) {
        if (!started[port])
            continue;
        forEachPlugged(port, [&](int slot) {
            built.lookAgain = built.lookAgain || !mconfig->absentBindingDevices(port, slot).empty();
        });
    }
    built.lookAgain = built.lookAgain && !forOpen;
}

// A start cut short leaves its controllers unreadable, and nothing kept for
// the next; the store it read is the one it tells of.
void OstrakinManager::abandon(std::unique_ptr<Config>& store, bool storeTaken)
{
    stopReads();
    built.whole = false;
    if (!storeTaken)
        mconfig = std::move(store);
}

// An empty slot holds no controller: a controller plugged in again later
// starts fresh.
bool OstrakinManager::buildPort(int port)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (mconfig->plugsController(port, slot)) {
            if (!buildSlot(port, slot))
                return false;
        } else {
            ports[port].slots[slot] = Slot();
        }
    }
    plugMultitap(port);
    return true;
}

bool OstrakinManager::buildSlot(int port, int slot)
{
    Slot& target = ports[port].slots[slot];
    try {
        providePad(port, slot);
    } catch (PSX::PadType padType) {
        PAD_DIAG("OstrakinManager::init() abnormal error.\n");
        char reason[64];
        std::snprintf(reason, sizeof reason, "the stored controller kind %ld is none of 0 to 6",
                      static_cast<long>(padType));
        return refuse(port, reason, slot);
    }
    target.pad->setDevice(target.device.get());
    target.attached = true;
    // The stored settings come first: a parallel-port controller touches
    // only the port the user chose. Handing them over allocates too.
    if (!setLoadedPluginParameter(port, slot))
        return refuse(port, mconfig->handOverProblem(), slot);
    if (!target.pad->init())
        return refuse(port, "the parallel port cannot be reached", slot);
    return true;
}

// The multitap lives on while it stays plugged in, as its slots' controllers do.
void OstrakinManager::plugMultitap(int port)
{
    Port& target = ports[port];
    if (!mconfig->ports[port].multitap) {
        target.tap.reset();
        return;
    }
    std::array<PSXPad*, SlotCount> controllers{};
    for (int slot = 0; slot < SlotCount; ++slot)
        controllers[slot] = target.slots[slot].pad.get();
    if (target.tap)
        target.tap->plug(controllers);
    else
        target.tap = std::make_unique<Multitap>(controllers);
}

bool OstrakinManager::open(HWND window)
{
    withdraw();
    hWnd = window;
    // An open cut short, by a failure or by memory running out, leaves
    // nothing for the next start to keep.
    const bool keepable = built.whole;
    built.whole = false;
    if (!openPorts(window)) {
        readable = false;
        return false;
    }
    // Once for the host's open, not again for each port.
    if (!opened)
        reportPortsPlayingShort();
    // Without a keyboard to listen to, the host hears of no key; the game plays.
    keyListener.open(hInstance, window);
    opened = true;
    readable = true;
    built.whole = keepable;
    publish();
    return true;
}

bool OstrakinManager::openPorts(HWND window)
{
    if (startedCount() == 0)
        return false;
    for (int port = 0; port < PortCount; ++port) {
        if (!started[port])
            continue;
        for (int slot = 0; slot < SlotCount; ++slot) {
            const Slot& plugged = ports[port].slots[slot];
            if (!mconfig->plugsController(port, slot))
                continue;
            if (!plugged.attached)
                return false;
            if (!plugged.device->open(window))
                return refuse(port, "its devices cannot be opened with the emulator's window", slot);
        }
    }
    for (int port = 0; port < PortCount; ++port)
        report.opened(port);
    return true;
}

// Telling needs no memory, so that running out of it can be told too.
bool OstrakinManager::refuse(int port, const char* reason, int slot)
{
    char text[400];
    if (slot == 0)
        std::snprintf(text, sizeof text, "does not start: %s", reason);
    else
        std::snprintf(text, sizeof text, "does not start: in slot %c, %s", 'A' + slot, reason);
    report.tell(port, text, mconfig ? mconfig->settingsLocation() : nullptr);
    return false;
}

// A controller that binds nothing, or binds devices that are not attached,
// still plays, with what it has; the user learns why. A multitap's slot
// that binds nothing is empty.
void OstrakinManager::reportPortsPlayingShort()
{
    for (int port = 0; port < PortCount; ++port) {
        if (!started[port])
            continue;
        forEachPlugged(port, [&](int slot) {
            const auto* source = dynamic_cast<const DIPSXDevice*>(ports[port].slots[slot].device.get());
            if (source == nullptr)
                return;
            char named[8] = "";
            if (slot > 0)
                std::snprintf(named, sizeof named, "slot %c ", 'A' + slot);
            char text[400];
            const std::string& absent = mconfig->absentBindingDevices(port, slot);
            if (!absent.empty())
                std::snprintf(text, sizeof text, "%sopens without the bindings of a device that is not attached, %s",
                              named, absent.c_str());
            else if (slot == 0 && source->bindsNothing())
                std::snprintf(text, sizeof text, "opens as a controller that presses nothing: %s",
                              nothingBoundReason(port));
            else
                return;
            report.tell(port, text, mconfig->settingsLocation());
        });
    }
}

const char* OstrakinManager::nothingBoundReason(int port) const
{
    return mconfig && !mconfig->storesPort(port) ? "no settings are stored for it and no device was free to map to it"
                                                 : "its settings bind no key, button or axis";
}

// The controllers stay readable after close; the reads wait out the close
// itself with no controller. The keyboard is let go until the next open.
void OstrakinManager::close()
{
    if (!opened)
        return;
    // The next open builds anew: settings, devices plugged in meanwhile.
    built.whole = false;
    opened = false;
    withdraw();
    keyListener.close();
    for (Port& port : ports) {
        for (Slot& slot : port.slots) {
            if (slot.device)
                slot.device->close();
        }
    }
    publish();
}

void OstrakinManager::shutdown()
{
    if (startedCount() == 0)
        return;
    destroy();
    started.fill(false);
    keepTheGamesControllers();
    releaseXInputUnlessStarted();
}

void OstrakinManager::destroy()
{
    stopReads();
    built.whole = false;
    opened = false;
    releasePorts();
    mconfig.reset();
}

// The game's exchange reaches a port's multitap, and through it the slots.
void OstrakinManager::keepTheGamesControllers()
{
    for (Port& port : ports) {
        PSXPad* const served = port.served();
        if (served != nullptr && served->hasGameExchange()) {
            served->forgetGameExchange();
            continue;
        }
        port.tap.reset();
        for (Slot& slot : port.slots)
            slot.pad.reset();
    }
}

void OstrakinManager::stopReads()
{
    withdraw();
    readable = false;
    keyListener.release();
}

// The controllers refer to the input sources, and those to the devices they
// share.
void OstrakinManager::releasePorts()
{
    for (Port& port : ports) {
        if (port.tap)
            port.tap->plug({});
        for (Slot& slot : port.slots) {
            slot.attached = false;
            if (slot.kind == PSX::PSXLPT)
                slot.pad.reset();
            else if (slot.pad)
                slot.pad->setDevice(nullptr);
        }
    }
    for (Port& port : ports) {
        for (Slot& slot : port.slots)
            slot.device.reset();
    }
    dInput.reset();
}

void OstrakinManager::publish()
{
    for (int hostPort = 0; hostPort < PortCount; ++hostPort) {
        const int other = PortCount - 1 - hostPort;
        const int served = started[hostPort] ? hostPort : started[other] ? other : -1;
        live[hostPort].publish(readable && served >= 0 ? ports[served].served() : nullptr);
        game[hostPort].publish(readable && started[hostPort] ? ports[hostPort].served() : nullptr);
    }
    keys.publish(opened ? &keyListener : nullptr);
}

void OstrakinManager::withdraw()
{
    for (LivePad& reads : live)
        reads.withdraw();
    for (LivePad& exchanges : game)
        exchanges.withdraw();
    keys.withdraw();
}

void OstrakinManager::releaseXInputUnlessStarted()
{
    if (startedCount() == 0)
        xinput.reset();
}

int OstrakinManager::startedCount() const
{
    int count = 0;
    for (bool isStarted : started)
        count += isStarted ? 1 : 0;
    return count;
}

bool OstrakinManager::about(PSX::EmulatorType emulatorType, void* hostParameter)
{
    // The box ends with nothing built; the reads answer no controller from now.
    destroy();
    try {
        createConfig(emulatorType, mconfig, hostParameter);
    } catch (const std::bad_alloc&) {
        PAD_DIAG("OstrakinManager::about() 'new' failed.\n");
        destroy();
        return false;
    }
    const bool shown = mconfig->about(hostParameter);
    destroy();
    return shown;
}

bool OstrakinManager::config(PSX::EmulatorType emulatorType, void* hostParameter)
{
    destroy();
    std::unique_ptr<PSXDevice>& source = ports[currentPort].slots[0].device;
    try {
        createConfig(emulatorType, mconfig, hostParameter);
        createDevice(currentPort, 0, source);
    } catch (const std::bad_alloc&) {
        PAD_DIAG("OstrakinManager::config() 'new' failed.\n");
        destroy();
        return false;
    }
    mconfig->setDevice(source.get());
    const bool confirmed = mconfig->openDialog(hInstance);
    if (!confirmed)
        PAD_DIAG("OstrakinManager::config() openDialog() error.\n");
    destroy();
    releaseXInputUnlessStarted();
    return confirmed;
}

bool OstrakinManager::createConfig(PSX::EmulatorType emulatorType, std::unique_ptr<Config>& store,
                                   void* hostParameter)
{
    store.reset();
    switch (emulatorType) {
    case PSX::PSEmuPro:
        store = std::make_unique<ConfigPSEmuPro>();
        break;
    case PSX::FPSE:
        store = std::make_unique<ConfigFPSE>(static_cast<FPSEHostInterface*>(hostParameter));
        break;
    default:
        PAD_DIAG("OstrakinManager::createConfig() bad EmulatorType.\n");
        throw emulatorType;
    }
    PAD_DIAG("OstrakinManager::createConfig() OK.\n");
    return true;
}

void OstrakinManager::createDevices(int port)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        std::unique_ptr<PSXDevice>& source = ports[port].slots[slot].device;
        if (mconfig->plugsController(port, slot))
            createDevice(port, slot, source);
        else
            source.reset();
    }
}

bool OstrakinManager::createDevice(int port, int slot, std::unique_ptr<PSXDevice>& inputSource)
{
    inputSource.reset();
    if (mconfig->getPadType(port, slot) == PSX::PSXLPT) {
        inputSource = std::make_unique<DummyPSXDevice>();
    } else {
        if (!xinput)
            xinput = std::make_shared<XInput>();
        if (!dInput)
            dInput = std::make_shared<DInput>(xinput);
        inputSource = std::make_unique<DIPSXDevice>(dInput, controllerNumber(port, slot));
    }
    PAD_DIAG("OstrakinManager::createDevice() OK.\n");
    return true;
}

void OstrakinManager::providePad(int port, int slot)
{
    Slot& kept = ports[port].slots[slot];
    const PSX::PadType kind = mconfig->getPadType(port, slot);
    if (kept.pad && kept.kind == kind && kind != PSX::PSXLPT)
        return;
    kept.kind = kind;
    createPad(kind, kept.pad);
}

bool OstrakinManager::createPad(PSX::PadType padType, std::unique_ptr<PSXPad>& controller)
{
    controller.reset();
    switch (padType) {
    case PSX::PSXLPT:
        controller = std::make_unique<PSXLptPad>();
        break;
    case PSX::DigitalPad:
        controller = std::make_unique<DigitalPad>();
        break;
    case PSX::Mouse:
        controller = std::make_unique<PSXMouse>();
        break;
    case PSX::AnalogJoystick:
        controller = std::make_unique<AnalogJoystick>();
        break;
    case PSX::AnalogPad:
        controller = std::make_unique<AnalogPad>();
        break;
    case PSX::Dualshock:
        controller = std::make_unique<Dualshock>();
        break;
    case PSX::NeGcon:
        controller = std::make_unique<NeGcon>();
        break;
    default:
        PAD_DIAG("OstrakinManager::createPad() not declared PadType.\n");
        throw padType;
    }
    PAD_DIAG("OstrakinManager::createPad() OK.\n");
    return true;
}

bool OstrakinManager::setLoadedPluginParameter(int port, int slot)
{
    PSXPad* const pad = ports[port].slots[slot].pad.get();
    PSXDevice* const device = ports[port].slots[slot].device.get();
    if (auto* lptPad = dynamic_cast<PSXLptPad*>(pad))
        return mconfig->setLoadedPluginParameterLPT(lptPad, device, port);
    if (auto* directInput = dynamic_cast<DIPSXDevice*>(device)) {
        if (!mconfig->setLoadedPluginParameterDI(pad, directInput, port, slot))
            return false;
        return mconfig->setLoadedPluginParameterFFB(pad, directInput, port, slot);
    }
    PAD_DIAG("OstrakinManager::setLoadedPluginParameter() abnormal Pad and Device error.\n");
    return false;
}
