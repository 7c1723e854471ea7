// The simulated DirectInput's own semantics, where the plugin relies on them.
#include "DirectInputTest.h"
#include "PropertyWrites.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Drives the simulated DirectInput through its public interfaces while moving keys, axes and plugs
// on the model devices behind it, then compares what the interfaces answer. The fixture keeps one
// DirectInput object and one current device; create fills them, acquired carries on through data
// format, cooperative level, buffer size and Acquire, and the small helpers act on the current
// device. A test therefore attaches its model device first, opens it, writes properties while it
// is unacquired, and only then acquires and reads. A test that opens another device through create
// must first release the current one and null the pointer.
class SimDirectInputTest : public DirectInputTest {
protected:
    // Releases the device before the DirectInput object that made it. A test that releases either
    // one itself must set the pointer to null, or it would be released twice here.
    ~SimDirectInputTest() override
    {
        if (device != nullptr)
            device->Release();
        if (directInput != nullptr)
            directInput->Release();
    }

    // The DirectInput object is made on the first call and reused afterwards, so several devices
    // can come from the same one. The device pointer is overwritten without a release. The checks
    // are EXPECT rather than ASSERT because a function that returns a value cannot use
    // GoogleTest's fatal assertions.
    IDirectInputDevice8A* create(const GUID& guid)
    {
        if (directInput == nullptr) {
            EXPECT_EQ(DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                         reinterpret_cast<void**>(&directInput), nullptr),
                      DI_OK);
        }
        EXPECT_EQ(directInput->CreateDevice(guid, &device, nullptr), DI_OK);
        return device;
    }

    // A device object set up and acquired as the plugin does in play.
    IDirectInputDevice8A* acquired(const GUID& guid, const DIDATAFORMAT& format, DWORD level, DWORD bufferSize)
    {
        create(guid);
        EXPECT_EQ(device->SetDataFormat(&format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(window, level), DI_OK);
        // Zero leaves the property unwritten, which gives the tests an unbuffered device. The
        // write has to come before Acquire, since an acquired device answers it with
        // DIERR_ACQUIRED.
        if (bufferSize > 0) {
            EXPECT_EQ(setWord(DIPROP_BUFFERSIZE, bufferSize), DI_OK);
        }
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }

    // The header holds the record size, the header size, the object and how that object is named,
    // in that order. The defaults address the whole device, for which the object must be 0; pass
    // DIPH_BYOFFSET and an offset to address a single object.
    HRESULT setWord(REFGUID property, DWORD value, DWORD how = DIPH_DEVICE, DWORD object = 0)
    {
        DIPROPDWORD word = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), object, how}, value};
        return device->SetProperty(property, &word.diph);
    }

    // Addresses the whole device, so one call sets the range of all its axes.
    HRESULT setRange(LONG low, LONG high)
    {
        DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, low, high};
        return device->SetProperty(DIPROP_RANGE, &range.diph);
    }

    // Asks for up to wanted events and returns how many came, copying them to events if given.
    // DI_BUFFEROVERFLOW is a success code and passes the check unseen, so tests about overflow
    // call GetDeviceData themselves. Without DIGDD_PEEK in flags the events returned are gone from
    // the buffer.
    DWORD readEvents(DWORD wanted, DWORD flags, std::vector<DIDEVICEOBJECTDATA>* events = nullptr)
    {
        std::vector<DIDEVICEOBJECTDATA> buffer(wanted);
        DWORD count = wanted;
        EXPECT_TRUE(SUCCEEDED(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), buffer.data(), &count, flags)));
        buffer.resize(count);
        if (events != nullptr)
            *events = buffer;
        return count;
    }

    IDirectInput8A* directInput = nullptr;
    IDirectInputDevice8A* device = nullptr;
};

TEST_F(SimDirectInputTest, RecordsHaveTheSizesOfThe32BitPlatformWhereTheyHoldNoPointer)
{
    EXPECT_EQ(sizeof(DIDEVICEINSTANCEA), 580u);
    EXPECT_EQ(sizeof(DIDEVCAPS), 44u);
    // The property header takes 16 bytes, so one DWORD makes 20 and the two LONGs of a range make
    // 24.
    EXPECT_EQ(sizeof(DIPROPDWORD), 20u);
    EXPECT_EQ(sizeof(DIPROPRANGE), 24u);
    EXPECT_EQ(sizeof(DIDEVICEOBJECTDATA), 20u);
    EXPECT_EQ(sizeof(DIDEVICEOBJECTINSTANCEA), 316u);
    // Eight axes of 4 bytes, four hats of 4 and 32 buttons of 1 give 32 + 16 + 32 = 80 bytes. The
    // same objects counted singly, 8 + 4 + 32, are the 44 entries expected of c_dfDIJoystick
    // below.
    EXPECT_EQ(sizeof(DIJOYSTATE), 80u);
    EXPECT_EQ(sizeof(DIMOUSESTATE), 16u);
    EXPECT_EQ(c_dfDIKeyboard.dwDataSize, 256u);
    EXPECT_EQ(c_dfDIJoystick.dwNumObjs, 44u);
}

