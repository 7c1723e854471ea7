// The input devices behind DirectInput: plain state that a platform (the
// simulated PC's tests and tools, or the Linux backend's real devices)
// moves, and what the plugin's DirectInput 8 objects made of it.
//
// A device is attached with a DeviceSpec, then played like a user would:
//
//     model::Device& pad = sim::machine().input.attach(
//         model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(1), "Pad"));
//     pad.moveAxis(DIJOFS_X, -1.0);      // stick fully left
//     pad.press(DIJOFS_BUTTON(3));
//     pad.fail(model::Call::Poll, DIERR_NOTACQUIRED, 5);
//     pad.calls(model::Call::Acquire);    // how often the plugin asked
//
// Objects are addressed by their offset in the device's standard data format
// (c_dfDIKeyboard, c_dfDIMouse or c_dfDIJoystick), as the plugin's bindings are.
#pragma once

#include "win32/dinput.h"

#include <bitset>
#include <memory>
#include <string>
#include <vector>

namespace model {

// The DirectInput calls that a test can count and make fail, per device.
enum class Call : unsigned {
    CreateDevice,
    SetDataFormat,
    GetCapabilities,
    GetProperty,
    SetProperty,
    SetCooperativeLevel,
    Acquire,
    Unacquire,
    Poll,
    GetDeviceState,
    GetDeviceData,
    GetObjectInfo,
    EnumObjects,
    CreateEffect,
    Release,
    EffectGetEffectGuid,
    EffectGetEffectStatus,
    EffectSetParameters,
    EffectDownload,
    EffectStart,
    EffectStop,
    EffectUnload,
    EffectRelease,
    Count
};
constexpr unsigned CallCount = static_cast<unsigned>(Call::Count);

// What DIPROP_AUTOCENTER does on a device.
enum class AutoCenter { Unsupported, Off, On };

// Axis slots of the standard formats: offset 4 * slot (joystick: X, Y, Z,
// Rx, Ry, Rz, slider 0, slider 1; mouse: X, Y, wheel).
constexpr unsigned AxisSlots = 8;
constexpr unsigned AllAxes = 0xFF;
constexpr DWORD PovCentred = 0xFFFFFFFFu;

// A device as it is plugged in.
struct DeviceSpec {
    DWORD devType = 0;  // DI8DEVTYPE_* in the low byte, the subtype above it
    GUID instance{};
    GUID product{};
    std::string instanceName;
    std::string productName;
    unsigned axes = 0;  // bit n: the axis of slot n exists
    unsigned buttons = 0;
    unsigned povs = 0;
    bool forceFeedback = false;
    AutoCenter autoCenter = AutoCenter::Unsupported;  // only a force-feedback device has one
    // Its driver delivers data only when asked (Poll), as gameport joysticks
    // and some drivers do; keyboards, mice and USB game controllers deliver
    // on their own.
    bool polled = false;
    // The device interface path that DIPROP_GUIDANDPATH reports; none for a
    // device without one (Wine's keyboard and mouse).
    std::string path;

    static DeviceSpec keyboard(const GUID& instance, const std::string& name);
    static DeviceSpec mouse(const GUID& instance, const std::string& name);
    // Joystick, gamepad, wheel and the other game-controller types: X, Y, Z,
    // Rz, 12 buttons and a hat unless changed, on a HID device path.
    static DeviceSpec gameController(BYTE type, const GUID& instance, const std::string& name);
    // The keyboard and mouse that Wine offers.
    static DeviceSpec systemKeyboard();
    static DeviceSpec systemMouse();
};

// A distinct instance GUID for test devices: {5E000000+n-0000-0000-...}.
GUID testGuid(unsigned n);

struct Effect;
class Input;

// A scripted failure: the next `remaining` calls answer `result`.
struct FailureScript {
    unsigned remaining = 0;
    HRESULT result = S_OK;

    // Uses up one failure; true with `scripted` set if there was one left.
    bool fire(HRESULT& scripted);
};

// One DirectInput device object that the plugin holds: what it set up on it.
struct Connection {
    Connection();

    const DIDATAFORMAT* format = nullptr;
    HWND window = nullptr;
    DWORD cooperativeLevel = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool acquired = false;
    bool lost = false;  // acquisition was taken away; the next read answers DIERR_INPUTLOST
    bool released = false;
    LONG rangeMin[AxisSlots];
    LONG rangeMax[AxisSlots];
    DWORD deadzone[AxisSlots];
    DWORD saturation[AxisSlots];
    DWORD bufferSize = 0;
    DWORD gain = 10000;
    LONG motion[3] = {};          // mouse motion since the last state read
    BYTE polledState[256] = {};   // what the last Poll of a polled device fetched, in the format's layout
    LONG scaled[AxisSlots] = {};  // game-controller axes as this connection reports them
    std::vector<Effect*> effects;

    bool exclusive() const { return (cooperativeLevel & DISCL_EXCLUSIVE) != 0; }
    size_t bufferedEvents() const { return count; }
    // How many more events the buffer wants: those it keeps, and one more,
    // which tells a full buffer that it lost some, unless it knows already.
    size_t eventsWanted() const { return ring.size() - count + (overflow ? 0 : 1); }

