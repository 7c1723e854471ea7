// An XInput pad through the exports, from settings stored as the dialog
// stores them: the buttons and both triggers in the host's record, the
// Dualshock's motors as rumble, a pad pulled mid-game, and the library's
// lifetime.
#include "DIDeviceXInput.h"
#include "HeapCounter.h"
#include "PadExchange.h"
#include "PluginTest.h"
#include "Pad/PSXPad.h"

#include <functional>
#include <string>

namespace {

class XInputSessionTest : public PluginTest {
protected:
    // Port 1 a Dualshock on the pad in slot 0: Cross on A, START on Start,
    // L2 and R2 on the triggers, the left stick on the left stick, and
    // effects for both motors.
    void storeDualshockOnThePad()
    {
        storePadType(0, PSX::Dualshock);
        storeXInputBinding(14, DIJOFS_BUTTON(0));
        storeXInputBinding(3, DIJOFS_BUTTON(7));
        storeXInputBinding(8, DIJOFS_Z, 1);
        storeXInputBinding(9, DIJOFS_RZ, 1);
        storeXInputBinding(LeftStickXId, DIJOFS_X);
        storeXInputBinding(LeftStickYId, DIJOFS_Y);
        storeEffects(0, DIDeviceXInput::slotGuid(0), GUID_Sine, GUID_ConstantForce);
    }

    void storeXInputBinding(int id, DWORD dwOfs, LONG dwInfo = 0, DWORD slot = 0)
    {
        storeBinding(0, PadConfigType::Normal, id, DIDeviceXInput::slotGuid(slot), dwOfs, dwInfo);
    }

    void start()
    {
        storeDualshockOnThePad();
        startPort(0);
    }

    sim::XInputPad& pad = machine().xinput.connect(0);
};

TEST_F(XInputSessionTest, CrossL2AndR2ReadEachOnItsOwnAndTogether)
{
    start();
    struct Case {
        const char* name;
        WORD buttons;
        BYTE left, right;
        unsigned short bits;
    };
    for (const Case& c : {Case{"nothing", 0, 0, 0, 0}, Case{"Cross", XINPUT_GAMEPAD_A, 0, 0, CrossBit},
                          Case{"L2", 0, 255, 0, L2Bit}, Case{"R2", 0, 0, 255, R2Bit},
                          Case{"L2 and R2", 0, 255, 255, L2Bit | R2Bit},
                          Case{"Cross, START and L2", XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_START, 200, 0,
                               CrossBit | StartBit | L2Bit}}) {
        pad.release(0xFFFF);
        pad.press(c.buttons);
        pad.setTriggers(c.left, c.right);
        const HostRecord record = read();
        EXPECT_EQ(record.pad.controllerType, 7) << c.name;
        EXPECT_EQ(pressed(record), c.bits) << c.name;
    }
    pad.setTriggers(0, 0);
    pad.moveLeftStick(-32768, 32767);
    const HostRecord record = read();
    EXPECT_EQ(record.pad.leftStickX, 0x00);
    EXPECT_EQ(record.pad.leftStickY, 0x00);
}

TEST_F(XInputSessionTest, TheDualshocksMotorsRumbleThePadUntilTheHostCloses)
{
    start();
    PSXPad& dualshock = *manager().pad();
    for (const char* configuration :
         {GameCommand::EnterConfiguration, GameCommand::MapBothMotors, GameCommand::LeaveConfiguration})
        runExchange(dualshock, configuration);
    runExchange(dualshock, GameCommand::ReadWithMotors);
    EXPECT_EQ(pad.vibration().wRightMotorSpeed, 19660);
    EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 32892);
    runExchange(dualshock, "01 42 00 00 FF 00 00 00 00");
    EXPECT_EQ(pad.vibration().wRightMotorSpeed, 0);
    EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 65535);
    PADclose();
    EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 0);
    PADshutdown();
}

TEST_F(XInputSessionTest, APadPulledMidGameReadsReleasedAndPlaysAgainWhenBack)
{
    start();
    pad.press(XINPUT_GAMEPAD_A);
    EXPECT_EQ(pressed(read()), CrossBit);
    machine().xinput.pull(0);
    const HostRecord pulled = read();
    EXPECT_EQ(pressed(pulled), 0);
    EXPECT_EQ(pulled.pad.leftStickX, 0x80);
    sim::XInputPad& back = machine().xinput.connect(0);
    back.press(XINPUT_GAMEPAD_A);
    wait(1000);
    EXPECT_EQ(pressed(read()), CrossBit);
}