TEST_F(SimDirectInputTest, SystemDevicesLookLikeWines)
{
    machine().input.attachSystemKeyboard();
    machine().input.attachSystemMouse();
    create(GUID_SysKeyboard);
    struct Seen {
        GUID guid;
        DWORD type;
    };
    std::vector<Seen> seen;
    // The lambda captures nothing, so that it converts to the plain callback pointer EnumDevices
    // takes; the vector reaches it through ref. The record's fields are copied out because the
    // pointer is only good during the callback.
    auto collect = [](LPCDIDEVICEINSTANCEA record, LPVOID ref) -> BOOL {
        static_cast<std::vector<Seen>*>(ref)->push_back({record->guidInstance, record->dwDevType});
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(directInput->EnumDevices(DI8DEVCLASS_ALL, collect, &seen, DIEDFL_ATTACHEDONLY), DI_OK);
    ASSERT_EQ(seen.size(), 2u);
    // Written out in full instead of using GUID_SysKeyboard and GUID_SysMouse, so that a wrong
    // value in those constants would show up here.
    const GUID keyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    const GUID mouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    EXPECT_EQ(seen[0].guid, keyboard);
    // The low byte is the device type and the next byte its subtype: 0x413 is DI8DEVTYPE_KEYBOARD
    // (0x13) with subtype 4, and 0x212 below is DI8DEVTYPE_MOUSE (0x12) with subtype 2.
    EXPECT_EQ(seen[0].type, 0x413u);
    EXPECT_EQ(seen[1].guid, mouse);
    EXPECT_EQ(seen[1].type, 0x212u);
}

// As Wine reports its keyboard and mouse, and Windows a USB game controller;
// a controller whose driver must be polled says so, and once a data format
// is set, that the format needs it, and has no new state until polled.
TEST_F(SimDirectInputTest, CapabilitiesSayWhetherADeviceMustBePolled)
{
    machine().input.attachSystemKeyboard();
    machine().input.attachSystemMouse();
    attachPad(1);
    model::DeviceSpec setup = model::DeviceSpec::gameController(DI8DEVTYPE_JOYSTICK, model::testGuid(2), "Gameport");
    setup.polled = true;
    model::Device& stick = machine().input.attach(setup);
    // Holds references, so the GUIDs of the pad and the gameport stick are kept in locals that
    // outlive the loop.
    struct Case {
        const GUID& guid;
        const DIDATAFORMAT& format;
        DWORD flags;
        DWORD flagsWithFormat;
    };
    constexpr DWORD Plain = DIDC_ATTACHED | DIDC_EMULATED;
    constexpr DWORD Polled = Plain | DIDC_POLLEDDEVICE;
    const GUID pad = model::testGuid(1);
    const GUID gameport = model::testGuid(2);
    for (const Case& c : {Case{GUID_SysKeyboard, c_dfDIKeyboard, Plain, Plain},
                          Case{GUID_SysMouse, c_dfDIMouse, Plain, Plain}, Case{pad, c_dfDIJoystick, Plain, Plain},
                          Case{gameport, c_dfDIJoystick, Polled, Polled | DIDC_POLLEDDATAFORMAT}}) {
        create(c.guid);
        DIDEVCAPS caps = {};
        // DirectInput tells the version of the record by its size, so this must be set before the
        // call.
        caps.dwSize = sizeof caps;
        ASSERT_EQ(device->GetCapabilities(&caps), DI_OK);
        EXPECT_EQ(caps.dwFlags, c.flags);
        ASSERT_EQ(device->SetDataFormat(&c.format), DI_OK);
        // Asked again because DIDC_POLLEDDATAFORMAT depends on the format just set: only the
        // gameport case gains a flag between the two reads.
        ASSERT_EQ(device->GetCapabilities(&caps), DI_OK);
        EXPECT_EQ(caps.dwFlags, c.flagsWithFormat);
        device->Release();
        device = nullptr;
    }

    acquired(gameport, c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_BACKGROUND, 0);
    stick.press(DIJOFS_BUTTON(0));
    DIJOYSTATE state = {};
    // The read succeeds but still shows the button up, although the model already holds it down.
    // Only the Poll that follows brings the press into the state, as 0x80.
    ASSERT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.rgbButtons[0], 0);
    ASSERT_EQ(device->Poll(), DI_OK);
    ASSERT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.rgbButtons[0], 0x80);
}