    // --- event buffer: a ring holding bufferSize - 1 events, as DirectInput's
    // does; a full buffer loses the newest events and reports the overflow
    // to every read up to and including the first that is not a peek ---
    void setBufferSize(DWORD size);
    void push(const DIDEVICEOBJECTDATA& event);
    DWORD take(DIDEVICEOBJECTDATA* out, DWORD wanted, bool peek);
    bool takeOverflow(bool peek);
    // Acquisition ends: the effects stop and leave the device.
    void unacquire();

private:
    std::vector<DIDEVICEOBJECTDATA> ring;
    size_t first = 0;
    size_t count = 0;
    bool overflow = false;
};

// A force-feedback effect as the plugin created it.
struct Effect {
    static constexpr DWORD MaxAxes = 8;
    static constexpr DWORD MaxParams = 64;

    Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    GUID type{};
    DIEFFECT params{};  // pointers lead into the copies below
    DWORD axes[MaxAxes] = {};
    LONG directions[MaxAxes] = {};
    DIENVELOPE envelope{};
    BYTE typeSpecific[MaxParams] = {};
    bool downloaded = false;
    bool started = false;
    DWORD startTime = 0;
    DWORD iterations = 0;
    bool released = false;
    bool gainChanged = false;  // SetParameters changed the gain after creation

    DWORD gain() const { return params.dwGain; }
    bool playing() const;
    const DICONSTANTFORCE* constantForce() const;
    const DIPERIODIC* periodic() const;

    // Whether the members that `flags` (DIEP_*) name fit the copies here and
    // an effect of kind `type`: its type-specific parameters are the one
    // record that the kind takes.
    static bool accepts(REFGUID type, const DIEFFECT& from, DWORD flags);
    // Copies the members that `flags` name; `from` must be accepted.
    void setParameters(const DIEFFECT& from, DWORD flags);
    void stop() { started = false; }
};

// One device object in the standard format: what GetObjectInfo and
// EnumObjects tell about it.
struct DeviceObject {
    DWORD ofs;
    DWORD type;  // DIDFT_* with the instance number
    const GUID* guid;
    std::string name;
};

class Device {
public:
    explicit Device(const DeviceSpec& setup);

    const DeviceSpec& description() const { return plugIn; }
    bool attached() const { return plugged; }
    // Unplugging takes the acquisition away; plugging it back makes it
    // available again under the same GUID.
    void unplug();
    void plug();

    // --- the user ---
    void press(DWORD offset);
    void release(DWORD offset);
    void setPov(unsigned n, DWORD angle);
    void moveAxis(DWORD offset, double position);  // -1.0 .. 1.0, 0 at rest
    void setAxisRaw(DWORD offset, LONG raw);       // 0 .. 65535
    void moveMouse(LONG dx, LONG dy, LONG dz = 0);
    // An event as the driver would buffer it, without changing the state.
    void queueEvent(DWORD offset, DWORD data);

    // --- scripts and counters ---
    void fail(Call call, HRESULT result, unsigned times = 1);
    unsigned calls(Call call) const { return counts[static_cast<unsigned>(call)]; }
    void clearCalls();

    // --- what the plugin did ---
    // Whether a DirectInput object on the device is bound to a window, or
    // acquired.
    bool boundToWindow() const;
    bool acquired() const;
    AutoCenter autoCenter() const { return autoCentre; }
    // The newest DirectInput object on the device that is not released.
    const Connection* connection() const;
    const std::vector<std::unique_ptr<Effect>>& effects() const { return created; }
    const std::vector<DeviceObject>& objects() const { return catalogue; }
    // How many more events the buffers of the acquired DirectInput objects
    // on the device want (Connection::eventsWanted), the most of any; 0 when
    // no buffer takes events.
    size_t eventsWanted() const;

    // --- for the DirectInput objects ---
    // Counts the call; true with `scripted` set when a script makes it fail.
    bool enter(Call call, HRESULT& scripted);
    bool isKeyboard() const { return keyboard; }
    bool isPointer() const { return pointer; }
    const DIDATAFORMAT& standardFormat() const { return *format; }
    const DeviceObject* objectAt(DWORD offset) const;
    const DeviceObject* objectById(DWORD type) const;
    void connect(Connection& connection);
    void disconnect(Connection& connection);
    bool exclusivelyHeldByOther(const Connection& connection) const;
    void setAutoCenter(AutoCenter value) { autoCentre = value; }
    Effect& addEffect();
    // The device's state in the connection's format.
    void readState(Connection& connection, void* data) const;
    // Recomputes the axes a connection reports, after its properties changed.
    void rescale(Connection& connection) const;

