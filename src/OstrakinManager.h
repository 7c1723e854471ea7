// The single object behind the exports: creates, connects and destroys the
// configuration store, the input sources and the emulated controllers of
// the controller ports the host started.
//
// Each port the host starts (init) gets its own controller from its own
// settings, or with a multitap plugged in the multitap and a controller in
// each slot that is not empty. The controllers that read the PC's devices
// share them: one DInput, whose devices are enumerated, opened and acquired
// once. A host that starts one port is served that port's controller on
// both read functions.
//
// An emulated controller lives like one plugged into a console that runs:
// what the game set on it (its mode, lock, configuration mode, motor mapping
// and motors) stays through a pause (close and open), new settings and the
// other port's start, as long as the port's kind stays the same; a new kind
// starts fresh. The last shutdown lets go of everything else. A controller
// the game's own exchange played lives on through it too, for a host that
// shuts its plugins down at a pause; one only the host's reads drove starts
// fresh at the next start, as a new game expects it.
//
// Its operations run one at a time. A controller reaches the read functions
// only through livePad(), and the key listener PADkeypressed only through
// liveKeys(): every operation that changes or destroys them or what they use
// first withdraws them from the readers of other threads, so that a reader
// answers the live object or none.
#pragma once

#include "KeyListener.h"
#include "Live.h"
#include "PSXTypes.h"
#include "StartReport.h"

#include <array>
#include <memory>
#include <string>

class Config;
class DInput;
class Multitap;
class PSXDevice;
class PSXPad;
class XInput;

class OstrakinManager {
public:
    explicit OstrakinManager(HINSTANCE hInstance);
    ~OstrakinManager();

    OstrakinManager(const OstrakinManager&) = delete;
    OstrakinManager& operator=(const OstrakinManager&) = delete;

    // Starts the port, beside those already started, and brings every
    // started port up to the stored settings; true if all were built.
    // What the last start built is kept while the store holds what it
    // loaded: a port started beside the others is built over the devices
    // they found, and nothing else is built again.
    bool init(PSX::EmulatorType emulatorType, int portIndex, void* hostParameter);
    // Brings the started ports up to the stored settings before an open, as
    // init does for the port of the last init; true if all were built.
    bool update(PSX::EmulatorType emulatorType, void* hostParameter);
    // Opens the started ports' input sources and the key listener with the
    // window, and hands the controllers to the reads; true if every source
    // opened. An open while open opens again on the window given.
    bool open(HWND window);
    // Closes every device: none stays acquired, and the motors stop. The
    // controllers stay readable after it, with nothing pressed. A host that
    // starts both ports closes once for each: a close while closed does
    // nothing.
    void close();
    // Destroys everything but the controllers' state and lets the ports go;
    // a shutdown with no port started does nothing.
    void shutdown();
    bool about(PSX::EmulatorType emulatorType, void* hostParameter);
    bool config(PSX::EmulatorType emulatorType, void* hostParameter);

    // The port the last init started: 0 first port, 1 second.
    int portIndex() const { return currentPort; }
    bool isStarted(int port) const { return started[port]; }
    // The controllers the read functions of host port 0 (PADreadPort1) and
    // 1 drive: each port's own, or both the one port started.
    LivePad& livePad(int hostPort) { return live[hostPort]; }
    // The controller the game's own exchange with host port 0 or 1 reaches:
    // the port's own, while the port is started; none otherwise.
    LivePad& gamePad(int hostPort) { return game[hostPort]; }
    Live<KeyListener>& liveKeys() { return keys; }
    // The controller the host reads for the port of the last init, as
    // long as it lives; null otherwise.
    PSXPad* openedPad() const { return live[currentPort].current(); }
    // The controller in the slot of the port (slot A's is the port's own)
    // and its input source; null for an empty slot.
    PSXPad* pad(int port, int slot = 0) const { return ports[port].slots[slot].pad.get(); }
    PSXDevice* device(int port, int slot = 0) const { return ports[port].slots[slot].device.get(); }
    PSXPad* pad() const { return pad(currentPort); }
    PSXDevice* device() const { return device(currentPort); }
    // The port's multitap while one is plugged in; null otherwise.
    Multitap* multitap(int port) const { return ports[port].tap.get(); }
    Config* configuration() const { return mconfig.get(); }

private:
    // One controller of a port and its input source.
    struct Slot {
        std::unique_ptr<PSXDevice> device;
        // Refers to device while both live: an emulated controller is let go
        // of its source when that goes, and lives on.
        std::unique_ptr<PSXPad> pad;
        PSX::PadType kind = PSX::DigitalPad;
        // The controller reads this device's source: the last build got so far.
        bool attached = false;
    };
    struct Port {
        std::array<Slot, SlotCount> slots;
        // Over the slots' controllers: destroyed first.
        std::unique_ptr<Multitap> tap;
        // What the port's reads and the game's exchange reach: the
        // multitap, or slot A's controller.
        PSXPad* served() const;
    };