TEST_F(SimDirectInputTest, EnumerationFiltersByClassAttachmentAndForceFeedback)
{
    attachKeyboard(1);
    attachPad(2, true);
    model::Device& unplugged = attachPad(3);
    unplugged.unplug();
    machine().input.attach(model::DeviceSpec::gameController(DI8DEVTYPE_DRIVING, model::testGuid(4), "Wheel"));
    model::DeviceSpec pointer = model::DeviceSpec::mouse(model::testGuid(5), "Pen");
    pointer.devType = DI8DEVTYPE_SCREENPOINTER;
    machine().input.attach(pointer);
    // Only the DirectInput object is needed for enumerating; the keyboard is opened because create
    // makes both.
    create(model::testGuid(1));

    auto count = [&](DWORD filter, DWORD flags) {
        unsigned n = 0;
        auto callback = [](LPCDIDEVICEINSTANCEA, LPVOID ref) -> BOOL {
            ++*static_cast<unsigned*>(ref);
            return DIENUM_CONTINUE;
        };
        EXPECT_EQ(directInput->EnumDevices(filter, callback, &n, flags), DI_OK);
        return n;
    };
    // Pad 2 and the wheel are attached game controllers, which makes 2. Without
    // DIEDFL_ATTACHEDONLY the unplugged pad 3 counts too, making 3. Pad 2 alone has force
    // feedback. The screen pointer is found by the pointer class, and the last filter is a device
    // type, not a class, which picks out the wheel.
    EXPECT_EQ(count(DI8DEVCLASS_GAMECTRL, DIEDFL_ATTACHEDONLY), 2u);
    EXPECT_EQ(count(DI8DEVCLASS_GAMECTRL, 0), 3u);
    EXPECT_EQ(count(DI8DEVCLASS_ALL, DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK), 1u);
    EXPECT_EQ(count(DI8DEVCLASS_POINTER, DIEDFL_ATTACHEDONLY), 1u);
    EXPECT_EQ(count(DI8DEVCLASS_KEYBOARD, DIEDFL_ATTACHEDONLY), 1u);
    EXPECT_EQ(count(DI8DEVTYPE_DRIVING, DIEDFL_ATTACHEDONLY), 1u);
}

TEST_F(SimDirectInputTest, PeekLeavesEventsConsumeRemovesThemFlushDiscardsAll)
{
    model::Device& keyboard = attachKeyboard(1);
    acquired(model::testGuid(1), c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, 32);
    keyboard.press(DIK_A);
    keyboard.release(DIK_A);
    keyboard.press(DIK_S);

    std::vector<DIDEVICEOBJECTDATA> events;
    // Three events wait: A down, A up, S down. The peek shows the first two and removes none, so
    // the single read after it gets A down again and leaves two.
    EXPECT_EQ(readEvents(2, DIGDD_PEEK, &events), 2u);
    EXPECT_EQ(events[0].dwOfs, DWORD(DIK_A));
    EXPECT_EQ(events[0].dwData, 0x80u);
    EXPECT_EQ(events[1].dwData, 0u);
    EXPECT_EQ(readEvents(1, 0, &events), 1u);
    EXPECT_EQ(events[0].dwOfs, DWORD(DIK_A));
    EXPECT_EQ(readEvents(32, DIGDD_PEEK), 2u);

    // A null array with a count of INFINITE and no peek flag empties the buffer, and the count
    // comes back as the number of events dropped, here A up and S down.
    DWORD all = INFINITE;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &all, 0), DI_OK);
    EXPECT_EQ(all, 2u);
    EXPECT_EQ(readEvents(32, 0), 0u);
}

TEST_F(SimDirectInputTest, BufferHoldsOneEventLessThanItsSizeAndReportsOverflow)
{
    model::Device& keyboard = attachKeyboard(1);
    acquired(model::testGuid(1), c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, 4);
    for (int i = 0; i < 3; ++i) {
        keyboard.press(DIK_A);
        keyboard.release(DIK_A);
    }
    DIDEVICEOBJECTDATA events[8];
    DWORD count = 8;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0), DI_BUFFEROVERFLOW);
    // Six events were sent to a buffer of size 4, which keeps 3. The last one kept is the second
    // press of A, hence 0x80 in events[2].
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(events[2].dwData, 0x80u);
}

// As Wine's keyboard does it (DInputOnWineTest): the newest events are lost,
// and a peek reports the overflow without clearing it.
TEST_F(SimDirectInputTest, FullBufferKeepsTheOldestEventsAndReportsTheOverflowOnce)
{
    model::Device& keyboard = attachKeyboard(1);
    acquired(model::testGuid(1), c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, 4);
    for (DWORD key : {DIK_A, DIK_S, DIK_D}) {
        keyboard.press(key);
        keyboard.release(key);
    }
    DIDEVICEOBJECTDATA events[8];
    DWORD count = 8;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, DIGDD_PEEK), DI_BUFFEROVERFLOW);
    // The count is the array's capacity going in and the number of events coming out, so it must
    // be set again before each call.
    count = 8;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0), DI_BUFFEROVERFLOW);
    ASSERT_EQ(count, 3u);
    // The six events are down and up for A, S and D in turn. The three kept are A down, A up and S
    // down, so even indexes are presses and odd ones releases.
    const DWORD kept[] = {DIK_A, DIK_A, DIK_S};
    for (DWORD i = 0; i < count; ++i) {
        EXPECT_EQ(events[i].dwOfs, kept[i]) << i;
        EXPECT_EQ(events[i].dwData, i % 2 == 0 ? 0x80u : 0u) << i;
    }
    count = 8;
    // The read before this one removed the events and cleared the overflow, so an empty buffer now
    // answers plain DI_OK.
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0), DI_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(SimDirectInputTest, DataWithoutABufferIsRefused)
{
    attachKeyboard(1);
    acquired(model::testGuid(1), c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, 0);
    DWORD count = 1;
    DIDEVICEOBJECTDATA event;
    EXPECT_EQ(device->GetDeviceData(sizeof(event), &event, &count, 0), DIERR_NOTBUFFERED);
}

