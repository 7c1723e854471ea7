// One controller's bindings over the devices it reads, each resolved
// once, when the controller opens, to where its value lies in its device's state:
// a read evaluates them from this flat table, with no device asked and no
// binding looked up.
//
// The table keeps the order in which the devices answer: a stick takes the
// first value other than 0x80, in the order of the devices (keyboards, then
// mice, then game controllers) and of each device's bindings.
#pragma once

#include "BindingProbe.h"
#include "PSXTypes.h"

#include <algorithm>
#include <array>
#include <vector>

class DIDevice;

class BindingTable {
public:
    // Resolves the bindings of `controller` on `devices`, in their order, in
    // place of those resolved before.
    void build(const std::vector<DIDevice*>& devices, int controller);
    // The same for the bindings of a key configuration, on those of
    // `devices` it names.
    void build(const std::vector<DIDevice*>& devices, int controller, const KeyConfigSet& bindings);
    void clear();

    // The button byte of identifiers 0 to 7 (byte 0) or 8 to 15 (byte 1),
    // active low.
    unsigned char buttonByte(int byte) const { return static_cast<unsigned char>(~buttons[byte].pressedBits()); }
    bool modeChange() const { return buttons[ModeChangeGroup].pressedBits() != 0; }
    // The stick identifier's byte, 0x80 with no binding off the centre. Its
    // axes come first; at rest they leave it to its keys, which push it to
    // an end while one of its two is held alone (`fromKeys`).
    unsigned char stick(int id, bool& fromKeys) const
    {
        fromKeys = false;
        for (const BindingProbe& probe : sticks[id - RightStickXId]) {
            const unsigned char value = probe.value();
            if (value != BindingProbe::Centre)
                return value;
        }
        const unsigned keys = buttons[StickKeyGroup].pressedBits() >> (stickKeyId(id, false) - FirstStickKeyId);
        switch (keys & 3) {
        case 1:
            fromKeys = true;
            return 0x00;
        case 2:
            fromKeys = true;
            return 0xFF;
        default:
            return BindingProbe::Centre;
        }
    }
    // How far button identifier 0 to 15 is pressed, 0 to 255: the most any
    // of its bindings presses it.
    unsigned char buttonLevel(int id) const
    {
        unsigned char level = 0;
        for (const BindingProbe& probe : levels[id])
            level = std::max(level, probe.level());
        return level;
    }

private:
    // The bindings of up to eight button identifiers, each with its bit.
    struct Buttons {
        struct Held {
            const BYTE* byte;
            unsigned bit;
        };
        struct Other {
            BindingProbe probe;
            unsigned bit;
        };
        std::vector<Held> keys;
        std::vector<Other> others;

        void add(const BindingProbe& probe, unsigned bit);
        void clear();
        unsigned pressedBits() const
        {
            unsigned bits = 0;
            for (const Held& key : keys) {
                if (BindingProbe::held(key.byte))
                    bits |= key.bit;
            }
            for (const Other& other : others) {
                if (other.probe.pressed())
                    bits |= other.bit;
            }
            return bits;
        }
    };

    void add(int id, const BindingProbe& probe);

    static constexpr int ModeChangeGroup = 2;
    static constexpr int StickKeyGroup = 3;
    static constexpr int StickCount = LeftStickYId - RightStickXId + 1;
    static constexpr int LevelCount = 16;

    // The button bytes' identifiers, the mode change, then the sticks' keys.
    std::array<Buttons, 4> buttons;
    std::array<std::vector<BindingProbe>, StickCount> sticks;
    // The bindings of each button of the button bytes, for its level.
    std::array<std::vector<BindingProbe>, LevelCount> levels;
};
