// The exported host interface, called as a PSEmu Pro host calls it, on the
// settings stored in the registry.
#include "DeviceUpdateHook.h"
#include "HeapCounter.h"
#include "PadTest.h"
#include "PluginTest.h"

#include <cstring>
#include <functional>
#include <new>

namespace {

using ::operator<<;

class PSEmuProTest : public PluginTest {
protected:
    // A gamepad with UP and Cross on buttons 0 and 1, the mode-change
    // request on button 2, and both sticks on its four axes.
    model::Device& bindGamepad(int port = 0)
    {
        model::Device& pad = attachPad(1);
        storeBinding(port, PadConfigType::Normal, 4, 1, DIJOFS_BUTTON(0));
        storeBinding(port, PadConfigType::Normal, 14, 1, DIJOFS_BUTTON(1));
        storeBinding(port, PadConfigType::Normal, ModeChangeId, 1, DIJOFS_BUTTON(2));
        storeBinding(port, PadConfigType::Normal, RightStickXId, 1, DIJOFS_RZ);
        storeBinding(port, PadConfigType::Normal, RightStickYId, 1, DIJOFS_Z);
        storeBinding(port, PadConfigType::Normal, LeftStickXId, 1, DIJOFS_X);
        storeBinding(port, PadConfigType::Normal, LeftStickYId, 1, DIJOFS_Y);
        return pad;
    }

    // A mouse with its left button (identifier 11) and its motion bound.
    model::Device& bindMouse(int port)
    {
        model::Device& mouse = attachMouse(2);
        storeBinding(port, PadConfigType::Mouse, 11, 2, DIMOFS_BUTTON0);
        storeBinding(port, PadConfigType::Mouse, RightStickXId, 2, DIMOFS_X);
        storeBinding(port, PadConfigType::Mouse, RightStickYId, 2, DIMOFS_Y);
        return mouse;
    }

    void start(LONG flags = 1)
    {
        ASSERT_EQ(PADinit(flags), 0);
        ASSERT_EQ(PADopen(window), 0);
    }

    // Both sticks pushed: right stick full right and full up, left stick
    // full left and at rest vertically.
    static void pushSticks(model::Device& pad)
    {
        pad.moveAxis(DIJOFS_RZ, 1.0);
        pad.moveAxis(DIJOFS_Z, -1.0);
        pad.moveAxis(DIJOFS_X, -1.0);
    }
};

TEST_F(PSEmuProTest, IdentityValues)
{
    EXPECT_EQ(PADquery(), 3);
    EXPECT_EQ(PADtest(), 0);
    EXPECT_EQ(PSEgetLibType(), 8u);
    EXPECT_EQ(PSEgetLibVersion(), 0x00010102u);
}

TEST_F(PSEmuProTest, LibraryNameStaysInOneBufferThatEachCallRefills)
{
    char* name = PSEgetLibName();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Ostrakin Pad Plugin");
    PADquery();
    EXPECT_STREQ(name, "Ostrakin Pad Plugin");
    std::memset(name, 'x', std::strlen(name));
    EXPECT_EQ(PSEgetLibName(), name);
    EXPECT_STREQ(name, "Ostrakin Pad Plugin");
}

TEST_F(PSEmuProTest, FlagsThatNameNoPortChangeNothing)
{
    bindMouse(1);
    storePadType(1, PSX::Mouse);
    start(2);
    for (LONG flags : {0, 3, -1}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(PADinit(flags), -1);
        EXPECT_EQ(manager().portIndex(), 1);
        EXPECT_EQ(read().pad.controllerType, 1);
    }
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read().pad.controllerType, 1);
}

TEST_F(PSEmuProTest, TheOnePortStartedServesBothReadFunctions)
{
    model::Device& mouse = bindMouse(1);
    storePadType(0, PSX::DigitalPad);
    storePadType(1, PSX::Mouse);
    start(2);
    EXPECT_EQ(manager().portIndex(), 1);
    EXPECT_FALSE(manager().isStarted(0));
    mouse.press(DIMOFS_BUTTON0);
    for (ReadFunction readPort : {PADreadPort1, PADreadPort2}) {
        const HostRecord record = read(readPort);
        EXPECT_EQ(record.pad.controllerType, 1);
        EXPECT_EQ(record.pad.buttons, 0xF4FF);
    }
}

