// The bindings a device gets without being configured: the system keyboard
// on the keys of examples/keyboard.reg, and each game controller by its
// layout. A port with nothing stored plays them, and the dialog's "Auto"
// puts them on the port it shows.
//
// A game controller's layout is told by what it is and the objects it has:
//   - a pad XInput serves (A B X Y as Cross Circle Square Triangle, the
//     triggers on Z and Rz);
//   - an Xbox-class pad as DirectInput shows one (the axes X, Y, Z, Rx and
//     Ry but no Rz: both triggers share Z), which is also how SDL's mapped
//     pads other than the PlayStation's show on Linux;
//   - any other, the standard layout: buttons 0 to 3 the face buttons
//     Square Cross Circle Triangle, 4 to 7 L1 R1 L2 R2, 8 SELECT, 9 START,
//     10 and 11 L3 and R3, the left stick on X and Y, the right one on Z
//     and Rz, as a DualShock 4 shows on both systems.
// Every layout puts the D-pad on the first hat, and binds the sticks too,
// so that the analog kinds play them.
#pragma once

#include "PSXTypes.h"

#include <array>
#include <vector>

class ControllerSettings;
class PSXDevice;

namespace AutoMapping {

enum class Layout { Keyboard, XInputPad, XboxPad, StandardPad };

// A present device and the layout it is mapped by.
struct Device {
    GUID guid;
    Layout layout;
};

// The devices a mapping can bind, in the order ports get them: the system
// keyboard, then the game controllers, XInput's pads first, in slot order,
// and the others in the order the source lists them.
std::vector<Device> devices(PSXDevice& source);

// One binding of the pads' set: the identifier and the record that binds it.
struct Binding {
    int id;
    KeyConfig record;
};

// The bindings of the device's layout, for the objects the device has.
std::vector<Binding> bindings(PSXDevice& source, const Device& device);

// Replaces the device's bindings in the controller's pads' set with its
// automatic ones.
void map(ControllerSettings& controller, PSXDevice& source, const Device& device);

// Maps the devices present to the controllers given, those of the ports
// with nothing stored (null for a port with settings of its own): the
// keyboard to the first port, and each game controller to the next port
// in order. The devices in `taken`, which stored settings play, are left
// to them.
void mapPorts(const std::array<ControllerSettings*, PortCount>& controllers, const std::vector<GUID>& taken,
              PSXDevice& source);

}  // namespace AutoMapping