// As with a DirectInput pad, bindings that name a pad not plugged in are
// left out of the start: the pad in slot 0 plays, and the user learns which
// one is missing.
TEST_F(XInputSessionTest, BindingsOfAnEmptySlotWaitForItsPad)
{
    storeXInputBinding(13, DIJOFS_BUTTON(1), 0, 2);
    start();
    ASSERT_FALSE(machine().kernel.debugStrings().empty());
    EXPECT_NE(machine().kernel.debugStrings().back().find("opens without the bindings of a device that is not "
                                                          "attached, {9CA60DEA-7CB0-4D61-8ADF-FAED57BE1902}"),
              std::string::npos)
        << machine().kernel.debugStrings().back();
    pad.press(XINPUT_GAMEPAD_A);
    EXPECT_EQ(pressed(read()), CrossBit);
}

TEST_F(XInputSessionTest, XInputIsLoadedWhileThePluginRunsAndFreedAtShutdown)
{
    EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 0u);
    start();
    EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 1u);
    PADclose();
    PADshutdown();
    EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 0u);
}

// Freeing XInput after it was asked for a pad's state may hang Wine while a
// pad is plugged in or pulled, so the library loaded once stays loaded
// through every rebuild of the devices (a pause, new settings, the dialog,
// the second port) and only PADshutdown frees it.
TEST_F(XInputSessionTest, XInputStaysLoadedThroughRestartsUntilTheLastShutdown)
{
    const std::vector<std::string>& requests = machine().kernel.libraryRequests();
    start();
    ASSERT_EQ(requests.size(), 1u);
    const struct {
        const char* name;
        std::function<void()> restart;
    } restarts[] = {
        {"a pause",
         [this] {
             PADclose();
             ASSERT_EQ(PADopen(window), 0);
         }},
        {"new settings",
         [this] {
             storeXInputBinding(13, DIJOFS_BUTTON(1));
             ASSERT_EQ(PADinit(1), 0);
             ASSERT_EQ(PADopen(window), 0);
         }},
        {"the dialog",
         [this] {
             PADclose();
             machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.close(); });
             ASSERT_EQ(PADconfigure(), 0);
             ASSERT_EQ(PADopen(window), 0);
         }},
        {"the second port",
         [this] {
             ASSERT_EQ(PADinit(2), 0);
             ASSERT_EQ(PADopen(window), 0);
         }},
    };
    for (const auto& restart : restarts) {
        SCOPED_TRACE(restart.name);
        restart.restart();
        pad.press(XINPUT_GAMEPAD_A);
        EXPECT_EQ(pressed(read()), CrossBit);
        pad.release(XINPUT_GAMEPAD_A);
        EXPECT_EQ(requests.size(), 1u) << "loaded again";
        EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 1u);
    }
    PADclose();
    PADshutdown();
    EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 0u);
    PADshutdown();
    start();
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(XInputSessionTest, WithoutXInputThePadPlaysThroughDirectInput)
{
    for (const char* name : sim::XInputPads::LibraryNames)
        machine().kernel.removeLibrary(name);
    storeBinding(0, PadConfigType::Normal, 14, pad.twin().description().instance, DIJOFS_BUTTON(0));
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    pad.press(XINPUT_GAMEPAD_A);
    EXPECT_EQ(pressed(read()), CrossBit);
}

// Each allocation of a start with the pad fails in turn; every failed start
// leaves nothing behind, and the next one plays.
TEST_F(XInputSessionTest, EveryAllocationOfTheStartUpFailsCleanly)
{
    storeDualshockOnThePad();
    size_t nth = 1;
    for (;; ++nth) {
        SCOPED_TRACE(nth);
        heap::failAllocation(nth);
        EXPECT_NO_THROW(PADinit(1) == 0 && PADopen(window) == 0);
        const bool failed = heap::stopFailing();
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(window), 0);
        pad.press(XINPUT_GAMEPAD_A);
        EXPECT_EQ(pressed(read()), CrossBit);
        pad.release(XINPUT_GAMEPAD_A);
        PADclose();
        PADshutdown();
        EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 0u);
        if (!failed)
            break;
    }
    EXPECT_GT(nth, 10u);
}

}  // namespace