TEST_F(PSEmuProTest, BackToBackReadsOfBothFunctionsAgree)
{
    storePadType(0, PSX::Dualshock);
    model::Device& pad = bindGamepad();
    start();
    pushSticks(pad);
    pad.press(DIJOFS_BUTTON(1));
    const HostRecord first = read(PADreadPort1);
    const HostRecord second = read(PADreadPort2);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(first.pad.buttons, 0xFFFF & ~CrossBit);
}

TEST_F(PSEmuProTest, DigitalPadFillsNoStickOrMotionField)
{
    model::Device& keyboard = attachKeyboard(3);
    storeBinding(0, PadConfigType::Normal, 4, 3, DIK_UP);
    storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
    start();
    keyboard.press(DIK_UP);
    keyboard.press(DIK_X);
    const HostRecord record = read();
    EXPECT_EQ(record.pad.controllerType, 4);
    EXPECT_EQ(record.pad.buttons, 0xFFFF & ~(UpBit | CrossBit));
    EXPECT_EQ(sticksAndMotion(record), FieldBytes(6, 0xFF));
}

TEST_F(PSEmuProTest, MouseReportsSignedMotionInBothFieldPairs)
{
    model::Device& mouse = bindMouse(0);
    storePadType(0, PSX::Mouse);
    start();
    read();
    mouse.moveMouse(-15, 7);
    const HostRecord record = read();
    EXPECT_EQ(record.pad.controllerType, 1);
    EXPECT_EQ(static_cast<signed char>(record.pad.mouseMoveX), -30);
    EXPECT_EQ(static_cast<signed char>(record.pad.mouseMoveY), 14);
    EXPECT_EQ(sticksAndMotion(record), (FieldBytes{0xE2, 0x0E, 0xFF, 0xFF, 0xE2, 0x0E}));
    EXPECT_EQ(sticksAndMotion(read()), (FieldBytes{0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}));
}

TEST_F(PSEmuProTest, DualshockReportsItsSticksUntilSwitchedToDigital)
{
    storePadType(0, PSX::Dualshock);
    model::Device& pad = bindGamepad();
    start();
    pushSticks(pad);
    HostRecord record = read();
    EXPECT_EQ(record.pad.controllerType, 7);
    EXPECT_EQ(sticksAndMotion(record), (FieldBytes{0xFF, 0x00, 0x00, 0x80, 0xFF, 0x00}));

    pressAndRelease(pad, DIJOFS_BUTTON(2));
    record = read();
    EXPECT_EQ(record.pad.controllerType, 4);
    EXPECT_EQ(sticks(record), FieldBytes(4, 0xFF));
}

TEST_F(PSEmuProTest, AnalogPadInDigitalModeHoldsItsSticksAtRest)
{
    storePadType(0, PSX::AnalogPad);
    model::Device& pad = bindGamepad();
    start();
    pushSticks(pad);
    EXPECT_EQ(read().pad.controllerType, 7);
    pressAndRelease(pad, DIJOFS_BUTTON(2));
    EXPECT_EQ(read().pad.controllerType, 5);
    pressAndRelease(pad, DIJOFS_BUTTON(2));
    const HostRecord record = read();
    EXPECT_EQ(record.pad.controllerType, 4);
    EXPECT_EQ(sticks(record), FieldBytes(4, 0x80));
}

TEST_F(PSEmuProTest, ParallelPortControllerIsReadOverTheWire)
{
    machine().ports.driverInstalled = true;
    sim::PSXController& controller = machine().ports.wireController(0x378);
    storePadType(0, PSX::PSXLPT);
    start();
    controller.setButtons(0xEF, 0xBF);
    const HostRecord record = read();
    EXPECT_EQ(record.pad.controllerType, 4);
    EXPECT_EQ(record.pad.buttons, 0xFFFF & ~(UpBit | CrossBit));
    EXPECT_EQ(controller.exchanges(), 1u);
}

TEST_F(PSEmuProTest, ParallelPortWithoutItsDriverFailsInitCleanly)
{
    machine().ports.wireController(0x378);
    storePadType(0, PSX::PSXLPT);
    EXPECT_EQ(PADinit(1), -1);
    EXPECT_EQ(PADopen(window), -1);
    expectNothingAnswers(read());
    EXPECT_EQ(machine().ports.reads() + machine().ports.writes(), 0u);
    EXPECT_EQ(PADshutdown(), 0);
    EXPECT_TRUE(machine().desktop.messageBoxes().empty());
}

