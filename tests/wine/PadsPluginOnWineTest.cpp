// The plugin DLL on the game controllers of the Wine session with virtual
// pads, as an emulator runs it: settings in the registry bind the Xbox pad
// (by its XInput slot's GUID) and the pad that is not Xbox-class (by its
// DirectInput instance GUID), PADinit and PADopen start the plugin, and the
// host's records show what the pads' user holds. The game's own bytes
// (PADstartPoll, PADpoll) drive the Dualshock's motors into the Xbox pad's
// rumble, also through a multitap with the Xbox pad in slot B. The settings dialog captures the Xbox pad's button, each trigger
// and a stick, and what OK saves plays; its "Test" rumbles the pad.
//
//   PadsPluginOnWineTest PLUGIN.DLL [gtest options]
#include "CheckMain.h"
#include "ConfigDialog.h"
#include "DialogUser.h"
#include "JoystickChecks.h"
#include "PluginHost.h"
#include "VirtualPads.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace wine;

// The XInput pad of the first slot, as stored settings name it.
constexpr GUID XInputPad1 = {0x9CA60DEA, 0x7CB0, 0x4D61, {0x8A, 0xDF, 0xFA, 0xED, 0x57, 0xBE, 0x19, 0x00}};

constexpr uint16_t UpBit = 1u << 4;
constexpr uint16_t L2Bit = 1u << 8;
constexpr uint16_t R2Bit = 1u << 9;
constexpr uint16_t CrossBit = 1u << 14;

BOOL CALLBACK collectGameController(LPCDIDEVICEINSTANCEA instance, LPVOID found)
{
    (*static_cast<std::map<std::string, GUID>*>(found))[instance->tszInstanceName] = instance->guidInstance;
    return DIENUM_CONTINUE;
}

// The game controllers DirectInput lists, by name.
std::map<std::string, GUID> gameControllers()
{
    std::map<std::string, GUID> found;
    LPDIRECTINPUT8A directInput = nullptr;
    if (SUCCEEDED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<LPVOID*>(&directInput), nullptr))) {
        directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, collectGameController, &found, DIEDFL_ATTACHEDONLY);
        directInput->Release();
    }
    return found;
}

// The instance GUID DirectInput gives the pad that is not Xbox-class.
GUID testPadGuid()
{
    const std::map<std::string, GUID> found = gameControllers();
    const auto pad = found.find("Ostrakin Test Pad");
    return pad != found.end() ? pad->second : GUID{};
}

// Whether DirectInput lists the Xbox pad's own view of it, as Wine does
// while the pad is plugged in.
bool xboxViewListed() { return gameControllers().count("Controller (XBOX 360 For Windows)") != 0; }

std::string normal(int id)
{
    char name[16];
    std::snprintf(name, sizeof name, "P1Normal%02d", id);
    return name;
}

std::vector<BYTE> axisRecord(const GUID& device, DWORD deadzone, DWORD saturation)
{
    std::vector<BYTE> bytes(24);
    std::memcpy(&bytes[0], &device, 16);
    std::memcpy(&bytes[16], &deadzone, 4);
    std::memcpy(&bytes[20], &saturation, 4);
    return bytes;
}

uint16_t pressed(const HostRecord& record) { return static_cast<uint16_t>(~record.buttons); }

// --- the Xbox pad's rumble, as its log shows it

using Rumble = std::pair<unsigned, unsigned>;  // low-frequency (left), high-frequency (right) motor

// Wine ends each rumble by itself about a second after it began, with a
// rumble of no speed (Windows keeps it running): a stop is the plugin's own
// only when it comes well before that.
constexpr DWORD BeforeWineEndsARumbleMs = 500;

// Whether the pad's latest rumble becomes `wanted` within `timeoutMs`.
bool rumblesWithin(Rumble wanted, DWORD timeoutMs)
{
    return waitFor(
        [&] {
            const std::vector<Rumble> seen = VirtualPads::rumbles();
            return !seen.empty() && seen.back() == wanted;
        },
        timeoutMs);
}

std::string rumbleLog()
{
    std::string text = "rumbles:";
    for (const Rumble& rumble : VirtualPads::rumbles())
        text += " (" + std::to_string(rumble.first) + ", " + std::to_string(rumble.second) + ")";
    return text;
}

