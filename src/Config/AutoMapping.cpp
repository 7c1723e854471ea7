#include "Config/AutoMapping.h"

#include "Config/ControllerSettings.h"
#include "PSXDevice.h"

#include <algorithm>

namespace AutoMapping {

namespace {

// The button identifiers, numbered after the controller's answer.
enum ButtonId { Select, L3, R3, Start, Up, Right, Down, Left, L2, R2, L1, R1, Triangle, Circle, Cross, Square };

// One binding of a layout: the identifier and the object that drives it.
struct Row {
    int id;
    DWORD dwOfs;
    LONG dwInfo;
};
using Rows = std::vector<Row>;

constexpr LONG UpperHalf = 1;
constexpr LONG LowerHalf = -1;

constexpr DWORD button(unsigned n) { return DWORD(DIJOFS_BUTTON(n)); }

const Rows KeyboardRows = {
    {Select, DIK_SPACE, 0}, {Start, DIK_RETURN, 0}, {Up, DIK_UP, 0},     {Right, DIK_RIGHT, 0},
    {Down, DIK_DOWN, 0},    {Left, DIK_LEFT, 0},    {L2, DIK_E, 0},      {R2, DIK_T, 0},
    {L1, DIK_W, 0},         {R1, DIK_R, 0},         {Triangle, DIK_S, 0}, {Circle, DIK_D, 0},
    {Cross, DIK_X, 0},      {Square, DIK_Z, 0},
};

// The first hat's directions, as DirectInput's angles.
const Rows HatRows = {
    {Up, DWORD(DIJOFS_POV(0)), 0},
    {Right, DWORD(DIJOFS_POV(0)), 9000},
    {Down, DWORD(DIJOFS_POV(0)), 18000},
    {Left, DWORD(DIJOFS_POV(0)), 27000},
};

// A B X Y, the shoulders, Back, Start and the stick buttons; the left stick
// on X and Y, the right one on X and Y rotation.
const Rows XboxRows = {
    {Cross, button(0), 0},         {Circle, button(1), 0}, {Square, button(2), 0}, {Triangle, button(3), 0},
    {L1, button(4), 0},            {R1, button(5), 0},     {Select, button(6), 0}, {Start, button(7), 0},
    {L3, button(8), 0},            {R3, button(9), 0},
    {LeftStickXId, DIJOFS_X, 0},   {LeftStickYId, DIJOFS_Y, 0},
    {RightStickXId, DIJOFS_RX, 0}, {RightStickYId, DIJOFS_RY, 0},
};
// XInput's triggers each rest at the centre of an axis of their own.
const Rows XInputTriggerRows = {{L2, DIJOFS_Z, UpperHalf}, {R2, DIJOFS_RZ, UpperHalf}};
// DirectInput's view of an Xbox-class pad: the left trigger pushes Z up, the right one down.
const Rows SharedTriggerRows = {{L2, DIJOFS_Z, UpperHalf}, {R2, DIJOFS_Z, LowerHalf}};

const Rows StandardRows = {
    {Square, button(0), 0},       {Cross, button(1), 0},   {Circle, button(2), 0}, {Triangle, button(3), 0},
    {L1, button(4), 0},           {R1, button(5), 0},      {L2, button(6), 0},     {R2, button(7), 0},
    {Select, button(8), 0},       {Start, button(9), 0},   {L3, button(10), 0},    {R3, button(11), 0},
    {LeftStickXId, DIJOFS_X, 0},  {LeftStickYId, DIJOFS_Y, 0},
    {RightStickXId, DIJOFS_Z, 0}, {RightStickYId, DIJOFS_RZ, 0},
};

std::vector<const Rows*> tablesOf(Layout layout)
{
    switch (layout) {
    case Layout::Keyboard:
        return {&KeyboardRows};
    case Layout::XInputPad:
        return {&XboxRows, &XInputTriggerRows, &HatRows};
    case Layout::XboxPad:
        return {&XboxRows, &SharedTriggerRows, &HatRows};
    default:
        return {&StandardRows, &HatRows};
    }
}

Layout layoutOf(PSXDevice& source, const PresentPad& pad)
{
    if (pad.xinput)
        return Layout::XInputPad;
    const bool sharedTriggers = source.hasObject(pad.guid, DIJOFS_RX) && source.hasObject(pad.guid, DIJOFS_RY) &&
                                !source.hasObject(pad.guid, DIJOFS_RZ);
    return sharedTriggers ? Layout::XboxPad : Layout::StandardPad;
}

bool isTaken(const std::vector<GUID>& taken, const GUID& guid)
{
    return std::find(taken.begin(), taken.end(), guid) != taken.end();
}

}  // namespace

std::vector<Device> devices(PSXDevice& source)
{
    std::vector<Device> found;
    if (source.hasObject(GUID_SysKeyboard, DIK_SPACE))
        found.push_back(Device{GUID_SysKeyboard, Layout::Keyboard});
    std::vector<PresentPad> pads = source.presentPads();
    std::stable_partition(pads.begin(), pads.end(), [](const PresentPad& pad) { return pad.xinput; });
    for (const PresentPad& pad : pads)
        found.push_back(Device{pad.guid, layoutOf(source, pad)});
    return found;
}

std::vector<Binding> bindings(PSXDevice& source, const Device& device)
{
    std::vector<Binding> found;
    for (const Rows* rows : tablesOf(device.layout)) {
        for (const Row& row : *rows) {
            const KeyConfig record{KeyConfigTag, device.guid, PSX::KeyData{row.dwOfs, row.dwInfo}};
            if (source.hasObject(device.guid, row.dwOfs))
                found.push_back(Binding{row.id, record});
        }
    }
    return found;
}

void map(ControllerSettings& controller, PSXDevice& source, const Device& device)
{
    controller.eraseDeviceKeyConfig(PadConfigType::Normal, device.guid);
    for (const Binding& binding : bindings(source, device))
        controller.addKeyConfig(PadConfigType::Normal, binding.id, binding.record);
}

void mapPorts(const std::array<ControllerSettings*, PortCount>& controllers, const std::vector<GUID>& taken,
              PSXDevice& source)
{
    size_t port = 0;
    for (const Device& device : devices(source)) {
        if (isTaken(taken, device.guid))
            continue;
        if (device.layout == Layout::Keyboard) {
            if (controllers[0] != nullptr)
                map(*controllers[0], source, device);
            continue;
        }
        while (port < controllers.size() && controllers[port] == nullptr)
            ++port;
        if (port == controllers.size())
            return;
        map(*controllers[port++], source, device);
    }
}

}  // namespace AutoMapping