// One axis setting and the value it must report. The position runs from -1.0 to 1.0 around the
// centre, while dead zone and saturation are in ten-thousandths of the way from centre to end: 500
// is 0.05 and 9500 is 0.95.
struct AxisCase {
    LONG low;
    LONG high;
    DWORD deadzone;
    DWORD saturation;
    double position;
    LONG expected;
};

class AxisScalingTest : public SimDirectInputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisScalingTest, AxisReportsThroughRangeDeadZoneAndSaturation)
{
    const AxisCase& c = GetParam();
    model::Device& pad = attachPad(1);
    create(model::testGuid(1));
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    // Range, dead zone and saturation are all written before Acquire, because an acquired game
    // controller refuses them.
    ASSERT_EQ(setRange(c.low, c.high), DI_OK);
    ASSERT_EQ(setWord(DIPROP_DEADZONE, c.deadzone), DI_OK);
    ASSERT_EQ(setWord(DIPROP_SATURATION, c.saturation), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);
    pad.moveAxis(DIJOFS_RZ, c.position);
    DIJOYSTATE state;
    ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lRz, c.expected);
}

// Take 0 to 255 with dead zone 500 and saturation 9500. Position 0.04 lies inside 0.05 and stays
// at the centre, 127; 0.96 is past 0.95 and gives the end, 255. Position 0.5 is (0.5 - 0.05) /
// (0.95 - 0.05) = 0.5 of the way out: half of the 128 steps above 127 gives 191, and on the other
// side half of the 127 steps below gives 63.5, expected as 64.
INSTANTIATE_TEST_SUITE_P(Axes, AxisScalingTest,
                         ::testing::Values(AxisCase{0, 255, 0, 10000, 0.0, 127}, AxisCase{0, 255, 0, 10000, 1.0, 255},
                                           AxisCase{0, 255, 0, 10000, -1.0, 0}, AxisCase{0, 255, 500, 9500, 0.04, 127},
                                           AxisCase{0, 255, 500, 9500, 0.96, 255},
                                           AxisCase{0, 255, 500, 9500, 0.5, 191}, AxisCase{0, 255, 500, 9500, -0.5, 64},
                                           AxisCase{0, 255, 2000, 8000, -0.9, 0},
                                           AxisCase{-1000, 1000, 0, 10000, 0.25, 250},
                                           AxisCase{0, 65535, 0, 10000, -1.0, 0}));

TEST_F(SimDirectInputTest, RawPositionsSpanTheWholeRange)
{
    model::Device& pad = attachPad(1);
    create(model::testGuid(1));
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    ASSERT_EQ(setRange(0, 255), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);
    DIJOYSTATE state;
    // Both ends of the raw scale must land exactly on the ends of the range; scaling that rounded
    // short would give 254 at the top.
    for (LONG raw : {0, 65535}) {
        pad.setAxisRaw(DIJOFS_X, raw);
        ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
        EXPECT_EQ(state.lX, raw == 0 ? 0 : 255);
    }
}

TEST_F(SimDirectInputTest, PropertiesRefuseValuesDirectInputRefuses)
{
    attachPad(1);
    create(model::testGuid(1));
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    // 10000 is the highest value allowed, so 10001 is refused while the 10000 on the next line is
    // taken. A range needs its low end below its high end, so 10 to 10 is refused as well.
    EXPECT_EQ(setWord(DIPROP_DEADZONE, 10001), DIERR_INVALIDPARAM);
    EXPECT_EQ(setWord(DIPROP_SATURATION, 10000), DI_OK);
    EXPECT_EQ(setRange(10, 10), DIERR_INVALIDPARAM);
    EXPECT_EQ(setWord(DIPROP_AUTOCENTER, DIPROPAUTOCENTER_OFF), DIERR_UNSUPPORTED);
    // The offset names a button, and a dead zone belongs to an axis, so no fitting object is found
    // there.
    EXPECT_EQ(setWord(DIPROP_DEADZONE, 100, DIPH_BYOFFSET, DIJOFS_BUTTON(0)), DIERR_OBJECTNOTFOUND);
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(setRange(0, 255), DIERR_ACQUIRED);
    EXPECT_EQ(setWord(DIPROP_BUFFERSIZE, 16), DIERR_ACQUIRED);
}