// The game's own commands to port 1, as a game that drives both motors
// sends them: configuration mode, analog mode locked, the motor map, out of
// configuration mode again. The map answers the one before: none on a new
// controller, this one where the check's game set it already (a controller
// lives as long as the library while its kind stays).
void mapTheMotors(bool mappedAlready = false)
{
    EXPECT_EQ(poll(1, {0x01, 0x43, 0, 0x01, 0, 0, 0, 0, 0}), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_EQ(poll(1, {0x01, 0x44, 0, 0x01, 0x03, 0, 0, 0, 0}), "FF F3 5A 00 00 00 00 00 00");
    EXPECT_EQ(poll(1, {0x01, 0x4D, 0, 0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}),
              mappedAlready ? "FF F3 5A 00 01 FF FF FF FF" : "FF F3 5A FF FF FF FF FF FF");
    EXPECT_EQ(poll(1, {0x01, 0x43, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}), "FF F3 5A 00 00 00 00 00 00");
}

// A read with the motor bytes after the map: the small motor at position 3,
// the large motor's strength at position 4.
void driveTheMotors(BYTE small, BYTE large)
{
    EXPECT_EQ(poll(1, {0x01, 0x42, 0, small, large, 0, 0, 0, 0}), "FF 73 5A FF FF 80 80 80 80");
}

class PadsPluginOnWineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VirtualPads::present()) << "not the session with virtual pads";
        ASSERT_NE(plugin, nullptr) << "LoadLibraryA(" << pluginPath << ") failed";
        ASSERT_TRUE(sharedWindow().hasFocus() || sharedWindow().takeFocus());
        ASSERT_TRUE(VirtualPads::holdXbox(0));
        const LONG rest[4] = {0, 0, 0, 0};
        ASSERT_TRUE(VirtualPads::holdJoystick(rest, 0, false, false, false, false));
        StoredSettings::erase();
    }
    void TearDown() override
    {
        call<PlainCall>("PADclose")();
        call<PlainCall>("PADshutdown")();
        StoredSettings::erase();
        // The next check finds the pad plugged in, as every check does.
        if (!VirtualPads::xboxServed())
            plugTheXboxPadBack();
    }

    // Wine takes a pad plugged in again only once it has removed it (which
    // its DirectInput shows): plugged back sooner, the pad stays away.
    static void plugTheXboxPadBack()
    {
        EXPECT_TRUE(waitFor([] { return !xboxViewListed(); })) << "Wine did not remove the pad";
        ASSERT_TRUE(VirtualPads::plugXbox());
        ASSERT_TRUE(waitFor(VirtualPads::xboxServed)) << "Wine did not take the pad back";
    }

    static void start()
    {
        ASSERT_EQ(call<FlagsCall>("PADinit")(1), 0);
        ASSERT_EQ(call<WindowCall>("PADopen")(sharedWindow().handle()), 0);
    }

    // Reads port 1 until `done` holds for the record; the last record read.
    static HostRecord readUntil(const std::function<bool(const HostRecord&)>& done)
    {
        HostRecord record = read(1);
        waitFor([&] {
            record = read(1);
            return done(record);
        });
        return record;
    }

    // Cross on A, L2 and R2 on the triggers: each on its own and both together.
    static void expectCrossL2AndR2OnTheirOwnAndTogether()
    {
        struct Case {
            const char* name;
            WORD buttons;
            BYTE left, right;
            uint16_t bits;
        };
        for (const Case& c : {Case{"Cross", XINPUT_GAMEPAD_A, 0, 0, CrossBit}, Case{"L2", 0, 255, 0, L2Bit},
                              Case{"R2", 0, 0, 255, R2Bit}, Case{"L2 and R2", 0, 255, 255, L2Bit | R2Bit},
                              Case{"nothing", 0, 0, 0, 0}}) {
            ASSERT_TRUE(VirtualPads::holdXbox(c.buttons, c.left, c.right));
            EXPECT_EQ(pressed(readUntil([&](const HostRecord& r) { return pressed(r) == c.bits; })), c.bits)
                << c.name;
        }
    }

    // Port 1 a controller of `kind` with Cross on the Xbox pad's A, and
    // effects stored for the pad's motors.
    static void storeMotorsOnTheXboxPad(DWORD kind)
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", kind));
        ASSERT_TRUE(settings.binary(normal(14), binding(XInputPad1, DIJOFS_BUTTON(0))));
        ASSERT_TRUE(settings.binary("P1DIFFB", effectRecord(XInputPad1, GUID_Sine, GUID_ConstantForce)));
    }
};

