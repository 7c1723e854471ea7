// The single object behind the exports: creates, connects and destroys the
// configuration store, the input source and the emulated controller.
//
// Its operations run one at a time. The controller reaches the read
// functions only through livePad(): every operation that changes or
// destroys the controller or its input source first withdraws it from the
// reads of other threads, so that a read answers the live controller or none.
#pragma once

#include "LivePad.h"
#include "PSXTypes.h"
#include "StartReport.h"

#include <memory>
#include <string>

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
    PSXPad* openedPad() const { return live.current(); }
    LivePad& livePad() { return live; }
    PSXPad* pad() const { return mpad.get(); }
    PSXDevice* device() const { return mdevice.get(); }
    Config* configuration() const { return mconfig.get(); }

private:
    bool createConfig(PSX::EmulatorType emulatorType, std::unique_ptr<Config>& store, void* hostParameter);
    bool createDevice(std::unique_ptr<PSXDevice>& inputSource);
    bool createPad(std::unique_ptr<PSXPad>& controller);
    bool setLoadedPluginParameter();
    // Tells the user why the current port does not start; false.
    bool refuse(const char* reason);
    bool refuse(const std::string& reason) { return refuse(reason.c_str()); }
    const char* openProblem() const;

    HINSTANCE hInstance;
    HWND hWnd;
    int currentPort;
    LivePad live;
    StartReport report;
    // Declared in this order so that destruction runs controller first.
    std::unique_ptr<Config> mconfig;
    std::unique_ptr<PSXDevice> mdevice;
    std::unique_ptr<PSXPad> mpad;
};