TEST_F(SimDirectInputTest, PropertyNamesAreGuidObjectsOfTheirOwn)
{
    const GUID* const names[] = {&DIPROP_BUFFERSIZE, &DIPROP_AXISMODE, &DIPROP_RANGE,     &DIPROP_DEADZONE,
                                 &DIPROP_SATURATION, &DIPROP_FFGAIN,   &DIPROP_AUTOCENTER};
    for (const GUID* name : names) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(name) % alignof(GUID), 0u);
        // Two names must be equal in value exactly when they are the same object, so that a
        // property is identified correctly whether code compares addresses or contents.
        for (const GUID* other : names)
            EXPECT_EQ(*name == *other, name == other);
    }
}

// The same tables as DInputOnWineTest checks on Wine's devices.
TEST_F(SimDirectInputTest, KeyboardAndMouseAnswerPropertyWritesAsWinesDo)
{
    machine().input.attachSystemKeyboard();
    machine().input.attachSystemMouse();
    // The array reference carries the length of keyboardWrites in its type, so mouseWrites must
    // have the same number of rows or this does not compile. A row added to one table needs its
    // partner in the other.
    const struct {
        const PropertyDevice& kind;
        const PropertyWrite (&writes)[std::size(keyboardWrites)];
    } tables[] = {{propertyKeyboard, keyboardWrites}, {propertyMouse, mouseWrites}};
    for (const auto& table : tables) {
        create(table.kind.guid);
        ASSERT_EQ(device->SetDataFormat(&table.kind.format), DI_OK);
        ASSERT_EQ(device->SetCooperativeLevel(window, table.kind.cooperativeLevel), DI_OK);
        // The same writes run twice, first unacquired and then acquired, with the flag choosing
        // which expected result of each row applies. The order matters because the first pass
        // needs the device not yet acquired.
        checkPropertyWrites(device, table.writes, false, table.kind.name);
        ASSERT_EQ(device->Acquire(), DI_OK);
        checkPropertyWrites(device, table.writes, true, table.kind.name);
        device->Release();
        device = nullptr;
    }
}

// Microsoft: "With one exception-the gain property of a force-feedback
// device-properties can be changed only when the device is in an unacquired
// state", and not all devices support auto-centring.
TEST_F(SimDirectInputTest, GameControllerTakesOnlyTheGainWhileAcquired)
{
    // The last two columns are the answers while unacquired and while acquired. Only the gain has
    // DI_OK in both.
    const PropertyWrite writes[] = {
        {"DIPROP_BUFFERSIZE", DIPROP_BUFFERSIZE, false, 16, DI_OK, DIERR_ACQUIRED},
        {"DIPROP_AXISMODE", DIPROP_AXISMODE, false, DIPROPAXISMODE_ABS, DI_OK, DIERR_ACQUIRED},
        {"DIPROP_RANGE", DIPROP_RANGE, true, 0, DI_OK, DIERR_ACQUIRED},
        {"DIPROP_DEADZONE", DIPROP_DEADZONE, false, 500, DI_OK, DIERR_ACQUIRED},
        {"DIPROP_SATURATION", DIPROP_SATURATION, false, 9500, DI_OK, DIERR_ACQUIRED},
        {"DIPROP_AUTOCENTER", DIPROP_AUTOCENTER, false, DIPROPAUTOCENTER_OFF, DI_OK, DIERR_ACQUIRED},
        {"DIPROP_FFGAIN", DIPROP_FFGAIN, false, 5000, DI_OK, DI_OK},
    };
    model::DeviceSpec wheel = model::DeviceSpec::gameController(DI8DEVTYPE_DRIVING, model::testGuid(1), "Wheel");
    wheel.forceFeedback = true;
    wheel.autoCenter = model::AutoCenter::On;
    machine().input.attach(wheel);
    acquired(model::testGuid(1), c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_BACKGROUND, 0);
    // The helper leaves the device acquired, with format and level set; the first pass needs that
    // setup but not the acquisition.
    ASSERT_EQ(device->Unacquire(), DI_OK);
    checkPropertyWrites(device, writes, false, "wheel");
    ASSERT_EQ(device->Acquire(), DI_OK);
    checkPropertyWrites(device, writes, true, "wheel");
    // The value starts at 0, so the 5000 expected below can only come from the device.
    DIPROPDWORD gain = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
    ASSERT_EQ(device->GetProperty(DIPROP_FFGAIN, &gain.diph), DI_OK);
    EXPECT_EQ(gain.dwData, 5000u);
}

TEST_F(SimDirectInputTest, AutoCentreNeedsForceFeedback)
{
    model::DeviceSpec stick = model::DeviceSpec::gameController(DI8DEVTYPE_JOYSTICK, model::testGuid(1), "Stick");
    // Auto-centring is switched on but forceFeedback is left unset, which is what separates this
    // stick from the wheel above: both reading and writing the property are then unsupported.
    stick.autoCenter = model::AutoCenter::On;
    machine().input.attach(stick);
    create(model::testGuid(1));
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    DIPROPDWORD word = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
    EXPECT_EQ(device->GetProperty(DIPROP_AUTOCENTER, &word.diph), DIERR_UNSUPPORTED);
    EXPECT_EQ(setWord(DIPROP_AUTOCENTER, DIPROPAUTOCENTER_OFF), DIERR_UNSUPPORTED);
}