TEST_F(PadsPluginOnWineTest, TheXboxPadsCrossL2AndR2ReachTheRecordOnTheirOwnAndTogether)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", Dualshock));
        ASSERT_TRUE(settings.binary(normal(14), binding(XInputPad1, DIJOFS_BUTTON(0))));
        ASSERT_TRUE(settings.binary(normal(8), binding(XInputPad1, DIJOFS_Z, 1)));
        ASSERT_TRUE(settings.binary(normal(9), binding(XInputPad1, DIJOFS_RZ, 1)));
    }
    start();
    expectCrossL2AndR2OnTheirOwnAndTogether();
}

// A pad pulled while the game runs reads as released; plugged back in, it
// plays on with the bindings it had.
TEST_F(PadsPluginOnWineTest, AnXboxPadPulledMidGameReadsReleasedAndPlaysAgainWhenBack)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", Dualshock));
        ASSERT_TRUE(settings.binary(normal(14), binding(XInputPad1, DIJOFS_BUTTON(0))));
        ASSERT_TRUE(settings.binary(normal(8), binding(XInputPad1, DIJOFS_Z, 1)));
        ASSERT_TRUE(settings.binary(normal(19), binding(XInputPad1, DIJOFS_X)));
    }
    start();
    ASSERT_TRUE(VirtualPads::holdXbox(XINPUT_GAMEPAD_A, 255, 0, 32767));
    const auto held = [](const HostRecord& r) { return pressed(r) == (CrossBit | L2Bit) && r.leftStickX == 0xFF; };
    const auto released = [](const HostRecord& r) { return pressed(r) == 0 && r.leftStickX == 0x80; };
    ASSERT_TRUE(held(readUntil(held)));

    ASSERT_TRUE(VirtualPads::pullXbox());
    const HostRecord pulled = readUntil(released);
    EXPECT_EQ(pressed(pulled), 0);
    EXPECT_EQ(pulled.leftStickX, 0x80);
    EXPECT_EQ(pulled.controllerType, 7);

    // Wine reads what a pad plugged in holds from its next change on: the
    // user plugs it in at rest and then presses.
    ASSERT_TRUE(VirtualPads::holdXbox(0));
    plugTheXboxPadBack();
    ASSERT_TRUE(VirtualPads::holdXbox(XINPUT_GAMEPAD_A, 255, 0, 32767));
    const HostRecord back = readUntil(held);
    EXPECT_EQ(pressed(back), CrossBit | L2Bit);
    EXPECT_EQ(back.leftStickX, 0xFF);
}

// The game switches the Dualshock to analog mode, maps its motors and runs
// them with its own bytes: the large motor on the pad's low-frequency (left)
// motor at the strength the game asks for, the small one on its
// high-frequency (right) motor at the small motor's gain, until the game
// stops them.
TEST_F(PadsPluginOnWineTest, TheGamesMotorBytesRumbleTheXboxPadUntilTheGameStopsThem)
{
    storeMotorsOnTheXboxPad(Dualshock);
    start();
    mapTheMotors();
    VirtualPads::forgetRumbles();
    struct Case {
        const char* name;
        BYTE small, large;
        Rumble rumble;
    };
    for (const Case& c : {Case{"small motor", 0x01, 0x00, {0, 19660}},
                          Case{"both, the large at full strength", 0x01, 0xFF, {65535, 19660}},
                          Case{"the large at half strength", 0x00, 0x80, {32892, 0}},
                          Case{"the large at the least strength", 0x00, 0x01, {255, 0}},
                          Case{"both stopped by the game", 0x00, 0x00, {0, 0}}}) {
        driveTheMotors(c.small, c.large);
        EXPECT_TRUE(rumblesWithin(c.rumble, BeforeWineEndsARumbleMs)) << c.name << ": " << rumbleLog();
    }
}