    static constexpr int NoPort = -1;

    bool start(PSX::EmulatorType emulatorType, int portIndex, void* hostParameter, bool forOpen);
    bool prepare(PSX::EmulatorType emulatorType, void* hostParameter, int addedPort, bool forOpen);
    bool keeps(const Config* store, PSX::EmulatorType emulatorType, void* hostParameter, bool forOpen) const;
    bool build(std::unique_ptr<Config> store, bool loaded, bool forOpen);
    bool addPort(int port);
    // Prepares the devices the ports play, and maps them to the ports with
    // nothing stored; false when DirectInput cannot prepare them.
    bool findDevices();
    bool buildPort(int port);
    void completeBuild(bool forOpen);
    void abandon(std::unique_ptr<Config>& store, bool storeTaken);
    bool createConfig(PSX::EmulatorType emulatorType, std::unique_ptr<Config>& store, void* hostParameter);
    // The input sources of the slots plugged into the port; the others have none.
    void createDevices(int port);
    bool createDevice(int port, int slot, std::unique_ptr<PSXDevice>& inputSource);
    bool createPad(PSX::PadType padType, std::unique_ptr<PSXPad>& controller);
    bool buildSlot(int port, int slot);
    // The slot's controller from the stored kind: the one it has while the
    // kind stays the same, otherwise a new one.
    void providePad(int port, int slot);
    // The port's multitap over its slots' controllers, while it is plugged in.
    void plugMultitap(int port);
    bool setLoadedPluginParameter(int port, int slot);
    bool openPorts(HWND window);
    // Tells the user why the port does not start, or the slot of its
    // multitap; false.
    bool refuse(int port, const char* reason, int slot = 0);
    bool refuse(int port, const std::string& reason, int slot = 0) { return refuse(port, reason.c_str(), slot); }
    // Calls visit(slot) for each slot of the port that a controller is plugged into.
    template <typename Visit> void forEachPlugged(int port, Visit visit) const;
    // Tells the user of each port, and each slot of a multitap, that plays
    // without some of its bindings (their devices are not attached), and of
    // a port that binds nothing, why.
    void reportPortsPlayingShort();
    const char* nothingBoundReason(int port) const;
    // Hands the controllers and the key listener to the readers, or takes
    // them away.
    void publish();
    void withdraw();
    // Withdraws the controllers and lets the keyboard go until the next open.
    void stopReads();
    // Destroys the input sources and the devices they share; the emulated
    // controllers live on without them, a parallel-port one goes with its wire.
    void releasePorts();
    // Destroys the input sources and store, leaving the ports started.
    void destroy();
    // After the shutdown: a controller the game's exchange reached lives on,
    // for the next start's game to take up again; one only the host's reads
    // drove starts fresh.
    void keepTheGamesControllers();
    // Frees XInput once no port is started.
    void releaseXInputUnlessStarted();
    int startedCount() const;

    HINSTANCE hInstance;
    HWND hWnd;
    int currentPort;
    std::array<bool, PortCount> started;
    // Between the host's open and its close; a new start leaves it as it is.
    bool opened;
    // The controllers opened since they were built: the reads may have them.
    bool readable;
    // What the last start built, for the next to keep: whether it is whole
    // and may serve, for which store, and whether an open should look for
    // the devices again.
    struct Built {
        PSX::EmulatorType emulatorType = PSX::PSEmuPro;
        void* hostParameter = nullptr;
        bool whole = false;
        bool lookAgain = false;
    };
    Built built;
    std::array<LivePad, PortCount> live;
    std::array<LivePad, PortCount> game;
    KeyListener keyListener;
    Live<KeyListener> keys;
    StartReport report;
    // Declared in this order so that destruction runs controllers first,
    // then input sources, then the devices they share, then XInput. XInput,
    // once loaded, stays loaded while a port is started, through every
    // rebuild of the devices: freeing it after it was asked for a pad may
    // hang Wine while a pad is plugged in or pulled.
    std::unique_ptr<Config> mconfig;
    std::shared_ptr<XInput> xinput;
    std::shared_ptr<DInput> dInput;
    std::array<Port, PortCount> ports;
};