TEST_F(SimDirectInputTest, AxisRangeIsSetPerObjectById)
{
    model::Device& pad = attachPad(1);
    create(model::testGuid(1));
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    // Carries the device and the counter through the callback's ref pointer, since a capturing
    // lambda could not serve as the callback.
    struct Context {
        IDirectInputDevice8A* device;
        unsigned axes;
    } context{device, 0};
    auto setEach = [](LPCDIDEVICEOBJECTINSTANCEA object, LPVOID ref) -> BOOL {
        auto* c = static_cast<Context*>(ref);
        // With DIPH_BYID the object's dwType, which holds its type and instance, is the
        // identifier, so each call sets the range of one axis only.
        DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID}, 0, 255};
        // Counted before the write, so a refusal on the last axis would still give 8. The loop
        // over rangeMax below is what proves that each write took effect.
        ++c->axes;
        return SUCCEEDED(c->device->SetProperty(DIPROP_RANGE, &range.diph)) ? DIENUM_CONTINUE : DIENUM_STOP;
    };
    ASSERT_EQ(device->EnumObjects(setEach, &context, DIDFT_AXIS), DI_OK);
    EXPECT_EQ(context.axes, 8u);
    const model::Connection* connection = pad.connection();
    ASSERT_NE(connection, nullptr);
    for (unsigned slot = 0; slot < model::AxisSlots; ++slot)
        EXPECT_EQ(connection->rangeMax[slot], 255);
}

TEST_F(SimDirectInputTest, ObjectsAreNamedLikeARealDevicesByOffset)
{
    attachPad(1);
    create(model::testGuid(1));
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    auto name = [&](DWORD offset) {
        DIDEVICEOBJECTINSTANCEA object = {};
        object.dwSize = sizeof(object);
        return SUCCEEDED(device->GetObjectInfo(&object, offset, DIPH_BYOFFSET)) ? std::string(object.tszName)
                                                                                : std::string("?");
    };
    EXPECT_EQ(name(DIJOFS_X), "X Axis");
    EXPECT_EQ(name(DIJOFS_RZ), "Z Rotation");
    EXPECT_EQ(name(DIJOFS_POV(0)), "Hat Switch");
    EXPECT_EQ(name(DIJOFS_BUTTON(7)), "Button 7");
    // 0x50 is 80, the size of DIJOYSTATE and so the first offset past its end; no object is there
    // and the lookup fails.
    EXPECT_EQ(name(0x50), "?");
}

// DirectInput documents a code for keys beyond those of a 104-key keyboard
// (the key beside the left Shift of ISO keyboards, F13, the Japanese keys,
// the media keys): a keyboard reports them like any other.
TEST_F(SimDirectInputTest, KeyboardReportsEveryKeyDirectInputHasACodeFor)
{
    model::Device& keyboard = attachKeyboard(1);
    acquired(model::testGuid(1), c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, 32);
    const DWORD keys[] = {DIK_OEM_102, DIK_F13, DIK_KANA,  DIK_CONVERT,    DIK_NOCONVERT,
                          DIK_YEN,     DIK_NUMPADEQUALS, DIK_MUTE, DIK_MEDIASELECT};
    for (DWORD key : keys) {
        SCOPED_TRACE(key);
        DIDEVICEOBJECTINSTANCEA object = {};
        object.dwSize = sizeof(object);
        ASSERT_EQ(device->GetObjectInfo(&object, key, DIPH_BYOFFSET), DI_OK);
        EXPECT_NE(std::string(object.tszName), "");
        keyboard.press(key);
        BYTE state[256] = {};
        ASSERT_EQ(device->GetDeviceState(sizeof state, state), DI_OK);
        EXPECT_EQ(state[key], 0x80);
        keyboard.release(key);
        std::vector<DIDEVICEOBJECTDATA> events;
        // Reading without the peek flag empties the buffer for the next key, so each round finds
        // exactly its own press and release.
        ASSERT_EQ(readEvents(32, 0, &events), 2u);
        EXPECT_EQ(events[0].dwOfs, key);
        EXPECT_EQ(events[0].dwData, 0x80u);
        EXPECT_EQ(events[1].dwData, 0u);
    }
}