// Without the motor map the analog pad's single motor runs on the game's
// 0x40 at position 3 with bit 0 at position 4: the small motor.
TEST_F(PadsPluginOnWineTest, TheAnalogPadsMotorRumblesTheXboxPadsSmallMotor)
{
    storeMotorsOnTheXboxPad(AnalogPad);
    start();
    VirtualPads::forgetRumbles();
    EXPECT_EQ(poll(1, {0x01, 0x42, 0, 0x40, 0x01, 0, 0, 0, 0}), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_TRUE(rumblesWithin({0, 19660}, BeforeWineEndsARumbleMs)) << rumbleLog();
    EXPECT_EQ(poll(1, {0x01, 0x42, 0, 0x00, 0x00, 0, 0, 0, 0}), "FF 73 5A FF FF 80 80 80 80");
    EXPECT_TRUE(rumblesWithin({0, 0}, BeforeWineEndsARumbleMs)) << rumbleLog();
}

// The host closing or shutting down the plugin while the game runs both
// motors stops them.
TEST_F(PadsPluginOnWineTest, TheHostClosingThePluginStopsTheRumble)
{
    bool mappedAlready = false;
    for (const char* closing : {"PADclose", "PADshutdown"}) {
        SCOPED_TRACE(closing);
        storeMotorsOnTheXboxPad(Dualshock);
        start();
        mapTheMotors(mappedAlready);
        mappedAlready = true;
        VirtualPads::forgetRumbles();
        driveTheMotors(0x01, 0xFF);
        ASSERT_TRUE(rumblesWithin({65535, 19660}, BeforeWineEndsARumbleMs)) << rumbleLog();
        call<PlainCall>(closing)();
        EXPECT_TRUE(rumblesWithin({0, 0}, BeforeWineEndsARumbleMs)) << rumbleLog();
        call<PlainCall>("PADclose")();
        call<PlainCall>("PADshutdown")();
    }
}

// A game that set its Dualshock up once keeps it through the host's pause
// (PADclose, PADopen): the close stops the motors, the mode change (B, also
// Circle) leaves the locked analog mode alone after it, and the game's next
// motor bytes play both motors again as it mapped them.
TEST_F(PadsPluginOnWineTest, WhatTheGameSetLastsThroughAPause)
{
    storeMotorsOnTheXboxPad(Dualshock);
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.binary(normal(13), binding(XInputPad1, DIJOFS_BUTTON(1))));
        ASSERT_TRUE(settings.binary(normal(16), binding(XInputPad1, DIJOFS_BUTTON(1))));
    }
    start();
    mapTheMotors();
    VirtualPads::forgetRumbles();
    driveTheMotors(0x01, 0xFF);
    ASSERT_TRUE(rumblesWithin({65535, 19660}, BeforeWineEndsARumbleMs)) << rumbleLog();

    call<PlainCall>("PADclose")();
    EXPECT_TRUE(rumblesWithin({0, 0}, BeforeWineEndsARumbleMs)) << rumbleLog();
    ASSERT_EQ(call<WindowCall>("PADopen")(sharedWindow().handle()), 0);
    const auto answers = [](const char* wanted) {
        std::string seen;
        waitFor([&] {
            seen = poll(1, {0x01, 0x42, 0, 0, 0, 0, 0, 0, 0});
            return seen == wanted;
        });
        return seen;
    };
    ASSERT_TRUE(VirtualPads::holdXbox(XINPUT_GAMEPAD_B));
    EXPECT_EQ(answers("FF 73 5A FF DF 80 80 80 80"), "FF 73 5A FF DF 80 80 80 80") << "locked in analog mode";
    ASSERT_TRUE(VirtualPads::holdXbox(0));
    EXPECT_EQ(answers("FF 73 5A FF FF 80 80 80 80"), "FF 73 5A FF FF 80 80 80 80");
    VirtualPads::forgetRumbles();
    driveTheMotors(0x01, 0xFF);
    EXPECT_TRUE(rumblesWithin({65535, 19660}, BeforeWineEndsARumbleMs)) << rumbleLog();
    driveTheMotors(0x00, 0x00);
}

