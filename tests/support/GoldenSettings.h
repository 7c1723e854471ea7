// The settings that tests/data/settings.reg holds: content other than the
// defaults in every kind of stored value. The tests of both builds load that
// file and compare the result with these settings, and save these settings
// and compare what was stored with the file.
#pragma once

#include "Config/Config.h"

#include "StoredValueNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace golden {

// Wine's keyboard and mouse, two game controllers that need not be there,
// and the XInput pads of the first two slots.
constexpr GUID Keyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID Mouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID Gamepad = {0x9A3F1C20, 0x4B7E, 0x11EE, {0x80, 0x01, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID Wheel = {0x0B52D6E4, 0x77A1, 0x4C3D, {0x9E, 0x5F, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA}};
constexpr GUID XInputPad1 = {0x9CA60DEA, 0x7CB0, 0x4D61, {0x8A, 0xDF, 0xFA, 0xED, 0x57, 0xBE, 0x19, 0x00}};
constexpr GUID XInputPad2 = {0x9CA60DEA, 0x7CB0, 0x4D61, {0x8A, 0xDF, 0xFA, 0xED, 0x57, 0xBE, 0x19, 0x01}};

struct PortSettings {
    // Slots A to D; slot A is the port's own controller.
    PSX::PadType padTypes[SlotCount];
    LPTConfigData lpt;  // cmd and clk are not stored and keep their defaults
    bool multitap;
    // Slots A to D.
    ControllerTuning tunings[SlotCount];
};

// Port 1's slot A tunes everything and its slot B a little; port 2's slot
// A, the mouse, its buttons' turbo.
inline ControllerTuning firstPortTuning()
{
    ControllerTuning tuning;
    tuning.startDigital = true;
    tuning.stickDrivesDpad = true;
    tuning.modeHold = 300;
    tuning.sticks[ControllerTuning::LeftStick] = StickTuning{10, 5, 133, true, false, true};
    tuning.sticks[ControllerTuning::RightStick] = StickTuning{0, 0, 80, false, true, false};
    tuning.turboButtons = 0xC000;
    tuning.turboRate = 15;
    tuning.motors = MotorTuning{150, 50, true};
    return tuning;
}

inline ControllerTuning firstPortSlotBTuning()
{
    ControllerTuning tuning;
    tuning.sticks[ControllerTuning::LeftStick].deadZone = 25;
    tuning.motors.largeStrength = 200;
    return tuning;
}

inline ControllerTuning secondPortTuning()
{
    ControllerTuning tuning;
    tuning.turboButtons = 0x0C00;
    tuning.turboRate = 20;
    return tuning;
}

// The second port's multitap is off: its slots keep their settings all the same.
inline const PortSettings Ports[Config::PortCount] = {
    {{PSX::Dualshock, PSX::AnalogPad, PSX::DigitalPad, PSX::Mouse},
     {0x278, 11, 2, 7, 4, 13, 9},
     true,
     {firstPortTuning(), firstPortSlotBTuning(), {}, {}}},
    {{PSX::Mouse, PSX::AnalogJoystick, PSX::DigitalPad, PSX::DigitalPad},
     {0x3BC, 36, 2, 1, 4, 2, 0},
     false,
     {secondPortTuning(), {}, {}, {}}},
};

// One binding, in the order the store keeps them: by port, slot, set and
// identifier, then grouped by device in the order the devices came.
struct Binding {
    int port;
    PadConfigType type;
    int id;
    GUID device;
    PSX::KeyData keyData;
    int slot = 0;

    bool operator==(const Binding& other) const
    {
        return port == other.port && slot == other.slot && type == other.type && id == other.id &&
               device == other.device && keyData == other.keyData;
    }
};

constexpr DWORD PovUp = 0;
constexpr DWORD PovRight = 9000;

inline const std::vector<Binding>& bindings()
{
    using T = PadConfigType;
    static const std::vector<Binding> table = {
        {0, T::Normal, 3, Keyboard, {0x1C, 0}},
        {0, T::Normal, 4, Keyboard, {0xC8, 0}},
        {0, T::Normal, 4, Keyboard, {0x48, 0}},
        {0, T::Normal, 4, Gamepad, {0x20, PovUp}},
        {0, T::Normal, 5, Gamepad, {0x20, PovRight}},
        {0, T::Normal, 5, Gamepad, {0x00, 1}},
        {0, T::Normal, 8, XInputPad1, {0x08, 1}},
        {0, T::Normal, 9, XInputPad1, {0x14, 1}},
        {0, T::Normal, 14, Gamepad, {0x32, 0}},
        {0, T::Normal, 14, XInputPad2, {0x30, 0}},
        {0, T::Normal, 16, Keyboard, {0x3B, 0}},
        {0, T::Normal, 19, Gamepad, {0x00, 0}},
        {0, T::Normal, 20, Gamepad, {0x04, 0}},
        {0, T::Normal, 20, Wheel, {0x04, 0}},
        {0, T::Normal, 25, Keyboard, {0xCB, 0}},
        {0, T::Normal, 26, Keyboard, {0xCD, 0}},
        {0, T::Mouse, 10, Mouse, {0x0D, 0}},
        {0, T::Mouse, 11, Mouse, {0x0C, 0}},
        {0, T::Mouse, 11, Keyboard, {0x1D, 0}},
        {0, T::Mouse, 17, Mouse, {0x00, 0}},
        {0, T::Mouse, 18, Mouse, {0x04, 0}},
        {0, T::Normal, 4, XInputPad2, {0x31, 0}, 1},
        {0, T::Normal, 14, Keyboard, {0x2D, 0}, 1},
        {0, T::Mouse, 10, Mouse, {0x0C, 0}, 3},
        {1, T::Normal, 0, Keyboard, {0x0E, 0}},
        {1, T::Normal, 7, Wheel, {0x08, -1}},
        {1, T::Normal, 13, Wheel, {0x31, 0}},
        {1, T::Normal, 17, Wheel, {0x08, 0}},
        {1, T::Normal, 28, Wheel, {0x34, 0}},
        {1, T::Mouse, 6, Mouse, {0x04, 1}},
        {1, T::Mouse, 10, Keyboard, {0x2A, 0}},
        {1, T::Mouse, 10, Mouse, {0x0D, 0}},
        {1, T::Mouse, 17, Mouse, {0x00, 0}},
        {1, T::Mouse, 18, Mouse, {0x04, 0}},
        {1, T::Normal, 19, Wheel, {0x00, 0}, 1},
        {1, T::Normal, 0, Keyboard, {0x39, 0}, 3},
    };
    return table;
}

struct Axis {
    GUID device;
    DWORD deadzone;
    DWORD saturation;

    bool operator==(const Axis& other) const
    {
        return device == other.device && deadzone == other.deadzone && saturation == other.saturation;
    }
};

inline const std::vector<Axis>& axes()
{
    static const std::vector<Axis> table = {{Gamepad, 1500, 8500}, {Wheel, 0, 10000}, {XInputPad1, 700, 9000}};
    return table;
}

struct Effect {
    int port;
    GUID device;
    GUID smallEffect;
    GUID largeEffect;
    int slot = 0;

    bool operator==(const Effect& other) const
    {
        return port == other.port && slot == other.slot && device == other.device &&
               smallEffect == other.smallEffect && largeEffect == other.largeEffect;
    }
};

inline const std::vector<Effect>& effects()
{
    static const std::vector<Effect> table = {
        {0, Gamepad, GUID_Sine, GUID_ConstantForce},
        {0, Wheel, GUID_NULL, GUID_SawtoothUp},
        {0, XInputPad1, GUID_Square, GUID_Sine},
        {0, XInputPad2, GUID_Sine, GUID_Square, 1},
        {1, Gamepad, GUID_Square, GUID_Triangle},
        {1, Gamepad, GUID_NULL, GUID_Triangle, 2},
    };
    return table;
}

inline std::string guidText(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

// "P1", or "P1B" for slot B.
inline std::string prefixOf(int port, int slot)
{
    return "P" + std::to_string(port + 1) + (slot > 0 ? std::string(1, char('A' + slot)) : "");
}

inline void PrintTo(const Binding& binding, std::ostream* out)
{
    *out << prefixOf(binding.port, binding.slot) << (binding.type == PadConfigType::Mouse ? "Mouse" : "Normal") << binding.id << " "
         << guidText(binding.device) << " " << binding.keyData.dwOfs << "/" << binding.keyData.dwInfo;
}

inline void PrintTo(const Axis& axis, std::ostream* out)
{
    *out << guidText(axis.device) << " " << axis.deadzone << "/" << axis.saturation;
}

inline void PrintTo(const Effect& effect, std::ostream* out)
{
    *out << prefixOf(effect.port, effect.slot) << " " << guidText(effect.device) << " " << guidText(effect.smallEffect) << " "
         << guidText(effect.largeEffect);
}

// Puts these settings into a configuration that holds the defaults.
inline void apply(Config& config)
{
    for (int port = 0; port < Config::PortCount; ++port) {
        PSXPort& target = config.ports[port];
        const PortSettings& settings = Ports[port];
        for (int slot = 0; slot < SlotCount; ++slot)
            target.controller(slot).padType = settings.padTypes[slot];
        target.multitap = settings.multitap;
        EXPECT_TRUE(target.setPort(settings.lpt.port));
        EXPECT_TRUE(target.setDAT(settings.lpt.dat));
        EXPECT_TRUE(target.setSEL(settings.lpt.sel));
        EXPECT_TRUE(target.setACK(settings.lpt.ack));
        EXPECT_TRUE(target.setWait(settings.lpt.wait));
        for (int slot = 0; slot < SlotCount; ++slot)
            target.controller(slot).tuning = settings.tunings[slot];
    }
    for (const Binding& binding : bindings()) {
        EXPECT_TRUE(config.ports[binding.port].controller(binding.slot).addKeyConfig(
            binding.type, binding.id, KeyConfig{KeyConfigTag, binding.device, binding.keyData}));
    }
    for (const Effect& effect : effects()) {
        config.ports[effect.port].controller(effect.slot).addVibrationConfig(
            VibrationConfig{effect.device, effect.smallEffect, effect.largeEffect, ""});
    }
    for (const Axis& axis : axes())
        config.vdiad.push_back(DIAxisData{axis.device, axis.deadzone, axis.saturation, ""});
}

// Every binding a configuration holds, in the order the store keeps them.
inline std::vector<Binding> bindingsOf(Config& config)
{
    std::vector<Binding> result;
    for (int port = 0; port < Config::PortCount; ++port) {
        for (int slot = 0; slot < SlotCount; ++slot) {
            for (PadConfigType type : {PadConfigType::Normal, PadConfigType::Mouse}) {
                for (int id = 0; id < BindingIdCount; ++id) {
                    for (const DeviceKeyConfig& entry :
                         *config.ports[port].controller(slot).getKeyConfigList(type, id)) {
                        EXPECT_EQ(entry.kind, KeyConfigTag);
                        for (const PSX::KeyData& keyData : entry.keyDataList)
                            result.push_back(Binding{port, type, id, entry.guid, keyData, slot});
                    }
                }
            }
        }
    }
    return result;
}

// Expects a configuration to hold exactly these settings.
inline void expectHeldBy(Config& config)
{
    for (int port = 0; port < Config::PortCount; ++port) {
        SCOPED_TRACE("port " + std::to_string(port));
        const PortSettings& settings = Ports[port];
        const LPTConfigData& lpt = config.ports[port].lptConfigData;
        for (int slot = 0; slot < SlotCount; ++slot)
            EXPECT_EQ(config.ports[port].controller(slot).padType, settings.padTypes[slot]) << "slot " << slot;
        EXPECT_EQ(config.ports[port].multitap, settings.multitap);
        EXPECT_EQ(lpt.port, settings.lpt.port);
        EXPECT_EQ(lpt.dat, settings.lpt.dat);
        EXPECT_EQ(lpt.cmd, settings.lpt.cmd);
        EXPECT_EQ(lpt.sel, settings.lpt.sel);
        EXPECT_EQ(lpt.clk, settings.lpt.clk);
        EXPECT_EQ(lpt.ack, settings.lpt.ack);
        EXPECT_EQ(lpt.wait, settings.lpt.wait);
        for (int slot = 0; slot < SlotCount; ++slot)
            EXPECT_TRUE(config.ports[port].controller(slot).tuning == settings.tunings[slot]) << "slot " << slot;
    }
    EXPECT_EQ(bindingsOf(config), bindings());

    std::vector<Effect> heldEffects;
    for (int port = 0; port < Config::PortCount; ++port) {
        for (int slot = 0; slot < SlotCount; ++slot) {
            for (const VibrationConfig& effect : config.ports[port].controller(slot).vVibrationConfig)
                heldEffects.push_back(Effect{port, effect.guid, effect.smallGuid, effect.largeGuid, slot});
        }
    }
    EXPECT_EQ(heldEffects, effects());

    std::vector<Axis> heldAxes;
    for (const DIAxisData& axis : config.vdiad)
        heldAxes.push_back(Axis{axis.guid, axis.deadzone, axis.saturation});
    EXPECT_EQ(heldAxes, axes());
}

// The values of one registry key by name, as a test reads them back.
struct StoredValue {
    DWORD type;
    std::vector<BYTE> data;

    bool operator==(const StoredValue& other) const { return type == other.type && data == other.data; }
};
using StoredValues = std::map<std::string, StoredValue>;

inline void PrintTo(const StoredValue& value, std::ostream* out)
{
    char byte[4];
    *out << "type " << value.type << ":";
    for (BYTE b : value.data) {
        std::snprintf(byte, sizeof byte, " %02x", b);
        *out << byte;
    }
}

// Every value a save writes, each with its type.
inline void expectEveryTypedValue(const StoredValues& values)
{
    EXPECT_EQ(values.size(), StoredValueCount);
    for (const auto& [name, type] : storedValueTypes()) {
        const auto found = values.find(name);
        if (found == values.end()) {
            ADD_FAILURE() << name << " is missing";
            continue;
        }
        EXPECT_EQ(found->second.type, type) << name;
        if (type == REG_DWORD) {
            EXPECT_EQ(found->second.data.size(), 4u) << name;
        }
    }
}

// Expects `actual` to hold exactly the values of `expected`, value by value.
inline void expectSameValues(const StoredValues& actual, const StoredValues& expected)
{
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& value : expected) {
        auto found = actual.find(value.first);
        if (found == actual.end())
            ADD_FAILURE() << value.first << " is missing";
        else
            EXPECT_EQ(found->second, value.second) << value.first;
    }
    for (const auto& value : actual) {
        if (expected.count(value.first) == 0)
            ADD_FAILURE() << value.first << " is not expected";
    }
}

}  // namespace golden
