// The single object behind the exports: creates, connects and destroys the
// configuration store, the input source and the emulated controller.
#pragma once

#include "PSXTypes.h"

#include <memory>

class Config;
class PSXDevice;
class PSXPad;

class OstrakinManager {
public:
    explicit OstrakinManager(HINSTANCE hInstance);
    ~OstrakinManager();

    OstrakinManager(const OstrakinManager&) = delete;
    OstrakinManager& operator=(const OstrakinManager&) = delete;

    bool init(PSX::EmulatorType emulatorType, int portIndex, void* hostParameter);
    bool open(HWND window);
    void close();
    void shutdown();
    bool about(PSX::EmulatorType emulatorType, void* hostParameter);
    bool config(PSX::EmulatorType emulatorType, void* hostParameter);

    // The port whose settings the last init used: 0 first port, 1 second.
    int portIndex() const { return currentPort; }
    // The controller the host reads: the one of the last successful open,
    // as long as it lives; null otherwise.
    PSXPad* openedPad() const { return padOpened ? mpad.get() : nullptr; }
    PSXPad* pad() const { return mpad.get(); }
    PSXDevice* device() const { return mdevice.get(); }
    Config* configuration() const { return mconfig.get(); }

private:
    bool createConfig(PSX::EmulatorType emulatorType, std::unique_ptr<Config>& store, void* hostParameter);
    bool createDevice(std::unique_ptr<PSXDevice>& inputSource);
    bool createPad(std::unique_ptr<PSXPad>& controller);
    bool setLoadedPluginParameter();

    HINSTANCE hInstance;
    HWND hWnd;
    int currentPort;
    bool padOpened;
    // Declared in this order so that destruction runs controller first.
    std::unique_ptr<Config> mconfig;
    std::unique_ptr<PSXDevice> mdevice;
    std::unique_ptr<PSXPad> mpad;
};