// With nothing stored, XInput's first slot plays port 1, beside the
// keyboard, and the pad that is not Xbox-class, found after it, port 2 by
// the standard layout (its second button Cross). The dialog shows these
// bindings, and the store stays empty until "OK".
TEST_F(PadsPluginOnWineTest, WithNothingStoredTheXboxPadPlaysPort1AndTheOtherPadPort2)
{
    std::vector<std::string> firstPort;
    std::vector<std::string> secondPort;
    DialogUser user("Config", [&](HWND window) {
        ConfigDialog dialog(window);
        dialog.choose(KeyList, "Cross");
        firstPort = dialog.lines(BindingList);
        dialog.click(Radio2P);
        dialog.choose(KeyList, "Cross");
        secondPort = dialog.lines(BindingList);
        dialog.click(CancelButton);
    });
    int32_t result = -2;
    ASSERT_TRUE(user.run([&] { result = call<PlainCall>("PADconfigure")(); }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(firstPort, (std::vector<std::string>{"X : Keyboard", "A : XInput Controller 1"}));
    ASSERT_EQ(secondPort.size(), 1u);
    EXPECT_NE(secondPort[0].find(" : Ostrakin Test Pad"), std::string::npos) << secondPort[0];
    EXPECT_TRUE(storedValues().empty()) << "Cancel stored something";

    ASSERT_EQ(call<FlagsCall>("PADinit")(1), 0);
    ASSERT_EQ(call<FlagsCall>("PADinit")(2), 0);
    ASSERT_EQ(call<WindowCall>("PADopen")(sharedWindow().handle()), 0);
    ASSERT_EQ(call<WindowCall>("PADopen")(sharedWindow().handle()), 0);
    expectCrossL2AndR2OnTheirOwnAndTogether();
    const LONG rest[4] = {0, 0, 0, 0};
    ASSERT_TRUE(VirtualPads::holdJoystick(rest, 1u << 1, false, false, false, false));
    EXPECT_TRUE(waitFor([] { return pressed(read(2)) == CrossBit; })) << "the other pad's Cross on port 2";
    EXPECT_EQ(pressed(read(1)), 0);
    ASSERT_TRUE(VirtualPads::holdJoystick(rest, 0, false, false, false, false));
    call<PlainCall>("PADclose")();
    call<PlainCall>("PADshutdown")();
    EXPECT_TRUE(storedValues().empty()) << "a start stored something";
}

// --- a multitap on port 1

// The read command in every slot's block, or `block` in slot B's.
constexpr uint8_t SlotRead[8] = {0x42};
constexpr uint8_t SmallMotorOn[8] = {0x42, 0x00, 0x40, 0x01};

// One exchange as pcsxr runs it for the multitap: the address, the read
// command, the request byte, and eight bytes for each of the four slots.
std::vector<uint8_t> tapExchange(bool request, const uint8_t (&slotB)[8] = SlotRead)
{
    std::vector<uint8_t> sent = {0x01, 0x42, static_cast<uint8_t>(request ? 0x01 : 0x00)};
    for (int slot = 0; slot < 4; ++slot)
        sent.insert(sent.end(), slot == 1 ? slotB : SlotRead, (slot == 1 ? slotB : SlotRead) + 8);
    return sent;
}

// The request, then the long read it asks for: the long answer.
std::string readAllSlots(const uint8_t (&slotB)[8] = SlotRead)
{
    poll(1, tapExchange(true));
    return poll(1, tapExchange(false, slotB));
}

// One slot's eight positions of a long answer, after 0xFF, 0x80 and 0x5A.
std::string slotOf(const std::string& answer, int slot) { return answer.substr(9 + 24 * size_t(slot), 23); }

// Port 1 through a multitap: slot A a digital pad with Cross on the pad
// that is not Xbox-class, slot B a Dualshock with Cross on the Xbox pad's A
// and effects for its motors, slots C and D empty. The game's long reads
// reach each slot's pad alone, and slot B's motor bytes the Xbox pad's
// rumble.
TEST_F(PadsPluginOnWineTest, AMultitapServesTheXboxPadInSlotB)
{
    const GUID testPad = testPadGuid();
    ASSERT_NE(testPad.Data1, 0u) << "no pad that is not Xbox-class";
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1Multitap", 1));
        ASSERT_TRUE(settings.dword("P1PadType", DigitalPad));
        ASSERT_TRUE(settings.binary(normal(14), binding(testPad, DIJOFS_BUTTON(1))));
        ASSERT_TRUE(settings.dword("P1BPadType", Dualshock));
        ASSERT_TRUE(settings.binary("P1BNormal14", binding(XInputPad1, DIJOFS_BUTTON(0))));
        ASSERT_TRUE(settings.binary("P1BDIFFB", effectRecord(XInputPad1, GUID_Sine, GUID_ConstantForce)));
    }
    start();
    const std::string rest = readAllSlots();
    EXPECT_EQ(rest.substr(0, 8), "FF 80 5A");
    EXPECT_EQ(slotOf(rest, 0), "41 5A FF FF FF FF FF FF");
    EXPECT_EQ(slotOf(rest, 1), "73 5A FF FF 80 80 80 80");
    EXPECT_EQ(slotOf(rest, 2), "FF FF FF FF FF FF FF FF");
    EXPECT_EQ(slotOf(rest, 3), "FF FF FF FF FF FF FF FF");

    ASSERT_TRUE(VirtualPads::holdXbox(XINPUT_GAMEPAD_A));
    std::string answer;
    EXPECT_TRUE(waitFor([&] {
        answer = readAllSlots();
        return slotOf(answer, 1) == "73 5A FF BF 80 80 80 80";
    })) << answer;
    EXPECT_EQ(slotOf(answer, 0), "41 5A FF FF FF FF FF FF");
    ASSERT_TRUE(VirtualPads::holdXbox(0));
    const LONG still[4] = {0, 0, 0, 0};
    ASSERT_TRUE(VirtualPads::holdJoystick(still, 1u << 1, false, false, false, false));
    EXPECT_TRUE(waitFor([&] {
        answer = readAllSlots();
        return slotOf(answer, 0) == "41 5A FF BF FF FF FF FF";
    })) << answer;
    EXPECT_EQ(slotOf(answer, 1), "73 5A FF FF 80 80 80 80");
    ASSERT_TRUE(VirtualPads::holdJoystick(still, 0, false, false, false, false));

    VirtualPads::forgetRumbles();
    readAllSlots(SmallMotorOn);
    EXPECT_TRUE(rumblesWithin({0, 19660}, BeforeWineEndsARumbleMs)) << rumbleLog();
    readAllSlots();
    EXPECT_TRUE(rumblesWithin({0, 0}, BeforeWineEndsARumbleMs)) << rumbleLog();
}

// --- the pad that is not Xbox-class, through DirectInput

class TestPadThroughThePluginTest : public PadsPluginOnWineTest {
protected:
    void SetUp() override
    {
        PadsPluginOnWineTest::SetUp();
        pad = testPadGuid();
        ASSERT_NE(pad.Data1, 0u) << "no pad that is not Xbox-class";
    }

    // Port 1 an analog pad: the pad's buttons on the PlayStation buttons of
    // `buttonIds`, its hat on the D-pad, its axes X, Y, Z and X rotation on
    // the left stick's X and Y and the right stick's X and Y.
    void storeAnalogPadOnTheTestPad(DWORD deadzone, DWORD saturation)
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", AnalogPad));
        for (unsigned button = 0; button < joystick::ButtonCount; ++button)
            ASSERT_TRUE(settings.binary(normal(buttonIds[button]), binding(pad, DIJOFS_BUTTON(button))));
        for (int direction = 0; direction < 4; ++direction)
            ASSERT_TRUE(settings.binary(normal(4 + direction), binding(pad, DIJOFS_POV(0), direction * 9000)));
        const int stickIds[joystick::AxisCount] = {19, 20, 17, 18};
        for (unsigned axis = 0; axis < joystick::AxisCount; ++axis)
            ASSERT_TRUE(settings.binary(normal(stickIds[axis]), binding(pad, joystick::AxisOffsets[axis])));
        ASSERT_TRUE(settings.binary("DIAxisDeadzone&Saturation", axisRecord(pad, deadzone, saturation)));
    }

    // Every button held at once, a state no check holds: once it reads, the
    // freshly opened pad has reported.
    void readEveryButtonHeld()
    {
        const LONG rest[4] = {0, 0, 0, 0};
        ASSERT_TRUE(VirtualPads::holdJoystick(rest, (1u << joystick::ButtonCount) - 1, false, false, false, false));
        uint16_t every = 0;
        for (int id : buttonIds)
            every = static_cast<uint16_t>(every | 1u << id);
        ASSERT_EQ(pressed(readUntil([&](const HostRecord& r) { return pressed(r) == every; })), every);
    }

    // The PlayStation buttons, by the pad's button bound to each.
    static constexpr int buttonIds[joystick::ButtonCount] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15};
    GUID pad = {};
};