TEST_F(SimDirectInputTest, ForegroundDeviceLosesAcquisitionWithTheFocus)
{
    attachKeyboard(1);
    acquired(model::testGuid(1), c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, 0);
    BYTE keys[256];
    machine().desktop.setForeground(machine().desktop.createWindow("other"));
    // The loss is reported once as DIERR_INPUTLOST; after that the device is simply not acquired
    // and says DIERR_NOTACQUIRED.
    EXPECT_EQ(device->GetDeviceState(sizeof(keys), keys), DIERR_INPUTLOST);
    EXPECT_EQ(device->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
    // A foreground device cannot be acquired while another window has the focus. Getting the focus
    // back does not reacquire it either: Acquire must be called again, as below.
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    machine().desktop.setForeground(window);
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->GetDeviceState(sizeof(keys), keys), DI_OK);
}

TEST_F(SimDirectInputTest, UnpluggedDeviceCannotBeAcquiredUntilPluggedBack)
{
    model::Device& pad = attachPad(1);
    acquired(model::testGuid(1), c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_BACKGROUND, 0);
    pad.unplug();
    // The device is held in the background, so focus plays no part here and the loss comes from
    // the unplugging alone. Plugging it back allows Acquire to succeed, but the call still has to
    // be made.
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
    pad.plug();
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Poll(), DI_OK);
}

TEST_F(SimDirectInputTest, CooperativeLevelNeedsARealWindowAndOneModeOfEachKind)
{
    attachMouse(1);
    create(model::testGuid(1));
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), E_HANDLE);
    EXPECT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    // The flags are a valid pair, one mode of each kind, yet a mouse cannot be held exclusively in
    // the background. The answer is therefore E_NOTIMPL and not DIERR_INVALIDPARAM.
    EXPECT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_BACKGROUND), E_NOTIMPL);
    EXPECT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY), DI_OK);
}

TEST_F(SimDirectInputTest, MouseStateIsTheMotionSinceTheLastRead)
{
    model::Device& mouse = attachMouse(1);
    acquired(model::testGuid(1), c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND, 32);
    mouse.moveMouse(3, -4);
    mouse.moveMouse(2, 0, 120);
    mouse.press(DIMOFS_BUTTON1);
    DIMOUSESTATE state;
    ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
    // The two moves add up: 3 + 2 = 5 across, -4 + 0 = -4 down, and 120 on the wheel. Reading
    // resets the sums, so the second read finds 0.
    EXPECT_EQ(state.lX, 5);
    EXPECT_EQ(state.lY, -4);
    EXPECT_EQ(state.lZ, 120);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    // Reading the state leaves the buffer alone. The first move gave two events, x and y; the
    // second gave two, x and wheel, as its y of 0 makes none; the button gave the fifth.
    EXPECT_EQ(readEvents(32, 0), 5u);
}

TEST_F(SimDirectInputTest, EffectPlaysForItsDurationOnTheClock)
{
    model::Device& pad = attachPad(1, true);
    acquired(model::testGuid(1), c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_BACKGROUND, 0);
    DWORD axes[1] = {DIJOFS_X};
    LONG direction[1] = {0};
    DICONSTANTFORCE force = {10000};
    DIEFFECT description = {};
    description.dwSize = sizeof(DIEFFECT);
    description.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    description.dwDuration = 1000000;
    description.dwGain = 5000;
    description.cAxes = 1;
    description.rgdwAxes = axes;
    description.rglDirection = direction;
    description.cbTypeSpecificParams = sizeof(force);
    description.lpvTypeSpecificParams = &force;
    IDirectInputEffect* effect = nullptr;
    ASSERT_EQ(device->CreateEffect(GUID_ConstantForce, &description, &effect, nullptr), DI_OK);
    // Changed after the effect was made: the effect must have copied the record, so the model
    // still shows 10000.
    force.lMagnitude = 1;
    ASSERT_EQ(pad.effects().size(), 1u);
    const model::Effect& model = *pad.effects()[0];
    ASSERT_NE(model.constantForce(), nullptr);
    EXPECT_EQ(model.constantForce()->lMagnitude, 10000);

    DWORD status = 1;
    // The duration is 1000000 microseconds, one second, and two iterations make 2000 ms. At 1999
    // ms the effect is still playing and one millisecond later it has ended by itself, with no
    // call to Stop.
    EXPECT_EQ(effect->Start(2, 0), DI_OK);
    wait(1999);
    EXPECT_EQ(effect->GetEffectStatus(&status), DI_OK);
    EXPECT_EQ(status, DIEGES_PLAYING);
    wait(1);
    EXPECT_EQ(effect->GetEffectStatus(&status), DI_OK);
    EXPECT_EQ(status, 0u);
    effect->Release();
    // The model's record of the effect outlives the interface released just above, so it can still
    // be read here.
    EXPECT_TRUE(model.released);
    EXPECT_EQ(pad.calls(model::Call::EffectStart), 1u);
}

