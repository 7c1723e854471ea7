#include "model/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace model {

namespace {

struct KeyName {
    BYTE code;
    const char* name;
};

// The keys of a 104-key keyboard, named as Windows names them, then the
// other keys that DirectInput has a code for (the key beside the left Shift
// of ISO keyboards, F13 to F15, the Japanese and Brazilian keys, the media,
// browser and power keys).
const KeyName keyNames[] = {
    {DIK_ESCAPE, "Esc"}, {DIK_1, "1"}, {DIK_2, "2"}, {DIK_3, "3"}, {DIK_4, "4"}, {DIK_5, "5"}, {DIK_6, "6"},
    {DIK_7, "7"}, {DIK_8, "8"}, {DIK_9, "9"}, {DIK_0, "0"}, {DIK_MINUS, "-"}, {DIK_EQUALS, "="},
    {DIK_BACK, "Backspace"}, {DIK_TAB, "Tab"}, {DIK_Q, "Q"}, {DIK_W, "W"}, {DIK_E, "E"}, {DIK_R, "R"},
    {DIK_T, "T"}, {DIK_Y, "Y"}, {DIK_U, "U"}, {DIK_I, "I"}, {DIK_O, "O"}, {DIK_P, "P"}, {DIK_LBRACKET, "["},
    {DIK_RBRACKET, "]"}, {DIK_RETURN, "Enter"}, {DIK_LCONTROL, "Left Ctrl"}, {DIK_A, "A"}, {DIK_S, "S"},
    {DIK_D, "D"}, {DIK_F, "F"}, {DIK_G, "G"}, {DIK_H, "H"}, {DIK_J, "J"}, {DIK_K, "K"}, {DIK_L, "L"},
    {DIK_SEMICOLON, ";"}, {DIK_APOSTROPHE, "'"}, {DIK_GRAVE, "`"}, {DIK_LSHIFT, "Left Shift"},
    {DIK_BACKSLASH, "\\"}, {DIK_Z, "Z"}, {DIK_X, "X"}, {DIK_C, "C"}, {DIK_V, "V"}, {DIK_B, "B"}, {DIK_N, "N"},
    {DIK_M, "M"}, {DIK_COMMA, ","}, {DIK_PERIOD, "."}, {DIK_SLASH, "/"}, {DIK_RSHIFT, "Right Shift"},
    {DIK_MULTIPLY, "Num *"}, {DIK_LMENU, "Left Alt"}, {DIK_SPACE, "Space"}, {DIK_CAPITAL, "Caps Lock"},
    {DIK_F1, "F1"}, {DIK_F2, "F2"}, {DIK_F3, "F3"}, {DIK_F4, "F4"}, {DIK_F5, "F5"}, {DIK_F6, "F6"},
    {DIK_F7, "F7"}, {DIK_F8, "F8"}, {DIK_F9, "F9"}, {DIK_F10, "F10"}, {DIK_NUMLOCK, "Num Lock"},
    {DIK_SCROLL, "Scroll Lock"}, {DIK_NUMPAD7, "Num 7"}, {DIK_NUMPAD8, "Num 8"}, {DIK_NUMPAD9, "Num 9"},
    {DIK_SUBTRACT, "Num -"}, {DIK_NUMPAD4, "Num 4"}, {DIK_NUMPAD5, "Num 5"}, {DIK_NUMPAD6, "Num 6"},
    {DIK_ADD, "Num +"}, {DIK_NUMPAD1, "Num 1"}, {DIK_NUMPAD2, "Num 2"}, {DIK_NUMPAD3, "Num 3"},
    {DIK_NUMPAD0, "Num 0"}, {DIK_DECIMAL, "Num Del"}, {DIK_F11, "F11"}, {DIK_F12, "F12"},
    {DIK_NUMPADENTER, "Num Enter"}, {DIK_RCONTROL, "Right Ctrl"}, {DIK_DIVIDE, "Num /"}, {DIK_SYSRQ, "Prnt Scrn"},
    {DIK_RMENU, "Right Alt"}, {DIK_PAUSE, "Pause"}, {DIK_HOME, "Home"}, {DIK_UP, "Up"}, {DIK_PRIOR, "Page Up"},
    {DIK_LEFT, "Left"}, {DIK_RIGHT, "Right"}, {DIK_END, "End"}, {DIK_DOWN, "Down"}, {DIK_NEXT, "Page Down"},
    {DIK_INSERT, "Insert"}, {DIK_DELETE, "Delete"}, {DIK_LWIN, "Left Windows"}, {DIK_RWIN, "Right Windows"},
    {DIK_APPS, "Application"},
    {DIK_OEM_102, "OEM 102"}, {DIK_F13, "F13"}, {DIK_F14, "F14"}, {DIK_F15, "F15"}, {DIK_KANA, "Kana"},
    {DIK_ABNT_C1, "ABNT C1"}, {DIK_CONVERT, "Convert"}, {DIK_NOCONVERT, "No Convert"}, {DIK_YEN, "Yen"},
    {DIK_ABNT_C2, "ABNT C2"}, {DIK_NUMPADEQUALS, "Num ="}, {DIK_PREVTRACK, "Prev Track"}, {DIK_AT, "@"},
    {DIK_COLON, ":"}, {DIK_UNDERLINE, "_"}, {DIK_KANJI, "Kanji"}, {DIK_STOP, "Stop"}, {DIK_AX, "AX"},
    {DIK_UNLABELED, "Unlabeled"}, {DIK_NEXTTRACK, "Next Track"}, {DIK_MUTE, "Mute"}, {DIK_CALCULATOR, "Calculator"},
    {DIK_PLAYPAUSE, "Play/Pause"}, {DIK_MEDIASTOP, "Media Stop"}, {DIK_VOLUMEDOWN, "Volume Down"},
    {DIK_VOLUMEUP, "Volume Up"}, {DIK_WEBHOME, "Web Home"}, {DIK_NUMPADCOMMA, "Num ,"}, {DIK_POWER, "Power"},
    {DIK_SLEEP, "Sleep"}, {DIK_WAKE, "Wake"}, {DIK_WEBSEARCH, "Web Search"}, {DIK_WEBFAVORITES, "Web Favorites"},
    {DIK_WEBREFRESH, "Web Refresh"}, {DIK_WEBSTOP, "Web Stop"}, {DIK_WEBFORWARD, "Web Forward"},
    {DIK_WEBBACK, "Web Back"}, {DIK_MYCOMPUTER, "My Computer"}, {DIK_MAIL, "Mail"}, {DIK_MEDIASELECT, "Media Select"},
};

const GUID* const joystickAxisGuids[AxisSlots] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                                                  &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
const char* const joystickAxisNames[AxisSlots] = {"X Axis",     "Y Axis",     "Z Axis",   "X Rotation",
                                                  "Y Rotation", "Z Rotation", "Slider 0", "Slider 1"};
const char* const mouseAxisNames[] = {"X Axis", "Y Axis", "Wheel"};

constexpr unsigned MouseAxisSlots = 3;
constexpr unsigned MouseButtons = 4;
constexpr unsigned JoystickButtons = 32;
constexpr unsigned JoystickPovs = 4;
constexpr DWORD ButtonDown = 0x80;
constexpr double RawCentre = 32767.5;
constexpr DWORD FullScale = 10000;

// The axis slot of a data-format offset, if it is one.
bool axisSlot(DWORD offset, unsigned slots, unsigned& slot)
{
    if (offset % 4 != 0 || offset / 4 >= slots)
        return false;
    slot = offset / 4;
    return true;
}

// The size of the one type-specific record an effect kind takes: constant
// force, ramp force, or one of the periodic kinds.
DWORD typeSpecificSize(REFGUID type)
{
    if (type == GUID_ConstantForce)
        return sizeof(DICONSTANTFORCE);
    if (type == GUID_RampForce)
        return sizeof(DIRAMPFORCE);
    return sizeof(DIPERIODIC);
}

}  // namespace

