// The manager behind the exports: which objects it builds from the stored
// settings, how it hands the settings over, and what it leaves behind.
#include "Config/Config.h"
#include "Config/ConfigFPSE.h"
#include "DIPSXDevice.h"
#include "FakeFPSEHost.h"
#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/PSXLptPad.h"
#include "Pad/PSXMouse.h"
#include "PadExchange.h"
#include "PadTest.h"
#include "PluginTest.h"

#include <typeinfo>

namespace {

using ::operator<<;

class OstrakinManagerTest : public PluginTest {
protected:
    bool init(int port = 0) { return manager().init(PSX::PSEmuPro, port, nullptr); }

    bool isEmpty() { return manager().pad() == nullptr && manager().device() == nullptr && !manager().configuration(); }
    // Nothing but the controller's state: no input source, no store, nothing
    // for the reads.
    bool holdsOnlyTheController(const PSXPad* controller)
    {
        return manager().pad() == controller && manager().device() == nullptr && !manager().configuration() &&
               manager().openedPad() == nullptr;
    }

    // A keyboard with Cross bound in both key sets, so that every kind has
    // a binding to open with.
    model::Device& bindKeyboard(int port = 0)
    {
        model::Device& keyboard = attachKeyboard(1);
        storeBinding(port, PadConfigType::Normal, 14, 1, DIK_X);
        storeBinding(port, PadConfigType::Mouse, 14, 1, DIK_X);
        return keyboard;
    }
};

TEST_F(OstrakinManagerTest, ParallelPortKindGetsTheRealControllerWithTheStoredWiring)
{
    machine().ports.driverInstalled = true;
    sim::PSXController& controller = machine().ports.wireController(0x278, sim::LptPins{13, 2, 5, 4, 15});
    storePadType(0, PSX::PSXLPT);
    storeDword("P1PSXLPTPort", 0x278);
    storeDword("P1PSXLPTDAT", 13);
    storeDword("P1PSXLPTSEL", 5);
    storeDword("P1PSXLPTACK", 15);
    storeDword("P1PSXLPTWait", 0);

    ASSERT_TRUE(init());
    ASSERT_NE(manager().pad(), nullptr);
    EXPECT_EQ(typeid(*manager().pad()), typeid(PSXLptPad));
    ASSERT_NE(manager().device(), nullptr);
    EXPECT_EQ(typeid(*manager().device()), typeid(DummyPSXDevice));
    EXPECT_EQ(machine().input.createCalls(), 0u);

    controller.setButtons(0xEF, 0xBF);
    EXPECT_EQ(runExchange(*manager().pad(), ReadExchange), "FF 41 5A EF BF FF FF FF FF");
    EXPECT_EQ(controller.exchanges(), 1u);
}

unsigned accessesOfPort(WORD base)
{
    return sim::machine().ports.accesses(base) + sim::machine().ports.accesses(base + 1) +
           sim::machine().ports.accesses(base + 2);
}

// Only the chosen port is ever written, from the first access on, and a
// wiring the port cannot carry fails the start before any access.
struct StoredWiringCase {
    const char* name;
    DWORD sel;
    bool starts;
};

TEST_F(OstrakinManagerTest, ParallelPortKindTouchesOnlyTheStoredPort)
{
    for (const StoredWiringCase& c : {StoredWiringCase{"SEL on pin 5", 5, true},
                                      StoredWiringCase{"SEL on pin 17, inverted by the port", 17, true},
                                      StoredWiringCase{"SEL on ground pin 20", 20, false},
                                      StoredWiringCase{"SEL on a status pin", 13, false}}) {
        SCOPED_TRACE(c.name);
        sim::machine().reset();
        machine().ports.driverInstalled = true;
        machine().ports.installParallelPort(0x278);
        storePadType(0, PSX::PSXLPT);
        storeDword("P1PSXLPTPort", 0x278);
        storeDword("P1PSXLPTSEL", c.sel);

        EXPECT_EQ(init(), c.starts);
        EXPECT_EQ(accessesOfPort(0x378), 0u);
        EXPECT_EQ(accessesOfPort(0x278) > 0, c.starts);
        if (c.starts) {
            EXPECT_TRUE(machine().ports.pin(0x278, c.sel)) << "SEL released";
            EXPECT_TRUE(machine().ports.pin(0x278, 4)) << "CLK idle";
        }
    }
}

TEST_F(OstrakinManagerTest, UnknownStoredKindFailsWithoutAController)
{
    bindKeyboard();
    for (DWORD kind : {7u, 9u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(kind);
        storePadType(0, PSX::DigitalPad);
        ASSERT_TRUE(init());
        ASSERT_TRUE(manager().open(window));
        const unsigned creates = machine().input.createCalls();

        storeDword("P1PadType", kind);
        EXPECT_FALSE(init());
        EXPECT_EQ(manager().pad(), nullptr);
        EXPECT_EQ(manager().openedPad(), nullptr);
        ASSERT_NE(manager().device(), nullptr);
        EXPECT_EQ(typeid(*manager().device()), typeid(DIPSXDevice));
        EXPECT_EQ(machine().input.createCalls(), creates + 1);
        ASSERT_NE(manager().configuration(), nullptr);
        EXPECT_EQ(DWORD(manager().configuration()->getPadType(0)), kind);
        manager().shutdown();
    }
}

TEST_F(OstrakinManagerTest, UnknownEmulatorTypeFailsAndLeavesNoStore)
{
    bindKeyboard();
    ASSERT_TRUE(init());
    ASSERT_TRUE(manager().open(window));
    EXPECT_FALSE(manager().init(static_cast<PSX::EmulatorType>(2), 0, nullptr));
    EXPECT_EQ(manager().configuration(), nullptr);
    EXPECT_EQ(manager().openedPad(), nullptr);
}

TEST_F(OstrakinManagerTest, StoreThatCannotBeOpenedFailsInit)
{
    machine().registry.createError = ERROR_ACCESS_DENIED;
    EXPECT_FALSE(init(1));
    EXPECT_EQ(manager().portIndex(), 1);
    EXPECT_EQ(manager().pad(), nullptr);
    EXPECT_EQ(manager().device(), nullptr);
    EXPECT_EQ(machine().input.createCalls(), 0u);
    EXPECT_EQ(machine().registry.openHandles(), 0u);
}

// The controller lives on, let go of the old input source, which init has
// already replaced by then; no read reaches it.
TEST_F(OstrakinManagerTest, InputSourceThatCannotStartLeavesNoControllerReadable)
{
    bindKeyboard();
    ASSERT_TRUE(init());
    ASSERT_TRUE(manager().open(window));
    const PSXPad* controller = manager().pad();
    machine().input.failCreate(DIERR_GENERIC);
    EXPECT_FALSE(init());
    EXPECT_EQ(manager().pad(), controller);
    EXPECT_EQ(manager().openedPad(), nullptr);
    ASSERT_NE(manager().device(), nullptr);
    EXPECT_FALSE(manager().open(window));
    EXPECT_EQ(manager().openedPad(), nullptr);
}

// A force-feedback pad with Cross bound and effects stored for both motors.
class ForceFeedbackTest : public OstrakinManagerTest {
protected:
    void storePad(int port, PSX::PadType kind)
    {
        storePadType(port, kind);
        storeBinding(port, PadConfigType::Normal, 14, 1, DIJOFS_BUTTON(0));
        storeBinding(port, PadConfigType::Mouse, 14, 1, DIJOFS_BUTTON(0));
        storeEffects(port, 1, GUID_Sine, GUID_ConstantForce);
    }

    model::Device& pad = attachPad(1, true);
};

// The port starts without it, with its present pad's bindings and effects.
TEST_F(ForceFeedbackTest, BindingOfAnAbsentDeviceIsLeftOutOfTheStart)
{
    storePad(0, PSX::AnalogPad);
    storeBinding(0, PadConfigType::Normal, 13, 9, DIJOFS_BUTTON(1));
    EXPECT_TRUE(init());
    EXPECT_EQ(pad.effects().size(), 2u);
}

struct KindCase {
    const char* name;
    PSX::PadType kind;
    const std::type_info* controller;
    unsigned char hostType;
    size_t effects;
};

const KindCase EmulatedKinds[] = {
    {"DigitalPad", PSX::DigitalPad, &typeid(DigitalPad), 4, 0},
    {"Mouse", PSX::Mouse, &typeid(PSXMouse), 1, 0},
    {"AnalogJoystick", PSX::AnalogJoystick, &typeid(AnalogJoystick), 5, 0},
    {"AnalogPad", PSX::AnalogPad, &typeid(AnalogPad), 7, 2},
    {"Dualshock", PSX::Dualshock, &typeid(Dualshock), 7, 2},
};

// The kind stored for the second port, with an effect record of an absent
// device besides the pad's.
class EmulatedKindTest : public ForceFeedbackTest, public ::testing::WithParamInterface<KindCase> {
protected:
    void SetUp() override
    {
        ForceFeedbackTest::SetUp();
        storePad(1, GetParam().kind);
        storeEffects(1, 9, GUID_Square, GUID_Square);
    }
};

TEST_P(EmulatedKindTest, GetsItsControllerAndTheDirectInputSource)
{
    ASSERT_TRUE(init(1));
    EXPECT_EQ(manager().portIndex(), 1);
    ASSERT_NE(manager().pad(), nullptr);
    EXPECT_EQ(typeid(*manager().pad()), *GetParam().controller);
    ASSERT_NE(manager().device(), nullptr);
    EXPECT_EQ(typeid(*manager().device()), typeid(DIPSXDevice));
    ASSERT_NE(manager().configuration(), nullptr);
    EXPECT_EQ(manager().configuration()->getPadType(1), GetParam().kind);
    EXPECT_EQ(manager().openedPad(), nullptr);

    ASSERT_TRUE(manager().open(window));
    EXPECT_EQ(manager().openedPad(), manager().pad());
    HostRecord record = freshRecord();
    readController(manager().openedPad(), &record.pad);
    EXPECT_EQ(record.pad.controllerType, GetParam().hostType);
}

TEST_P(EmulatedKindTest, EffectsReachThePadOnlyForKindsWithMotors)
{
    ASSERT_TRUE(init(1));
    ASSERT_EQ(pad.effects().size(), GetParam().effects);
    if (GetParam().effects != 0) {
        EXPECT_EQ(pad.effects()[0]->type, GUID_Sine);
        EXPECT_EQ(pad.effects()[1]->type, GUID_ConstantForce);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmulatedKindTest, ::testing::ValuesIn(EmulatedKinds), CaseName());

// The FPSE host's texts decide; what the registry holds plays no part.
TEST_F(OstrakinManagerTest, FPSEStoreStartsTheControllerFromTheHostsTexts)
{
    FakeFPSEHost host;
    model::Device& keyboard = attachKeyboard(1);
    host.texts["P2PadType"] = "5";
    host.texts["P2Normal14"] = hexText(keyRecord(model::testGuid(1), DIK_X));
    host.texts["P2Normal04"] = hexText(keyRecord(model::testGuid(1), DIK_UP));
    storePadType(1, PSX::Mouse);

    ASSERT_TRUE(manager().init(PSX::FPSE, 1, &host.hostInterface));
    ASSERT_NE(manager().configuration(), nullptr);
    EXPECT_EQ(typeid(*manager().configuration()), typeid(ConfigFPSE));
    ASSERT_NE(manager().pad(), nullptr);
    EXPECT_EQ(typeid(*manager().pad()), typeid(Dualshock));
    ASSERT_TRUE(manager().open(window));
    keyboard.press(DIK_X);
    keyboard.press(DIK_UP);
    HostRecord record = freshRecord();
    readController(manager().openedPad(), &record.pad);
    EXPECT_EQ(record.pad.controllerType, 7);
    EXPECT_EQ(record.pad.buttons, 0xBFEF);
    EXPECT_EQ(sticks(record), FieldBytes(4, 0x80));
    EXPECT_EQ(host.sections, std::set<std::string>{"padOstrakin"});
    EXPECT_EQ(host.texts.count("Version"), 0u);
}

TEST_F(OstrakinManagerTest, ShutdownTwiceIsHarmless)
{
    bindKeyboard();
    ASSERT_TRUE(init());
    ASSERT_TRUE(manager().open(window));
    manager().shutdown();
    EXPECT_TRUE(isEmpty());
    EXPECT_EQ(manager().openedPad(), nullptr);
    EXPECT_EQ(machine().input.liveObjects(), 0);
    manager().shutdown();
    EXPECT_TRUE(isEmpty());
}

TEST_F(OstrakinManagerTest, CloseBeforeOpenKeepsEverythingForTheOpen)
{
    model::Device& keyboard = bindKeyboard();
    ASSERT_TRUE(init());
    manager().close();
    EXPECT_NE(manager().pad(), nullptr);
    EXPECT_NE(manager().device(), nullptr);
    ASSERT_TRUE(manager().open(window));
    keyboard.press(DIK_X);
    EXPECT_EQ(runExchange(*manager().openedPad(), ReadExchange), "FF 41 5A FF BF FF FF FF FF");
}

TEST_F(OstrakinManagerTest, OpenAndCloseWithoutAnInputSource)
{
    EXPECT_FALSE(manager().open(window));
    manager().close();
    EXPECT_EQ(manager().openedPad(), nullptr);
    bindKeyboard();
    ASSERT_TRUE(init());
    manager().shutdown();
    EXPECT_FALSE(manager().open(window));
    manager().close();
    EXPECT_EQ(manager().openedPad(), nullptr);
}

TEST_F(OstrakinManagerTest, AboutShowsTheBoxAndLeavesOnlyTheController)
{
    bindKeyboard();
    ASSERT_TRUE(init());
    ASSERT_TRUE(manager().open(window));
    const PSXPad* controller = manager().pad();
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) { dialog.click(2); });
    EXPECT_TRUE(manager().about(PSX::PSEmuPro, nullptr));
    ASSERT_EQ(machine().desktop.dialogsShown().size(), 1u);
    EXPECT_EQ(machine().desktop.dialogsShown()[0].templateId, 101);
    EXPECT_EQ(machine().desktop.dialogsShown()[0].result, 2);
    EXPECT_TRUE(holdsOnlyTheController(controller));
    EXPECT_EQ(machine().input.liveObjects(), 0);
}

// The dialog prepares DirectInput once for itself and releases it.
TEST_F(OstrakinManagerTest, ConfigRunsTheDialogAndLeavesOnlyTheController)
{
    bindKeyboard();
    ASSERT_TRUE(init());
    ASSERT_TRUE(manager().open(window));
    const PSXPad* controller = manager().pad();
    const unsigned creates = machine().input.createCalls();
    EXPECT_TRUE(manager().config(PSX::PSEmuPro, nullptr));
    EXPECT_TRUE(holdsOnlyTheController(controller));
    EXPECT_EQ(machine().input.createCalls(), creates + 1);
    EXPECT_EQ(machine().input.liveObjects(), 0);

    machine().desktop.failDialogs(true);
    EXPECT_FALSE(manager().config(PSX::PSEmuPro, nullptr));
    EXPECT_TRUE(holdsOnlyTheController(controller));
    EXPECT_EQ(machine().input.liveObjects(), 0);
}

TEST_F(OstrakinManagerTest, NegativePositionAnswersFFAndChangesNothing)
{
    storePadType(0, PSX::Dualshock);
    model::Device& keyboard = bindKeyboard();
    ASSERT_TRUE(init());
    ASSERT_TRUE(manager().open(window));
    keyboard.press(DIK_X);
    PSXPad& pad = *manager().openedPad();
    const std::string before = runExchange(pad, ReadExchange);
    for (int position : {-1, -9, -100000})
        EXPECT_EQ(pad.com(position, 0x01), 0xFF) << position;
    EXPECT_EQ(runExchange(pad, ReadExchange), before);
    EXPECT_EQ(before, "FF 73 5A FF BF 80 80 80 80");
}

}  // namespace