// Microsoft: lpvTypeSpecificParams points to a single DICONSTANTFORCE,
// DIRAMPFORCE or DIPERIODIC, by the kind of effect.
TEST_F(SimDirectInputTest, TypeSpecificParametersMustBeTheRecordOfTheEffectKind)
{
    attachPad(1, true);
    acquired(model::testGuid(1), c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_BACKGROUND, 0);
    DWORD axes[1] = {DIJOFS_X};
    LONG direction[1] = {0};
    DIPERIODIC periodic = {10000, 0, 0, 16666};
    DIEFFECT description = {};
    description.dwSize = sizeof(DIEFFECT);
    description.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    description.dwDuration = 1000000;
    description.cAxes = 1;
    description.rgdwAxes = axes;
    description.rglDirection = direction;
    // One DIPERIODIC serves all the cases. At 16 bytes it is the largest of the three records, so
    // the smaller kinds read within it, and the size passed is what decides the result.
    description.lpvTypeSpecificParams = &periodic;
    const struct {
        const GUID& kind;
        DWORD size;
        HRESULT expected;
    } cases[] = {
        {GUID_ConstantForce, sizeof(DICONSTANTFORCE), DI_OK},
        {GUID_ConstantForce, sizeof(DIPERIODIC), DIERR_INVALIDPARAM},
        {GUID_RampForce, sizeof(DIRAMPFORCE), DI_OK},
        {GUID_RampForce, sizeof(DICONSTANTFORCE), DIERR_INVALIDPARAM},
        {GUID_Sine, sizeof(DIPERIODIC), DI_OK},
        {GUID_Sine, sizeof(DICONSTANTFORCE), DIERR_INVALIDPARAM},
        {GUID_SawtoothDown, 0, DIERR_INVALIDPARAM},
    };
    for (const auto& c : cases) {
        description.cbTypeSpecificParams = c.size;
        IDirectInputEffect* effect = nullptr;
        EXPECT_EQ(hresultText(device->CreateEffect(c.kind, &description, &effect, nullptr)), hresultText(c.expected))
            << c.kind.Data1 << " with " << c.size << " bytes";
        EXPECT_EQ(effect != nullptr, SUCCEEDED(c.expected));
        if (effect == nullptr)
            continue;
        // One byte more than the largest record fits no kind. It is refused only when
        // DIEP_TYPESPECIFICPARAMS asks for that part; with DIEP_GAIN alone the wrong size is not
        // looked at.
        description.cbTypeSpecificParams = sizeof(DIPERIODIC) + 1;
        EXPECT_EQ(effect->SetParameters(&description, DIEP_TYPESPECIFICPARAMS), DIERR_INVALIDPARAM);
        EXPECT_EQ(effect->SetParameters(&description, DIEP_GAIN), DI_OK);
        effect->Release();
    }
}

TEST_F(SimDirectInputTest, EffectsNeedAForceFeedbackDeviceHeldExclusively)
{
    attachPad(1, true);
    acquired(model::testGuid(1), c_dfDIJoystick, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, 0);
    IDirectInputEffect* effect = nullptr;
    // Creating an effect without parameters works on a device held non-exclusively; it is starting
    // it that needs exclusive access.
    ASSERT_EQ(device->CreateEffect(GUID_Sine, nullptr, &effect, nullptr), DI_OK);
    EXPECT_EQ(effect->Start(1, 0), DIERR_NOTEXCLUSIVEACQUIRED);
    effect->Release();

    attachPad(2);
    // Opened directly and not through create, which would overwrite the fixture's pointer to the
    // first pad while that is still open.
    IDirectInputDevice8A* plain = nullptr;
    ASSERT_EQ(directInput->CreateDevice(model::testGuid(2), &plain, nullptr), DI_OK);
    EXPECT_EQ(plain->CreateEffect(GUID_Sine, nullptr, &effect, nullptr), DIERR_UNSUPPORTED);
    plain->Release();
}

TEST_F(SimDirectInputTest, ScriptedFailuresAnswerTheChosenResultForTheChosenCount)
{
    model::Device& pad = attachPad(1);
    acquired(model::testGuid(1), c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_BACKGROUND, 0);
    pad.fail(model::Call::Poll, DIERR_INPUTLOST, 2);
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(device->Poll(), DI_OK);
    // Polls that were made to fail count as calls too: two failures and one success make 3.
    EXPECT_EQ(pad.calls(model::Call::Poll), 3u);

    machine().input.failCreate(E_OUTOFMEMORY);
    IDirectInput8A* second = nullptr;
    // Called directly because create would reuse the DirectInput object it already has and never
    // reach the scripted failure. The pointer must stay null when creation fails.
    EXPECT_EQ(DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, reinterpret_cast<void**>(&second),
                                 nullptr),
              E_OUTOFMEMORY);
    EXPECT_EQ(second, nullptr);
}

TEST_F(SimDirectInputTest, EveryObjectIsAccountedForUntilReleased)
{
    attachPad(1);
    create(model::testGuid(1));
    // The two objects are the DirectInput object and the device. Both pointers are nulled after
    // their release below so that the destructor leaves them alone.
    EXPECT_EQ(machine().input.liveObjects(), 2);
    device->Release();
    device = nullptr;
    directInput->Release();
    directInput = nullptr;
    EXPECT_EQ(machine().input.liveObjects(), 0);
}

}  // namespace