TEST_F(TestPadThroughThePluginTest, EveryButtonAndTheHatPressTheirBindings)
{
    storeAnalogPadOnTheTestPad(500, 9500);
    start();
    const LONG rest[4] = {0, 0, 0, 0};
    for (unsigned button = 0; button < joystick::ButtonCount; ++button) {
        ASSERT_TRUE(VirtualPads::holdJoystick(rest, 1u << button, false, false, false, false));
        const uint16_t bit = static_cast<uint16_t>(1u << buttonIds[button]);
        EXPECT_EQ(pressed(readUntil([&](const HostRecord& r) { return pressed(r) == bit; })), bit) << button;
    }
    for (const joystick::HatCase& c : joystick::hatCases()) {
        ASSERT_TRUE(VirtualPads::holdJoystick(rest, 0, c.north, c.east, c.south, c.west));
        const bool directions[4] = {c.north, c.east, c.south, c.west};
        uint16_t bits = 0;
        for (int direction = 0; direction < 4; ++direction)
            bits = static_cast<uint16_t>(bits | (directions[direction] ? UpBit << direction : 0));
        EXPECT_EQ(pressed(readUntil([&](const HostRecord& r) { return pressed(r) == bits; })), bits) << c.angle;
    }
}

// The dead zone and saturation stored for the pad, on each of its axes. Each
// state holds the last button pressed or released in turn, so that the
// record read is known to follow it.
TEST_F(TestPadThroughThePluginTest, EveryAxisReadsThroughTheStoredDeadZoneAndSaturation)
{
    const uint16_t marker = static_cast<uint16_t>(1u << buttonIds[joystick::ButtonCount - 1]);
    DWORD deadzone = ~0u;
    DWORD saturation = ~0u;
    bool marked = true;
    for (const joystick::AxisCase& c : joystick::axisCases()) {
        if (c.deadzone != deadzone || c.saturation != saturation) {
            deadzone = c.deadzone;
            saturation = c.saturation;
            call<PlainCall>("PADclose")();
            call<PlainCall>("PADshutdown")();
            storeAnalogPadOnTheTestPad(deadzone, saturation);
            start();
            readEveryButtonHeld();
            marked = true;
        }
        marked = !marked;
        const LONG axes[4] = {c.position, c.position, c.position, c.position};
        const unsigned buttons = marked ? 1u << (joystick::ButtonCount - 1) : 0;
        ASSERT_TRUE(VirtualPads::holdJoystick(axes, buttons, false, false, false, false));
        const HostRecord record =
            readUntil([&](const HostRecord& r) { return pressed(r) == (marked ? marker : 0); });
        ASSERT_EQ(pressed(record), marked ? marker : 0) << "the pad's report did not arrive";
        // The stick's rest reads as the PlayStation's 0x80.
        const uint8_t expected = c.reported == 127 ? 0x80 : static_cast<uint8_t>(c.reported);
        const uint8_t sticks[] = {record.leftStickX, record.leftStickY, record.rightStickX, record.rightStickY};
        for (uint8_t stick : sticks)
            EXPECT_EQ(stick, expected) << c.deadzone << "/" << c.saturation << " at " << c.position;
    }
}