bool inDeviceClass(BYTE type, DWORD devClass)
{
    switch (devClass) {
    case DI8DEVCLASS_ALL:
        return true;
    case DI8DEVCLASS_DEVICE:
        return type == DI8DEVTYPE_DEVICE || type == DI8DEVTYPE_DEVICECTRL || type == DI8DEVTYPE_REMOTE;
    case DI8DEVCLASS_POINTER:
        return type == DI8DEVTYPE_MOUSE || type == DI8DEVTYPE_SCREENPOINTER;
    case DI8DEVCLASS_KEYBOARD:
        return type == DI8DEVTYPE_KEYBOARD;
    case DI8DEVCLASS_GAMECTRL:
        return (type >= DI8DEVTYPE_JOYSTICK && type <= DI8DEVTYPE_1STPERSON) || type == DI8DEVTYPE_SUPPLEMENTAL;
    default:
        return false;
    }
}

GUID testGuid(unsigned n) { return GUID{0x5E000000u + n, 0, 0, {0x80, 0, 0, 0, 0, 0, 0, 0x01}}; }

// --- DeviceSpec ------------------------------------------------------------

DeviceSpec DeviceSpec::keyboard(const GUID& instance, const std::string& name)
{
    DeviceSpec setup;
    setup.devType = DI8DEVTYPE_KEYBOARD | DI8DEVTYPEKEYBOARD_PCENH << 8;
    setup.instance = instance;
    setup.product = instance;
    setup.instanceName = name;
    setup.productName = name;
    return setup;
}

