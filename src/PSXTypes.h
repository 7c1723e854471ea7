// Types shared across the plugin: controller kinds, hosts, bindings, axis,
// effect and parallel-port settings.
#pragma once

#include "platform.h"

#include <array>
#include <cstdint>
#include <vector>

namespace PSX {

// Controller kind of a port. Stored as a 32-bit value and loaded without a
// range check, so any int32 can appear; the manager refuses what is not listed.
enum PadType : int32_t {
    PSXLPT = 0,
    DigitalPad = 1,
    Mouse = 2,
    AnalogJoystick = 3,
    AnalogPad = 4,
    Dualshock = 5,
    NeGcon = 6,
};

// The host whose configuration store is used.
enum EmulatorType : int32_t {
    PSEmuPro = 0,
    FPSE = 1,
};

// One bound device object: its data-format offset and what part of it counts
// (axis half, hat direction; 0 for keys and buttons).
struct KeyData {
    DWORD dwOfs;
    LONG dwInfo;
};

inline bool operator==(const KeyData& a, const KeyData& b) { return a.dwOfs == b.dwOfs && a.dwInfo == b.dwInfo; }
inline bool operator!=(const KeyData& a, const KeyData& b) { return !(a == b); }

}  // namespace PSX

// The console's two controller ports: 0 the first ("P1", "1P"), 1 the second.
constexpr int PortCount = 2;
// The slots of a multitap on one port: 0 slot A, the port's own controller,
// then 1 to 3, slots B to D ("P1B", "1B").
constexpr int SlotCount = 4;
// Every controller of both ports, numbered port by port and slot by slot:
// slot A of port 1 is 0, slot A of port 2 is SlotCount. The devices keep
// the bindings and the reads of each apart.
constexpr int ControllerCount = PortCount * SlotCount;
constexpr int controllerNumber(int port, int slot) { return port * SlotCount + slot; }

// Button and axis identifiers 0 to 20, numbered after the controller's answer.
constexpr int ButtonAndAxisCount = 21;
constexpr int ModeChangeId = 16;
constexpr int RightStickXId = 17;
constexpr int RightStickYId = 18;
constexpr int LeftStickXId = 19;
constexpr int LeftStickYId = 20;
// Keys and buttons that push a stick to one end: identifiers 21 to 28, two
// for each stick identifier from 17 to 20, the first toward 0x00 (left,
// up), the second toward 0xFF (right, down).
constexpr int FirstStickKeyId = 21;
constexpr int BindingIdCount = FirstStickKeyId + 2 * (LeftStickYId - RightStickXId + 1);
constexpr int stickKeyId(int stickId, bool towardEnd) { return FirstStickKeyId + 2 * (stickId - RightStickXId) + (towardEnd ? 1 : 0); }
constexpr bool isButtonBinding(int id) { return id <= ModeChangeId || id >= FirstStickKeyId; }

// Which key-configuration set a controller kind uses.
enum class PadConfigType : int32_t {
    Normal = 0,
    Mouse = 1,
};
constexpr int PadConfigTypeCount = 2;

// The packed 28-byte binding record: what a key capture yields and what is stored.
constexpr DWORD KeyConfigTag = 0x44492020;

struct KeyConfig {
    DWORD kind;
    GUID guid;
    PSX::KeyData keyData;
};
static_assert(sizeof(KeyConfig) == 28, "KeyConfig is a packed 28-byte record");

// The bindings of one identifier that come from one device.
struct DeviceKeyConfig {
    DWORD kind;
    GUID guid;
    std::vector<PSX::KeyData> keyDataList;
};

// The key configuration of one PadConfigType: one list per identifier.
using KeyConfigSet = std::array<std::vector<DeviceKeyConfig>, BindingIdCount>;

// Dead zone and saturation of one game controller; name is for display only
// and points into the device object that owns the text.
struct DIAxisData {
    GUID guid;
    DWORD deadzone;
    DWORD saturation;
    const char* name;
};

// The kind of effect that plays for one motor, in the dialog's order.
enum VibrationType : int32_t {
    VibrationNone = 0,
    VibrationConstantForce = 1,
    VibrationSquare = 2,
    VibrationSine = 3,
    VibrationTriangle = 4,
    VibrationSawtoothUp = 5,
    VibrationSawtoothDown = 6,
};
constexpr int VibrationTypeCount = 7;

// The effect settings of one force-feedback device.
struct VibrationConfig {
    GUID guid;
    GUID smallGuid;
    GUID largeGuid;
    const char* name;
};

// Wiring and timing of a real controller on the parallel port.
struct LPTConfigData {
    WORD port;
    DWORD dat;
    DWORD cmd;
    DWORD sel;
    DWORD clk;
    DWORD ack;
    DWORD wait;
};