// --- the settings dialog, as emulators show it (PADconfigure)

// The capture blocks the dialog's thread for up to ten seconds; what the
// pad's user does meanwhile becomes the binding.
TEST_F(PadsPluginOnWineTest, TheDialogCapturesTheButtonTriggersAndStickAndTheSessionPlaysThem)
{
    struct Capture {
        const char* identifier;
        std::function<bool()> use;
        std::string line;
    };
    const std::vector<Capture> captures = {
        {"Cross", [] { return VirtualPads::holdXbox(XINPUT_GAMEPAD_A); }, "A : XInput Controller 1"},
        {"L2", [] { return VirtualPads::holdXbox(0, 255, 0); }, "Left Trigger + : XInput Controller 1"},
        {"R2", [] { return VirtualPads::holdXbox(0, 0, 255); }, "Right Trigger + : XInput Controller 1"},
        {"LeftStick Y", [] { return VirtualPads::holdXbox(0, 0, 0, 0, 32767); }, "Left Stick Y : XInput Controller 1"},
    };
    {
        // Settings that bind nothing: the captures are the port's only bindings.
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", DigitalPad));
        ASSERT_TRUE(settings.dword("P2PadType", DigitalPad));
    }
    std::map<std::string, std::vector<std::string>> bound;
    DialogUser user("Config", [&](HWND window) {
        ConfigDialog dialog(window);
        dialog.choose(PadTypeList, "Dualshock");
        for (const Capture& capture : captures) {
            dialog.choose(KeyList, capture.identifier);
            dialog.clickLater(AddButton);
            const bool counting = pollFor([&] { return dialog.title() != "Config"; }, 5000);
            if (!counting || !capture.use())
                break;
            pollFor([&] { return dialog.title() == "Config"; }, 11000);
            bound[capture.identifier] = dialog.lines(BindingList);
            VirtualPads::holdXbox(0);
            Sleep(100);
        }
        dialog.click(OkButton);
    });
    int32_t result = -2;
    ASSERT_TRUE(user.run([&] { result = call<PlainCall>("PADconfigure")(); }, 60000));
    EXPECT_EQ(result, 0);
    for (const Capture& capture : captures)
        EXPECT_EQ(bound[capture.identifier], std::vector<std::string>{capture.line}) << capture.identifier;

    const std::map<std::string, StoredValue> values = storedValues();
    EXPECT_EQ(values.at("P1PadType").data, (std::vector<BYTE>{BYTE(Dualshock), 0, 0, 0}));
    EXPECT_EQ(values.at(normal(14)).data, binding(XInputPad1, DIJOFS_BUTTON(0)));
    EXPECT_EQ(values.at(normal(8)).data, binding(XInputPad1, DIJOFS_Z, 1));
    EXPECT_EQ(values.at(normal(9)).data, binding(XInputPad1, DIJOFS_RZ, 1));
    EXPECT_EQ(values.at(normal(20)).data, binding(XInputPad1, DIJOFS_Y));

    start();
    expectCrossL2AndR2OnTheirOwnAndTogether();
    ASSERT_TRUE(VirtualPads::holdXbox(0, 0, 0, 0, 32767));
    EXPECT_EQ(readUntil([](const HostRecord& r) { return r.leftStickY == 0x00; }).leftStickY, 0x00);
}