TEST_F(PSEmuProTest, ReadsLeaveTheHostsBytesAlone)
{
    storePadType(0, PSX::Dualshock);
    bindGamepad();
    start();
    for (const HostRecord& record : {read(PADreadPort1), read(PADreadPort2)}) {
        EXPECT_EQ(record.pad.reserved, HostFill);
        for (unsigned char byte : record.hostArea)
            EXPECT_EQ(byte, HostFill);
    }
}

TEST_F(PSEmuProTest, OpenRepeatsTheWholeSetUp)
{
    bindMouse(0);
    attachKeyboard(3);
    storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
    ASSERT_EQ(PADinit(1), 0);
    storePadType(0, PSX::Mouse);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read().pad.controllerType, 1);
    ASSERT_EQ(PADclose(), 0);

    storePadType(0, PSX::AnalogJoystick);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read().pad.controllerType, 5);
}

// A read after the close answers the controller, with nothing pressed: it
// takes no device again.
TEST_F(PSEmuProTest, CloseKeepsTheControllerReadableWithItsDevicesLetGo)
{
    model::Device& keyboard = attachKeyboard(3);
    storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
    start();
    keyboard.press(DIK_X);
    read();
    ASSERT_EQ(PADclose(), 0);
    ASSERT_NE(keyboard.connection(), nullptr);
    EXPECT_FALSE(keyboard.connection()->acquired);
    const HostRecord record = read();
    EXPECT_EQ(record.pad.controllerType, 4);
    EXPECT_EQ(record.pad.buttons, 0xFFFF);
    EXPECT_FALSE(keyboard.connection()->acquired);
}

TEST_F(PSEmuProTest, NullRecordIsIgnored)
{
    attachKeyboard(3);
    storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
    EXPECT_EQ(PADreadPort1(nullptr), 0);
    start();
    EXPECT_EQ(PADreadPort1(nullptr), 0);
    EXPECT_EQ(PADreadPort2(nullptr), 0);
    EXPECT_EQ(read().pad.controllerType, 4);
}

// How the host got to a state with no live controller, starting from a
// keyboard-bound digital pad on port 0.
class NoLiveControllerTest;

struct NoControllerCase {
    const char* name;
    std::function<void(NoLiveControllerTest&)> steps;
};

class NoLiveControllerTest : public PSEmuProTest, public ::testing::WithParamInterface<NoControllerCase> {
protected:
    void SetUp() override
    {
        PSEmuProTest::SetUp();
        attachKeyboard(3);
        storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
        machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.click(2); });
    }

public:
    void startAndRead()
    {
        start();
        ASSERT_EQ(read().pad.controllerType, 4);
    }
    LONG open() { return PADopen(window); }
    void storeKind(DWORD kind) { storeDword("P1PadType", kind); }
};

