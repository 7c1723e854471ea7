// Where the value of one binding lies in its device's state, and how to read
// it there: what a device finds out once, when a port starts, so that a read
// looks at the value without asking the device or walking its bindings.
//
// A probe points into the state buffer of a device object, which lives as
// long as the device; it reads whatever the device's last read left there.
#pragma once

#include "platform.h"

#include <cstring>

class BindingProbe {
public:
    // A binding that never presses anything and leaves a stick at rest.
    static BindingProbe none() { return BindingProbe(ReadsNothing, nullptr); }
    // A key or button: bit 7 of its byte is set while it is held.
    static BindingProbe heldBit(const void* at) { return BindingProbe(KeyHeld, at); }
    // Half of an axis: its 32-bit value beyond `limit`, above or below it.
    static BindingProbe above(const void* at, LONG limit) { return BindingProbe(AxisAbove, at, limit); }
    static BindingProbe below(const void* at, LONG limit) { return BindingProbe(AxisBelow, at, limit); }
    // A direction of a hat (0 North, 1 East, 2 South, 3 West): the hat's
    // angle lies in one of the three 45-degree sectors around it.
    static BindingProbe hatDirection(const DWORD* at, unsigned direction);
    // A whole axis: the low byte of its 32-bit value, except that `rest`
    // (the other of the two values around the centre) reads as the centre.
    static BindingProbe axisByte(const void* at, LONG rest) { return BindingProbe(AxisByte, at, rest); }
    // Relative motion on a stick: `step` turns the motion of this read and
    // what earlier reads of the movement carried into the stick's byte, and
    // leaves in `carried` what is carried on.
    using MotionStep = unsigned char (*)(LONG& carried, LONG moved);
    static BindingProbe motion(const void* at, LONG* carried, MotionStep step);

    // A hat reports this in its low 16 bits while it is centred.
    static bool hatCentred(DWORD angle) { return (angle & 0xFFFF) == 0xFFFF; }

    // Whether the probe can ever tell something: one that cannot is left out.
    bool reads() const { return kind != ReadsNothing; }

    // A key or button: the byte whose bit 7 tells whether it is held; null
    // for every other kind of binding. Reads test the bytes of keys and
    // buttons, the most common bindings, in a list of their own.
    const BYTE* heldByte() const { return kind == KeyHeld ? static_cast<const BYTE*>(at) : nullptr; }
    static bool held(const BYTE* byte) { return (*byte & 0x80) != 0; }

    // For a button identifier: whether the binding is active.
    bool pressed() const
    {
        switch (kind) {
        case KeyHeld:
            return held(static_cast<const BYTE*>(at));
        case AxisAbove:
            return word() > limit;
        case AxisBelow:
            return word() < limit;
        case HatSectors: {
            const DWORD angle = *static_cast<const DWORD*>(at);
            return !hatCentred(angle) && ((sectors >> hatSector(angle)) & 1) != 0;
        }
        default:
            return false;
        }
    }

    // For a button identifier: how far the binding presses it, 0 released
    // to 255 fully: a half axis by how far it has gone toward its end,
    // anything else all or nothing.
    unsigned char level() const
    {
        switch (kind) {
        case AxisAbove:
            return word() > limit ? travelled(word() - limit, 255 - limit) : 0;
        case AxisBelow:
            return word() < limit ? travelled(limit - word(), limit) : 0;
        default:
            return pressed() ? 255 : 0;
        }
    }

    // For a stick identifier: its byte, 0x80 at rest. Relative motion
    // changes what is carried.
    unsigned char value() const
    {
        switch (kind) {
        case AxisByte: {
            const LONG axis = word();
            return axis == limit ? Centre : static_cast<unsigned char>(axis & 0xFF);
        }
        case Motion:
            return step(*carried, word());
        default:
            return Centre;
        }
    }

    static constexpr unsigned char Centre = 0x80;

private:
    enum Kind : unsigned char { ReadsNothing, KeyHeld, AxisAbove, AxisBelow, HatSectors, AxisByte, Motion };

    BindingProbe(Kind kind, const void* at, LONG limit = 0) : kind(kind), sectors(0), limit(limit), at(at) {}

    // `distance` of `range` on the scale of 0 to 255.
    static unsigned char travelled(LONG distance, LONG range)
    {
        return range <= 0 || distance >= range ? 255 : static_cast<unsigned char>(distance * 255 / range);
    }

    // The 45-degree sector, clockwise from North, that an angle lies in.
    static unsigned hatSector(DWORD angle) { return angle >= 33750 ? 0 : (angle + 2250) / 4500; }

    // A device's 32-bit values need not lie on a boundary of four (a binding
    // may name any offset of an axis).
    LONG word() const
    {
        LONG value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    Kind kind;
    // HatSectors: bit n set when sector n presses the direction.
    unsigned char sectors;
    LONG limit;
    const void* at;
    // Motion: the device's carried motion on that axis, and how it goes on.
    LONG* carried = nullptr;
    MotionStep step = nullptr;
};