// "Test" on a motor of the Xbox pad, for each kind with motors, and the
// dialog closed while the motor runs, in each way a user closes it.
struct MotorTest {
    const char* name;
    const char* kind;
    int testButton;
    Rumble rumble;
    int closing;  // a button, or 0 for the close box
};

class DialogTestRumbleTest : public PadsPluginOnWineTest, public ::testing::WithParamInterface<MotorTest> {};

TEST_P(DialogTestRumbleTest, TestRumblesThePadAndClosingTheDialogStopsIt)
{
    const MotorTest& test = GetParam();
    VirtualPads::forgetRumbles();
    bool groupEnabled = false;
    std::vector<std::string> devices;
    bool rumbled = false;
    bool stopped = false;
    DialogUser user("Config", [&](HWND window) {
        ConfigDialog dialog(window);
        dialog.choose(PadTypeList, test.kind);
        groupEnabled = dialog.enabled(FfbDeviceList) && dialog.enabled(test.testButton);
        devices = dialog.items(FfbDeviceList);
        dialog.choose(SmallMotorList, "Sine");
        dialog.choose(LargeMotorList, "SawtoothDown");
        dialog.click(test.testButton);
        rumbled = rumblesWithin(test.rumble, BeforeWineEndsARumbleMs);
        if (test.closing == 0)
            PostMessageA(window, WM_CLOSE, 0, 0);
        else
            PostMessageA(dialog.control(test.closing), BM_CLICK, 0, 0);
        stopped = rumblesWithin({0, 0}, BeforeWineEndsARumbleMs);
    });
    int32_t result = -2;
    ASSERT_TRUE(user.run([&] { result = call<PlainCall>("PADconfigure")(); }));
    EXPECT_TRUE(user.found);
    EXPECT_FALSE(user.leftOpen);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(groupEnabled);
    EXPECT_EQ(devices, std::vector<std::string>{"XInput Controller 1"});
    EXPECT_TRUE(rumbled) << rumbleLog();
    EXPECT_TRUE(stopped) << "closing the dialog left the motor running; " << rumbleLog();
}

INSTANTIATE_TEST_SUITE_P(
    EachMotorAndEachWayOfClosing, DialogTestRumbleTest,
    ::testing::Values(MotorTest{"DualshockSmallMotorClosedByTheCloseBox", "Dualshock", SmallTestButton, {0, 19660}, 0},
                      MotorTest{"DualshockLargeMotorClosedByOk", "Dualshock", LargeTestButton, {65535, 0}, OkButton},
                      MotorTest{"AnalogPadSmallMotorClosedByCancel", "AnalogPad", SmallTestButton, {0, 19660},
                                CancelButton},
                      MotorTest{"AnalogPadLargeMotorClosedByTheCloseBox", "AnalogPad", LargeTestButton, {65535, 0},
                                0}),
    [](const ::testing::TestParamInfo<MotorTest>& info) { return info.param.name; });

}  // namespace

int main(int argc, char** argv)
{
    wine::loadThePluginForEachCheck();
    return wine::runChecks(argc, argv, {&wine::pluginPath}, "PLUGIN.DLL");
}