TEST_P(NoLiveControllerTest, ReadsAnswerAsAnEmptyPort)
{
    GetParam().steps(*this);
    EXPECT_EQ(manager().openedPad(), nullptr);
    for (ReadFunction readPort : {PADreadPort1, PADreadPort2}) {
        const HostRecord record = read(readPort);
        expectNothingAnswers(record);
        EXPECT_EQ(record.pad.reserved, HostFill);
        EXPECT_EQ(record.hostArea[0], HostFill);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, NoLiveControllerTest,
    ::testing::Values(NoControllerCase{"BeforeAnyCall", [](NoLiveControllerTest&) {}},
                      NoControllerCase{"AfterInitWithoutOpen", [](NoLiveControllerTest&) { ASSERT_EQ(PADinit(1), 0); }},
                      NoControllerCase{"AfterInitFollowingAnOpen",
                                       [](NoLiveControllerTest& t) {
                                           t.startAndRead();
                                           ASSERT_EQ(PADinit(1), 0);
                                       }},
                      NoControllerCase{"AfterOpenOfAnUnknownKind",
                                       [](NoLiveControllerTest& t) {
                                           t.startAndRead();
                                           t.storeKind(9);
                                           ASSERT_EQ(t.open(), -1);
                                       }},
                      NoControllerCase{"AfterShutdown",
                                       [](NoLiveControllerTest& t) {
                                           t.startAndRead();
                                           PADclose();
                                           PADshutdown();
                                       }},
                      NoControllerCase{"AfterConfigure",
                                       [](NoLiveControllerTest& t) {
                                           t.startAndRead();
                                           PADclose();
                                           ASSERT_EQ(PADconfigure(), 0);
                                       }},
                      NoControllerCase{"AfterAbout",
                                       [](NoLiveControllerTest& t) {
                                           t.startAndRead();
                                           PADclose();
                                           PADabout();
                                       }}),
    CaseName());

// A Dualshock on a keyboard, a mouse and a force-feedback gamepad, with
// effects for both motors.
class OutOfMemoryTest : public PSEmuProTest {
protected:
    void SetUp() override
    {
        PSEmuProTest::SetUp();
        storePadType(0, PSX::Dualshock);
        bindGamepad();
        storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
        storeBinding(0, PadConfigType::Normal, 13, 2, DIMOFS_BUTTON0);
        storeEffects(0, 1, GUID_Sine, GUID_ConstantForce);
    }

    model::Device& pad = attachPad(1, true);
    model::Device& mouse = attachMouse(2);
    model::Device& keyboard = attachKeyboard(3);
};

// Each allocation of the start-up fails in turn, until a start-up gets
// through without reaching the failing one.
TEST_F(OutOfMemoryTest, EveryAllocationOfTheStartUpFailsCleanly)
{
    size_t nth = 1;
    for (;; ++nth) {
        SCOPED_TRACE(nth);
        LONG started = -1;
        heap::failAllocation(nth);
        EXPECT_NO_THROW(started = PADinit(1) == 0 ? PADopen(window) : -1);
        const bool failed = heap::stopFailing();
        keyboard.press(DIK_X);
        const HostRecord during = read();
        if (started == 0)
            EXPECT_EQ(during.pad.buttons, 0xFFFF & ~CrossBit);
        else
            expectNothingAnswers(during);

        start();
        EXPECT_EQ(read().pad.buttons, 0xFFFF & ~CrossBit);
        keyboard.release(DIK_X);
        PADclose();
        PADshutdown();
        EXPECT_EQ(machine().input.liveObjects(), 0);
        if (!failed)
            break;
    }
    EXPECT_GT(nth, 20u);
}

// Makes the first device update of `call` fail as the Linux backend's does
// when memory runs out; what the call answered, which throws nothing.
template <typename Call>
LONG failingOnce(Call call)
{
    bool failing = true;
    const DeviceUpdateHook outOfMemory([&](model::Device&) {
        if (failing) {
            failing = false;
            throw std::bad_alloc();
        }
    });
    LONG answer = -2;
    EXPECT_NO_THROW(answer = call());
    EXPECT_FALSE(failing) << "the call read no device";
    return answer;
}

// On Linux a read attaches the controllers plugged back in, which
// allocates. A read that fails there answers an empty port, and the next one
// the controller again; so do a byte of the game's exchange and the
// question for keys.
TEST_F(PSEmuProTest, AReadThatFailsAnswersAnEmptyPortAndThrowsNothing)
{
    model::Device& keyboard = attachKeyboard(3);
    keyboard.press(DIK_X);
    storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
    start();
    for (ReadFunction readPort : {PADreadPort1, PADreadPort2}) {
        HostRecord record = freshRecord();
        EXPECT_EQ(failingOnce([&] { return readPort(&record.pad); }), 0);
        expectNothingAnswers(record);
        EXPECT_EQ(read(readPort).pad.buttons & CrossBit, 0);
    }

    // The exchange reads the devices at its first byte.
    EXPECT_EQ(failingOnce([] { return LONG(PADstartPoll(1)); }), 0xFF);
    EXPECT_EQ(PADstartPoll(1), 0xFF);
    EXPECT_EQ(PADpoll(0x42), 0x41);

    while (PADkeypressed() != 0) {
    }
    keyboard.press(DIK_ESCAPE);
    EXPECT_EQ(failingOnce([] { return PADkeypressed(); }), 0);
    EXPECT_EQ(PADkeypressed(), 0x1B);
}

TEST_F(PSEmuProTest, AboutAndConfigureRebuildAtTheNextOpen)
{
    attachKeyboard(3);
    storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
    start();
    PADabout();
    ASSERT_EQ(machine().desktop.dialogsShown().size(), 1u);
    EXPECT_EQ(machine().desktop.dialogsShown()[0].templateId, 101);
    EXPECT_EQ(PADconfigure(), 0);
    ASSERT_EQ(machine().desktop.dialogsShown().size(), 2u);
    EXPECT_EQ(machine().desktop.dialogsShown()[1].templateId, 102);
    EXPECT_EQ(manager().configuration(), nullptr);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read().pad.controllerType, 4);
}

}  // namespace
