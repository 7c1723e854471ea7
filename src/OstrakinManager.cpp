#include "OstrakinManager.h"

#include "Config/ConfigFPSE.h"
#include "Config/ConfigPSEmuPro.h"
#include "DIPSXDevice.h"
#include "Debug.h"
#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/PSXLptPad.h"
#include "Pad/PSXMouse.h"

#include <cstdio>
#include <new>

OstrakinManager::OstrakinManager(HINSTANCE hInstance) : hInstance(hInstance), hWnd(nullptr), currentPort(0) {}

OstrakinManager::~OstrakinManager() { shutdown(); }

bool OstrakinManager::init(PSX::EmulatorType emulatorType, int portIndex, void* hostParameter)
{
    currentPort = portIndex;
    // Whatever init replaces, the controller it leaves is not open yet.
    live.withdraw();
    try {
        createConfig(emulatorType, mconfig, hostParameter);
        if (!mconfig->load())
            return refuse("its settings cannot be read");
        // The controller refers to the input source about to be replaced.
        mpad.reset();
        createDevice(mdevice);
        if (!mdevice->init(hInstance))
            return refuse("the input devices cannot be prepared");
        createPad(mpad);
        mpad->setDevice(mdevice.get());
        // The stored settings come first: a parallel-port controller touches
        // only the port the user chose. Handing them over allocates too.
        if (!setLoadedPluginParameter())
            return refuse(mconfig->handOverProblem());
        if (!mpad->init())
            return refuse("the parallel port cannot be reached");
        return true;
    } catch (const std::bad_alloc&) {
        PAD_DIAG("OstrakinManager::init() 'new' failed.\n");
        return refuse("the memory ran out");
    } catch (PSX::PadType padType) {
        PAD_DIAG("OstrakinManager::init() abnormal error.\n");
        char reason[64];
        std::snprintf(reason, sizeof reason, "the stored controller kind %ld is none of 0 to 5",
                      static_cast<long>(padType));
        return refuse(reason);
    } catch (...) {
        PAD_DIAG("OstrakinManager::init() abnormal error.\n");
        return refuse("an unexpected error stopped it");
    }
}

bool OstrakinManager::open(HWND window)
{
    live.withdraw();
    hWnd = window;
    if (!mpad || !mdevice)
        return false;
    if (!mdevice->open(window))
        return refuse(openProblem());
    live.publish(mpad.get());
    report.opened(currentPort);
    return true;
}

// Telling needs no memory, so that running out of it can be told too.
bool OstrakinManager::refuse(const char* reason)
{
    char text[400];
    std::snprintf(text, sizeof text, "does not start: %s", reason);
    report.tell(currentPort, text, mconfig ? mconfig->settingsLocation() : nullptr);
    return false;
}

const char* OstrakinManager::openProblem() const
{
    if (mconfig && !mconfig->bindsAnything(currentPort))
        return mconfig->foundStoredSettings() ? "its settings bind no key, button or axis" : "no settings are stored";
    return "its devices cannot be opened with the emulator's window";
}

// The controller stays readable after close; the reads wait out the close
// itself with no controller.
void OstrakinManager::close()
{
    PSXPad* const opened = live.withdraw();
    if (mdevice)
        mdevice->close();
    live.publish(opened);
}

void OstrakinManager::shutdown()
{
    live.withdraw();
    mpad.reset();
    mdevice.reset();
    mconfig.reset();
}

bool OstrakinManager::about(PSX::EmulatorType emulatorType, void* hostParameter)
{
    // The box ends with shutdown; the reads answer no controller from now.
    live.withdraw();
    try {
        createConfig(emulatorType, mconfig, hostParameter);
    } catch (const std::bad_alloc&) {
        PAD_DIAG("OstrakinManager::about() 'new' failed.\n");
        shutdown();
        return false;
    }
    const bool shown = mconfig->about(hostParameter);
    shutdown();
    return shown;
}

bool OstrakinManager::config(PSX::EmulatorType emulatorType, void* hostParameter)
{
    shutdown();
    try {
        createConfig(emulatorType, mconfig, hostParameter);
        createDevice(mdevice);
    } catch (const std::bad_alloc&) {
        PAD_DIAG("OstrakinManager::config() 'new' failed.\n");
        shutdown();
        return false;
    }
    mconfig->setDevice(mdevice.get());
    const bool confirmed = mconfig->openDialog(hInstance);
    if (!confirmed)
        PAD_DIAG("OstrakinManager::config() openDialog() error.\n");
    shutdown();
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

bool OstrakinManager::createDevice(std::unique_ptr<PSXDevice>& inputSource)
{
    inputSource.reset();
    if (mconfig->getPadType(currentPort) == PSX::PSXLPT)
        inputSource = std::make_unique<DummyPSXDevice>();
    else
        inputSource = std::make_unique<DIPSXDevice>();
    PAD_DIAG("OstrakinManager::createDevice() OK.\n");
    return true;
}

bool OstrakinManager::createPad(std::unique_ptr<PSXPad>& controller)
{
    controller.reset();
    const PSX::PadType padType = mconfig->getPadType(currentPort);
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
    default:
        PAD_DIAG("OstrakinManager::createPad() not declared PadType.\n");
        throw padType;
    }
    PAD_DIAG("OstrakinManager::createPad() OK.\n");
    return true;
}

bool OstrakinManager::setLoadedPluginParameter()
{
    if (auto* lptPad = dynamic_cast<PSXLptPad*>(mpad.get()))
        return mconfig->setLoadedPluginParameterLPT(lptPad, mdevice.get(), currentPort);
    if (auto* directInput = dynamic_cast<DIPSXDevice*>(mdevice.get())) {
        if (!mconfig->setLoadedPluginParameterDI(mpad.get(), directInput, currentPort))
            return false;
        return mconfig->setLoadedPluginParameterFFB(mpad.get(), directInput, currentPort);
    }
    PAD_DIAG("OstrakinManager::setLoadedPluginParameter() abnormal Pad and Device error.\n");
    return false;
}