    void loseForeground(HWND window);

private:
    void buildCatalogue();
    LONG axisValue(const Connection& connection, unsigned slot) const;
    void loseAcquisition(Connection& connection);
    bool hasAxis(unsigned slot) const { return slot < AxisSlots && (plugIn.axes >> slot & 1u) != 0; }
    bool buttonIndex(DWORD offset, unsigned& index) const;
    void deliver(DWORD offset, DWORD data);
    void setAxis(unsigned slot, double position);
    void readKeyboard(BYTE* state) const;
    void readMouse(Connection& connection, DIMOUSESTATE& state) const;
    void readJoystick(const Connection& connection, DIJOYSTATE& state) const;

    DeviceSpec plugIn;
    bool keyboard;
    bool pointer;
    const DIDATAFORMAT* format;
    bool plugged = true;
    AutoCenter autoCentre;
    BYTE keys[256] = {};
    BYTE buttons[32] = {};
    DWORD povs[4] = {PovCentred, PovCentred, PovCentred, PovCentred};
    double axes[AxisSlots] = {};
    unsigned counts[CallCount] = {};
    FailureScript scripts[CallCount];
    std::vector<Connection*> connections;
    std::vector<std::unique_ptr<Effect>> created;
    std::vector<DeviceObject> catalogue;
    std::bitset<256> keysPresent;  // a keyboard's, by offset
};

// What the platform behind the model provides: the time, its windows, and the
// hardware's side of the devices. The simulated PC answers from its clock and
// desktop and moves its devices from tests; a real platform brings its devices'
// state up to date just before the plugin reads it and plays the effects.
class InputHost {
public:
    virtual DWORD now() const = 0;
    virtual bool isWindow(HWND window) const = 0;
    // Whether the device can be read with that window (a window that is
    // one): a platform may lack what a kind of device is read through there.
    virtual bool readsWith(const Device&, HWND) const { return true; }
    // The window that has the focus, if it is one that can own devices.
    virtual HWND foreground() const = 0;
    // Before an enumeration or a device creation: attaches what was plugged
    // in, the game controllers only when the caller may be looking for one
    // (`gameControllers`), since those may take long to find.
    virtual void updateDevices(Input&, bool /*gameControllers*/) {}
    // Before the plugin acquires, polls or reads the device.
    virtual void updateDevice(Device&) {}
    // Whether the force-feedback device can play effects of this kind.
    virtual bool playsEffect(Device&, REFGUID) { return true; }
    // After the plugin created, changed, started, stopped or released an effect.
    virtual void effectChanged(Device&, const Effect&) {}
    // After a DirectInput object on the device was bound to a window or
    // acquired, or let go of its acquisition (unacquired, lost, released).
    virtual void connectionChanged(Device&) {}

protected:
    ~InputHost() = default;
};

class Input {
public:
    InputHost& host() const { return *platform; }
    void setHost(InputHost& host) { platform = &host; }

    Device& attach(const DeviceSpec& setup);
    Device& attachSystemKeyboard() { return attach(DeviceSpec::systemKeyboard()); }
    Device& attachSystemMouse() { return attach(DeviceSpec::systemMouse()); }
    Device* find(const GUID& instance) const;
    // Every device ever attached, in the order of attachment, which is the
    // order of enumeration.
    const std::vector<std::shared_ptr<Device>>& devices() const { return attachedDevices; }

    // DirectInput8Create failing, or EnumDevices for one device class.
    void failCreate(HRESULT result, unsigned times = 1);
    void failEnumeration(DWORD devClass, HRESULT result, unsigned times = 1);
    unsigned createCalls() const { return creates; }
    unsigned enumerationCalls() const { return enumerations; }
    // EnumDevices calls for one device class (DI8DEVCLASS_...).
    unsigned enumerationCalls(DWORD devClass) const
    {
        return devClass < EnumerationClasses ? classEnumerations[devClass] : 0;
    }

    // DirectInput interfaces, devices and effects not yet released.
    int liveObjects() const { return live; }

    // Foreground devices lose their acquisition when the focus moves away.
    void focusChanged(HWND window);

    void reset();

    // --- for the DirectInput objects ---
    bool enterCreate(HRESULT& scripted);
    bool enterEnumeration(DWORD devClass, HRESULT& scripted);
    std::shared_ptr<Device> deviceFor(const GUID& guid) const;
    DWORD nextSequence() { return ++sequence; }
    void objectCreated() { ++live; }
    void objectReleased() { --live; }

private:
    static constexpr unsigned EnumerationClasses = 5;

    InputHost* platform = nullptr;

    std::vector<std::shared_ptr<Device>> attachedDevices;
    FailureScript createScript;
    FailureScript enumerationScripts[EnumerationClasses];
    unsigned creates = 0;
    unsigned enumerations = 0;
    unsigned classEnumerations[EnumerationClasses] = {};
    DWORD sequence = 0;
    int live = 0;
};

// The one model of the process, shared by the platform and the DirectInput
// objects it hands out.
Input& input();
// Lets the model go, once nothing of the library that made it runs any more
// (an unloading that released everything).
void releaseInput();

// Whether a device of this DI8DEVTYPE is listed for a DI8DEVCLASS.
bool inDeviceClass(BYTE type, DWORD devClass);

}  // namespace model