DeviceSpec DeviceSpec::mouse(const GUID& instance, const std::string& name)
{
    DeviceSpec setup = keyboard(instance, name);
    setup.devType = DI8DEVTYPE_MOUSE | DI8DEVTYPEMOUSE_TRADITIONAL << 8;
    setup.axes = 0x7;
    setup.buttons = 3;
    return setup;
}

DeviceSpec DeviceSpec::gameController(BYTE type, const GUID& instance, const std::string& name)
{
    DeviceSpec setup = keyboard(instance, name);
    setup.devType = type | DI8DEVTYPEGAMEPAD_STANDARD << 8 | DIDEVTYPE_HID;
    setup.product = GUID{0x10000000u + instance.Data1, 0, 0, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
    setup.axes = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 5;
    setup.buttons = 12;
    setup.povs = 1;
    char path[96];
    std::snprintf(path, sizeof path, "\\\\?\\hid#vid_1209&pid_%04x#0&0000&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                  unsigned(instance.Data1 & 0xFFFF));
    setup.path = path;
    return setup;
}

DeviceSpec DeviceSpec::systemKeyboard()
{
    DeviceSpec setup = keyboard(GUID_SysKeyboard, "Keyboard");
    setup.instanceName = "Wine keyboard";
    setup.productName = "Wine keyboard";
    return setup;
}

DeviceSpec DeviceSpec::systemMouse()
{
    DeviceSpec setup = mouse(GUID_SysMouse, "Wine mouse");
    return setup;
}

// --- FailureScript ---------------------------------------------------------

bool FailureScript::fire(HRESULT& scripted)
{
    if (remaining == 0)
        return false;
    --remaining;
    scripted = result;
    return true;
}

// --- Connection ------------------------------------------------------------

Connection::Connection()
{
    std::fill(std::begin(rangeMin), std::end(rangeMin), 0);
    std::fill(std::begin(rangeMax), std::end(rangeMax), 65535);
    std::fill(std::begin(deadzone), std::end(deadzone), 0);
    std::fill(std::begin(saturation), std::end(saturation), FullScale);
}

void Connection::setBufferSize(DWORD size)
{
    bufferSize = size;
    ring.assign(size > 0 ? size - 1 : 0, DIDEVICEOBJECTDATA{});
    first = 0;
    count = 0;
    overflow = false;
}

void Connection::push(const DIDEVICEOBJECTDATA& event)
{
    if (count == ring.size()) {
        overflow = true;
        return;
    }
    ring[(first + count) % ring.size()] = event;
    ++count;
}

DWORD Connection::take(DIDEVICEOBJECTDATA* out, DWORD wanted, bool peek)
{
    const DWORD n = static_cast<DWORD>(std::min<size_t>(wanted, count));
    for (DWORD i = 0; out != nullptr && i < n; ++i)
        out[i] = ring[(first + i) % ring.size()];
    if (!peek && n > 0) {
        first = (first + n) % ring.size();
        count -= n;
    }
    return n;
}

bool Connection::takeOverflow(bool peek)
{
    const bool was = overflow;
    overflow = overflow && peek;
    return was;
}

void Connection::unacquire()
{
    acquired = false;
    std::fill(std::begin(motion), std::end(motion), 0);
    for (Effect* effect : effects) {
        effect->stop();
        effect->downloaded = false;
    }
}

// --- Effect ----------------------------------------------------------------

bool Effect::playing() const
{
    if (!started)
        return false;
    if (params.dwDuration == INFINITE || iterations == INFINITE)
        return true;
    const uint64_t length = uint64_t(params.dwDuration / 1000) * iterations;
    return input().host().now() - startTime < length;
}

const DICONSTANTFORCE* Effect::constantForce() const
{
    return params.cbTypeSpecificParams == sizeof(DICONSTANTFORCE)
               ? reinterpret_cast<const DICONSTANTFORCE*>(typeSpecific)
               : nullptr;
}

const DIPERIODIC* Effect::periodic() const
{
    return params.cbTypeSpecificParams == sizeof(DIPERIODIC) ? reinterpret_cast<const DIPERIODIC*>(typeSpecific)
                                                             : nullptr;
}

Effect::Effect()
{
    params.dwSize = sizeof(DIEFFECT);
    params.rgdwAxes = axes;
    params.rglDirection = directions;
    params.lpvTypeSpecificParams = typeSpecific;
}

bool Effect::accepts(REFGUID type, const DIEFFECT& from, DWORD flags)
{
    if ((flags & (DIEP_AXES | DIEP_DIRECTION)) != 0 && from.cAxes > MaxAxes)
        return false;
    if ((flags & DIEP_AXES) != 0 && from.cAxes > 0 && from.rgdwAxes == nullptr)
        return false;
    return (flags & DIEP_TYPESPECIFICPARAMS) == 0 ||
           (from.cbTypeSpecificParams == typeSpecificSize(type) && from.lpvTypeSpecificParams != nullptr);
}

void Effect::setParameters(const DIEFFECT& from, DWORD flags)
{
    if (flags & DIEP_DURATION)
        params.dwDuration = from.dwDuration;
    if (flags & DIEP_SAMPLEPERIOD)
        params.dwSamplePeriod = from.dwSamplePeriod;
    if (flags & DIEP_GAIN)
        params.dwGain = from.dwGain;
    if (flags & DIEP_TRIGGERBUTTON)
        params.dwTriggerButton = from.dwTriggerButton;
    if (flags & DIEP_TRIGGERREPEATINTERVAL)
        params.dwTriggerRepeatInterval = from.dwTriggerRepeatInterval;
    if (flags & DIEP_STARTDELAY)
        params.dwStartDelay = from.dwStartDelay;
    if (flags & (DIEP_AXES | DIEP_DIRECTION)) {
        params.dwFlags = from.dwFlags;
        params.cAxes = from.cAxes;
    }
    if (flags & DIEP_AXES)
        std::copy(from.rgdwAxes, from.rgdwAxes + from.cAxes, axes);
    if ((flags & DIEP_DIRECTION) != 0 && from.rglDirection != nullptr)
        std::copy(from.rglDirection, from.rglDirection + from.cAxes, directions);
    if (flags & DIEP_ENVELOPE) {
        params.lpEnvelope = from.lpEnvelope != nullptr ? &envelope : nullptr;
        if (from.lpEnvelope != nullptr)
            envelope = *from.lpEnvelope;
    }
    if (flags & DIEP_TYPESPECIFICPARAMS) {
        params.cbTypeSpecificParams = from.cbTypeSpecificParams;
        if (from.cbTypeSpecificParams > 0)
            std::memcpy(typeSpecific, from.lpvTypeSpecificParams, from.cbTypeSpecificParams);
    }
}

// --- Device ----------------------------------------------------------------

Device::Device(const DeviceSpec& setup)
    : plugIn(setup),
      keyboard(GET_DIDEVICE_TYPE(setup.devType) == DI8DEVTYPE_KEYBOARD),
      pointer(inDeviceClass(GET_DIDEVICE_TYPE(setup.devType), DI8DEVCLASS_POINTER)),
      format(keyboard  ? &c_dfDIKeyboard
             : pointer ? &c_dfDIMouse
                       : &c_dfDIJoystick),
      autoCentre(setup.forceFeedback ? setup.autoCenter : AutoCenter::Unsupported)
{
    plugIn.buttons = std::min(plugIn.buttons, isPointer() ? MouseButtons : JoystickButtons);
    plugIn.povs = std::min(plugIn.povs, JoystickPovs);
    if (isPointer())
        plugIn.axes &= (1u << MouseAxisSlots) - 1;
    if (isKeyboard() || isPointer())
        plugIn.povs = 0;
    buildCatalogue();
}

void Device::buildCatalogue()
{
    if (isKeyboard()) {
        for (const KeyName& key : keyNames) {
            catalogue.push_back({key.code, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(key.code), &GUID_Key, key.name});
            keysPresent.set(key.code);
        }
        return;
    }
    const DWORD axisType = isPointer() ? DIDFT_RELAXIS : DIDFT_ABSAXIS;
    unsigned instance = 0;
    for (unsigned slot = 0; slot < AxisSlots; ++slot) {
        if (hasAxis(slot))
            catalogue.push_back({slot * 4, axisType | DIDFT_MAKEINSTANCE(instance++), joystickAxisGuids[slot],
                                 isPointer() ? mouseAxisNames[slot] : joystickAxisNames[slot]});
    }
    // A HID hat is named by its usage, whichever it is.
    for (unsigned n = 0; n < plugIn.povs; ++n)
        catalogue.push_back({DWORD(DIJOFS_POV(n)), DIDFT_POV | DIDFT_MAKEINSTANCE(n), &GUID_POV, "Hat Switch"});
    const DWORD firstButton = isPointer() ? DIMOFS_BUTTON0 : DIJOFS_BUTTON(0);
    for (unsigned n = 0; n < plugIn.buttons; ++n)
        catalogue.push_back(
            {firstButton + n, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(n), &GUID_Button, "Button " + std::to_string(n)});
}

const DeviceObject* Device::objectAt(DWORD offset) const
{
    for (const DeviceObject& object : catalogue) {
        if (object.ofs == offset)
            return &object;
    }
    return nullptr;
}

const DeviceObject* Device::objectById(DWORD type) const
{
    for (const DeviceObject& object : catalogue) {
        if ((object.type & type & 0xFF) != 0 && DIDFT_GETINSTANCE(object.type) == DIDFT_GETINSTANCE(type))
            return &object;
    }
    return nullptr;
}

void Device::loseAcquisition(Connection& connection)
{
    if (!connection.acquired)
        return;
    connection.unacquire();
    connection.lost = true;
    input().host().connectionChanged(*this);
}

void Device::unplug()
{
    plugged = false;
    for (Connection* connection : connections)
        loseAcquisition(*connection);
}

void Device::loseForeground(HWND window)
{
    for (Connection* connection : connections) {
        if ((connection->cooperativeLevel & DISCL_FOREGROUND) != 0 && connection->window != window)
            loseAcquisition(*connection);
    }
}

void Device::plug() { plugged = true; }

bool Device::buttonIndex(DWORD offset, unsigned& index) const
{
    const DWORD firstButton = isPointer() ? DIMOFS_BUTTON0 : DIJOFS_BUTTON(0);
    if (isKeyboard() || offset < firstButton || offset - firstButton >= plugIn.buttons)
        return false;
    index = offset - firstButton;
    return true;
}

void Device::press(DWORD offset)
{
    unsigned index = 0;
    if (isKeyboard() && offset < keysPresent.size() && keysPresent[offset] && keys[offset] == 0) {
        keys[offset] = ButtonDown;
        deliver(offset, ButtonDown);
    } else if (buttonIndex(offset, index) && buttons[index] == 0) {
        buttons[index] = ButtonDown;
        deliver(offset, ButtonDown);
    }
}

void Device::release(DWORD offset)
{
    unsigned index = 0;
    if (isKeyboard() && offset < 256 && keys[offset] != 0) {
        keys[offset] = 0;
        deliver(offset, 0);
    } else if (buttonIndex(offset, index) && buttons[index] != 0) {
        buttons[index] = 0;
        deliver(offset, 0);
    }
}

void Device::setPov(unsigned n, DWORD angle)
{
    if (n >= plugIn.povs || povs[n] == angle)
        return;
    povs[n] = angle;
    deliver(DIJOFS_POV(n), angle);
}

void Device::moveAxis(DWORD offset, double position)
{
    unsigned slot = 0;
    if (!isKeyboard() && !isPointer() && axisSlot(offset, AxisSlots, slot) && hasAxis(slot))
        setAxis(slot, std::max(-1.0, std::min(1.0, position)));
}

void Device::setAxisRaw(DWORD offset, LONG raw)
{
    moveAxis(offset, (std::max<LONG>(0, std::min<LONG>(65535, raw)) - RawCentre) / RawCentre);
}

void Device::setAxis(unsigned slot, double position)
{
    axes[slot] = position;
    for (Connection* connection : connections) {
        const LONG before = connection->scaled[slot];
        connection->scaled[slot] = axisValue(*connection, slot);
        if (connection->scaled[slot] != before && connection->acquired && connection->format == format)
            connection->push(
                {slot * 4, DWORD(connection->scaled[slot]), input().host().now(), input().nextSequence(), 0});
    }
}

void Device::moveMouse(LONG dx, LONG dy, LONG dz)
{
    if (!isPointer())
        return;
    const LONG motion[MouseAxisSlots] = {dx, dy, dz};
    for (Connection* connection : connections) {
        if (!connection->acquired)
            continue;
        for (unsigned slot = 0; slot < MouseAxisSlots; ++slot) {
            if (hasAxis(slot))
                connection->motion[slot] += motion[slot];
        }
    }
    for (unsigned slot = 0; slot < MouseAxisSlots; ++slot) {
        if (hasAxis(slot) && motion[slot] != 0)
            deliver(slot * 4, DWORD(motion[slot]));
    }
}

void Device::queueEvent(DWORD offset, DWORD data) { deliver(offset, data); }

size_t Device::eventsWanted() const
{
    size_t wanted = 0;
    for (const Connection* connection : connections) {
        if (connection->acquired && connection->format == format && connection->bufferSize > 0)
            wanted = std::max(wanted, connection->eventsWanted());
    }
    return wanted;
}

// One event, with one time and sequence number, into every buffer that
// takes it.
void Device::deliver(DWORD offset, DWORD data)
{
    DIDEVICEOBJECTDATA event{offset, data, 0, 0, 0};
    for (Connection* connection : connections) {
        if (!connection->acquired || connection->format != format || connection->bufferSize == 0)
            continue;
        if (event.dwSequence == 0) {
            event.dwTimeStamp = input().host().now();
            event.dwSequence = input().nextSequence();
        }
        connection->push(event);
    }
}

void Device::fail(Call call, HRESULT result, unsigned times)
{
    scripts[static_cast<unsigned>(call)] = FailureScript{times, result};
}

void Device::clearCalls() { std::fill(std::begin(counts), std::end(counts), 0u); }

bool Device::enter(Call call, HRESULT& scripted)
{
    const unsigned index = static_cast<unsigned>(call);
    ++counts[index];
    return scripts[index].fire(scripted);
}

const Connection* Device::connection() const { return connections.empty() ? nullptr : connections.back(); }

bool Device::boundToWindow() const
{
    return std::any_of(connections.begin(), connections.end(),
                       [](const Connection* connection) { return connection->window != nullptr; });
}

bool Device::acquired() const
{
    return std::any_of(connections.begin(), connections.end(),
                       [](const Connection* connection) { return connection->acquired; });
}

void Device::connect(Connection& connection)
{
    rescale(connection);
    connections.push_back(&connection);
}

void Device::rescale(Connection& connection) const
{
    for (unsigned slot = 0; slot < AxisSlots; ++slot)
        connection.scaled[slot] = hasAxis(slot) ? axisValue(connection, slot) : 0;
}

void Device::disconnect(Connection& connection)
{
    connections.erase(std::remove(connections.begin(), connections.end(), &connection), connections.end());
}

bool Device::exclusivelyHeldByOther(const Connection& connection) const
{
    for (const Connection* other : connections) {
        if (other != &connection && other->acquired && other->exclusive())
            return true;
    }
    return false;
}

Effect& Device::addEffect()
{
    created.push_back(std::make_unique<Effect>());
    return *created.back();
}

// Windows' MulDiv: the product over the divisor, rounded to the nearest and
// halves away from zero; -1 for a zero divisor.
int64_t mulDiv(int64_t number, int64_t numerator, int64_t denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = number * numerator;
    const int64_t size = (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    return (product < 0) != (denominator < 0) ? -size : size;
}

// DirectInput's mapping of a physical position, in Wine's integer steps:
// the device reports 0 to 65535 around its centre 32767; inside the dead
// zone the axis reads its centre, beyond the saturation its end, and in
// between the position is stretched linearly over the half range. The
// centre of a range starting at 0 is half its end rounded down (127 for 0
// to 255), of any other range its middle rounded.
LONG Device::axisValue(const Connection& connection, unsigned slot) const
{
    constexpr int64_t LogicalMax = 65535;
    constexpr int64_t LogicalCentre = LogicalMax >> 1;
    const int64_t value = std::llround(axes[slot] * RawCentre + RawCentre) - LogicalCentre;
    const int64_t low = connection.rangeMin[slot];
    const int64_t high = connection.rangeMax[slot];
    const int64_t centre = low == 0 ? high >> 1 : std::llround((low + high) / 2.0);
    // Each half runs from its lower end to its upper: the low half from the
    // saturation to the dead zone, the high half from the dead zone to the
    // saturation.
    const bool lowHalf = value <= 0;
    const int64_t reach = lowHalf ? -LogicalCentre : LogicalMax - LogicalCentre;
    const int64_t dead = mulDiv(reach, connection.deadzone[slot], FullScale);
    const int64_t saturated = mulDiv(reach, connection.saturation[slot], FullScale);
    const int64_t from = lowHalf ? saturated : dead;
    const int64_t to = lowHalf ? dead : saturated;
    const int64_t bottom = lowHalf ? low : centre;
    const int64_t top = lowHalf ? centre : high;
    if (value <= from)
        return static_cast<LONG>(bottom);
    if (value >= to)
        return static_cast<LONG>(top);
    return static_cast<LONG>(bottom + mulDiv(value - from, top - bottom, to - from));
}

void Device::readState(Connection& connection, void* data) const
{
    if (connection.format != format) {
        std::memset(data, 0, connection.format->dwDataSize);
        return;
    }
    if (format == &c_dfDIKeyboard)
        readKeyboard(static_cast<BYTE*>(data));
    else if (format == &c_dfDIMouse)
        readMouse(connection, *static_cast<DIMOUSESTATE*>(data));
    else
        readJoystick(connection, *static_cast<DIJOYSTATE*>(data));
}

void Device::readKeyboard(BYTE* state) const { std::memcpy(state, keys, sizeof(keys)); }

void Device::readMouse(Connection& connection, DIMOUSESTATE& state) const
{
    state.lX = connection.motion[0];
    state.lY = connection.motion[1];
    state.lZ = connection.motion[2];
    std::fill(std::begin(connection.motion), std::end(connection.motion), 0);
    std::memcpy(state.rgbButtons, buttons, sizeof(state.rgbButtons));
}

void Device::readJoystick(const Connection& connection, DIJOYSTATE& state) const
{
    static_assert(offsetof(DIJOYSTATE, rglSlider) == 4 * 6, "the axes lead the joystick state");
    std::memcpy(&state, connection.scaled, sizeof(connection.scaled));
    std::copy(std::begin(povs), std::end(povs), state.rgdwPOV);
    std::memcpy(state.rgbButtons, buttons, sizeof(state.rgbButtons));
}

// --- Input -----------------------------------------------------------------

namespace {

// Made on first use and kept through the process's end, when other threads
// may still read.
Input*& theInput()
{
    static Input* instance = new Input;
    return instance;
}

}  // namespace

Input& input() { return *theInput(); }

void releaseInput()
{
    delete theInput();
    theInput() = nullptr;
}

Device& Input::attach(const DeviceSpec& setup)
{
    attachedDevices.push_back(std::make_shared<Device>(setup));
    return *attachedDevices.back();
}

Device* Input::find(const GUID& instance) const
{
    for (const auto& device : attachedDevices) {
        if (device->description().instance == instance)
            return device.get();
    }
    return nullptr;
}

std::shared_ptr<Device> Input::deviceFor(const GUID& guid) const
{
    for (const auto& device : attachedDevices) {
        const bool systemMatch =
            (guid == GUID_SysKeyboard && device->isKeyboard()) || (guid == GUID_SysMouse && device->isPointer());
        if (device->attached() && (device->description().instance == guid || systemMatch))
            return device;
    }
    return nullptr;
}

void Input::failCreate(HRESULT result, unsigned times) { createScript = FailureScript{times, result}; }

void Input::failEnumeration(DWORD devClass, HRESULT result, unsigned times)
{
    if (devClass < EnumerationClasses)
        enumerationScripts[devClass] = FailureScript{times, result};
}

bool Input::enterCreate(HRESULT& scripted)
{
    ++creates;
    return createScript.fire(scripted);
}

bool Input::enterEnumeration(DWORD devClass, HRESULT& scripted)
{
    ++enumerations;
    if (devClass >= EnumerationClasses)
        return false;
    ++classEnumerations[devClass];
    return enumerationScripts[devClass].fire(scripted);
}

void Input::focusChanged(HWND window)
{
    for (const auto& device : attachedDevices)
        device->loseForeground(window);
}

void Input::reset()
{
    attachedDevices.clear();
    createScript = FailureScript{};
    std::fill(std::begin(enumerationScripts), std::end(enumerationScripts), FailureScript{});
    creates = 0;
    enumerations = 0;
    std::fill(std::begin(classEnumerations), std::end(classEnumerations), 0u);
    sequence = 0;
    live = 0;
}

}  // namespace model
