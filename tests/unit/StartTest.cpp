// What a start (PADinit, then PADopen) builds, and what a later call keeps
// of it: DirectInput is created and the devices enumerated once per start
// as long as the store holds the settings the start read.
#include "DIDeviceXInput.h"
#include "PluginTest.h"
#include "resources/resource.h"

#include <functional>

namespace {

class StartTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
        // Settings of both ports, as the dialog saves them: a port with
        // nothing stored would have every device looked through.
        storePadType(1, PSX::DigitalPad);
    }

    // The DirectInput8Create and EnumDevices calls that `call` makes.
    struct Calls {
        unsigned creates;
        unsigned enumerations;
    };
    template <typename Call> Calls callsOf(Call call)
    {
        const unsigned creates = machine().input.createCalls();
        const unsigned enumerations = machine().input.enumerationCalls();
        call();
        return Calls{machine().input.createCalls() - creates, machine().input.enumerationCalls() - enumerations};
    }

    // What PADinit alone costs: one DirectInput and one round of enumeration.
    Calls oneInit()
    {
        const Calls calls = callsOf([] { EXPECT_EQ(PADinit(1), 0); });
        PADshutdown();
        return calls;
    }

    unsigned short pressed() { return static_cast<unsigned short>(~read().pad.buttons); }

    model::Device& keyboard = attachKeyboard(1);
};

// PADopen right after PADinit, and the second PADinit and PADopen of a
// host that starts both ports (pcsxr), find the devices once: with the
// key listener's own keyboard, two DirectInput objects in all.
TEST_F(StartTest, AStartFindsTheDevicesOnce)
{
    storeBinding(1, PadConfigType::Normal, 13, 1, DIK_C);
    const Calls init = oneInit();
    EXPECT_EQ(init.creates, 1u);
    EXPECT_GT(init.enumerations, 0u);

    const Calls onePort = callsOf([this] {
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(window), 0);
    });
    EXPECT_EQ(onePort.creates, 2u);
    EXPECT_EQ(onePort.enumerations, init.enumerations);
    keyboard.press(DIK_X);
    EXPECT_EQ(pressed(), CrossBit);
    keyboard.release(DIK_X);
    PADclose();
    PADshutdown();

    const Calls bothPorts = callsOf([this] {
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADinit(2), 0);
        ASSERT_EQ(PADopen(window), 0);
        ASSERT_EQ(PADopen(window), 0);
    });
    EXPECT_EQ(bothPorts.creates, 2u);
    EXPECT_EQ(bothPorts.enumerations, init.enumerations);
    keyboard.press(DIK_C);
    EXPECT_EQ(read(PADreadPort2).pad.buttons, 0xFFFF & ~CircleBit);
    EXPECT_EQ(keyboard.calls(model::Call::CreateDevice), 1u + 2u + 2u) << "a device and a listener a start";
}

// With game controllers bound on both ports, a start looks through them
// once and loads XInput once, whether the host starts one port and opens
// once (PADinit, PADopen) or starts and opens each port (pcsxr: PADinit(1),
// PADinit(2), PADopen, PADopen).
TEST_F(StartTest, AStartLooksThroughTheGameControllersOnce)
{
    attachPad(2);
    attachPad(3);
    storeBinding(0, PadConfigType::Normal, 13, 2, DIJOFS_BUTTON(0));
    storeBinding(1, PadConfigType::Normal, 13, 3, DIJOFS_BUTTON(1));
    const struct {
        const char* name;
        std::function<void()> start, stop;
    } hosts[] = {
        {"one port",
         [this] {
             ASSERT_EQ(PADinit(1), 0);
             ASSERT_EQ(PADopen(window), 0);
         },
         [] {
             PADclose();
             PADshutdown();
         }},
        {"both ports",
         [this] {
             ASSERT_EQ(PADinit(1), 0);
             ASSERT_EQ(PADinit(2), 0);
             ASSERT_EQ(PADopen(window), 0);
             ASSERT_EQ(PADopen(window), 0);
         },
         [] {
             PADclose();
             PADclose();
             PADshutdown();
             PADshutdown();
         }},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.name);
        const unsigned gameControllerLooks = machine().input.enumerationCalls(DI8DEVCLASS_GAMECTRL);
        const size_t libraryLoads = machine().kernel.libraryRequests().size();
        const Calls start = callsOf(host.start);
        EXPECT_EQ(start.creates, 2u) << "the plugin's DirectInput and the key listener's";
        EXPECT_EQ(machine().input.enumerationCalls(DI8DEVCLASS_GAMECTRL) - gameControllerLooks, 1u);
        const std::vector<std::string>& requests = machine().kernel.libraryRequests();
        EXPECT_EQ(std::vector<std::string>(requests.begin() + std::ptrdiff_t(libraryLoads), requests.end()),
                  std::vector<std::string>{"xinput1_4.dll"});
        host.stop();
    }
}

// A start looks through the device classes, keyboards, mice, game
// controllers, only until it has found every device the settings bind, and
// prepares no other: game controllers and XInput's slots, which take long
// to look at, only when a binding names one. The dialog lists them all.
TEST_F(StartTest, AStartLooksOnlyForTheDevicesItsSettingsBind)
{
    model::Device& mouse = attachMouse(2);
    model::Device& pad = attachPad(3);
    machine().xinput.connect(1);
    struct Case {
        const char* name;
        std::function<void()> bind;
        unsigned enumerations;
        bool mousePrepared, padPrepared, xinputAsked;
    };
    const Case cases[] = {
        {"keys", [] {}, 1, false, false, false},
        {"keys and a mouse button", [this] { storeBinding(0, PadConfigType::Normal, 13, 2, DIMOFS_BUTTON0); }, 2,
         true, false, false},
        {"a pad's button on the other port",
         [this] { storeBinding(1, PadConfigType::Normal, 13, 3, DIJOFS_BUTTON(0)); }, 3, true, true, false},
        {"an XInput pad's button",
         [this] {
             machine().registry.setBinary(Key, valueName(0, "Normal12"),
                                          keyRecord(DIDeviceXInput::slotGuid(1), DIJOFS_BUTTON(0), 0));
         },
         3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.bind();
        mouse.clearCalls();
        pad.clearCalls();
        const unsigned xinputCalls = machine().xinput.getStateCalls(1);
        const Calls start = callsOf([this] {
            ASSERT_EQ(PADinit(1), 0);
            ASSERT_EQ(PADopen(window), 0);
        });
        EXPECT_EQ(start.enumerations, c.enumerations);
        EXPECT_EQ(mouse.calls(model::Call::CreateDevice) != 0, c.mousePrepared);
        EXPECT_EQ(pad.calls(model::Call::CreateDevice) != 0, c.padPrepared);
        EXPECT_EQ(machine().xinput.getStateCalls(1) != xinputCalls, c.xinputAsked);
        EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), c.padPrepared ? 1u : 0u);
        keyboard.press(DIK_X);
        EXPECT_EQ(pressed(), CrossBit);
        keyboard.release(DIK_X);
        PADclose();
        PADshutdown();
    }
}

// A dead zone and saturation the controller cannot take keep only a port
// that plays that controller from starting.
TEST_F(StartTest, AxisRecordOfAControllerNoBindingNamesIsLeftAlone)
{
    model::Device& pad = attachPad(3);
    machine().registry.setBinary(Key, "DIAxisDeadzone&Saturation", axisRecord(model::testGuid(3), 9000, 500));
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(pad.calls(model::Call::CreateDevice), 0u);
    PADclose();
    PADshutdown();

    storeBinding(0, PadConfigType::Normal, 13, 3, DIJOFS_BUTTON(0));
    ASSERT_EQ(PADinit(1), 0);
    EXPECT_EQ(PADopen(window), -1);
}

// pcsxr starts both ports and opens each (PADinit(1), PADinit(2), PADopen,
// PADopen): the settings are read once, one query a value, while the store
// tells that nothing was written since. A write has the next start read
// them again; settings written in the very tick of a load are read again
// too, as the store cannot tell then.
TEST_F(StartTest, AStartReadsTheSettingsOnce)
{
    storeBinding(1, PadConfigType::Normal, 13, 1, DIK_C);
    machine().clock.advance(1);
    const auto queriesOf = [this](const std::function<void()>& call) {
        const size_t queries = machine().registry.valueQueries();
        call();
        return machine().registry.valueQueries() - queries;
    };
    // What a start plays: the first controller of each port and the multitaps.
    const size_t oneLoad = queriesOf([] {
        ConfigPSEmuPro settings;
        ASSERT_TRUE(settings.loadPlayed());
    });
    EXPECT_EQ(queriesOf([this] {
                  ASSERT_EQ(PADinit(1), 0);
                  ASSERT_EQ(PADinit(2), 0);
                  ASSERT_EQ(PADopen(window), 0);
                  ASSERT_EQ(PADopen(window), 0);
              }),
              oneLoad);
    keyboard.press(DIK_C);
    EXPECT_EQ(read(PADreadPort2).pad.buttons, 0xFFFF & ~CircleBit);
    keyboard.release(DIK_C);
    PADclose();
    PADclose();
    PADshutdown();
    PADshutdown();

    machine().clock.advance(1);
    EXPECT_EQ(queriesOf([] { ASSERT_EQ(PADinit(1), 0); }), oneLoad);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_Z);
    EXPECT_EQ(queriesOf([this] { ASSERT_EQ(PADopen(window), 0); }), oneLoad);
    keyboard.press(DIK_Z);
    EXPECT_EQ(pressed(), CrossBit);
    keyboard.release(DIK_Z);
    PADclose();
    PADshutdown();

    EXPECT_EQ(queriesOf([this] {
                  ASSERT_EQ(PADinit(1), 0);
                  ASSERT_EQ(PADopen(window), 0);
              }),
              2 * oneLoad)
        << "written in the tick of the load";
}

// Whatever writes the store between PADinit and PADopen (the dialog, another
// program, the settings program on Linux), the open plays what it holds;
// the same values written again change nothing.
TEST_F(StartTest, SettingsWrittenAfterInitPlayFromTheOpen)
{
    machine().clock.advance(1);
    ASSERT_EQ(PADinit(1), 0);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_Z);
    ASSERT_EQ(PADopen(window), 0);
    keyboard.press(DIK_Z);
    EXPECT_EQ(pressed(), CrossBit);
    keyboard.release(DIK_Z);
    PADclose();
    PADshutdown();

    machine().clock.advance(1);
    ASSERT_EQ(PADinit(1), 0);
    const model::Registry::Value kept = *machine().registry.value(Key, "P1Normal14");
    machine().registry.setBinary(Key, "P1Normal14", {});
    machine().registry.setBinary(Key, "P1Normal14", kept.data);
    const Calls open = callsOf([this] { ASSERT_EQ(PADopen(window), 0); });
    EXPECT_EQ(open.enumerations, 0u);
    keyboard.press(DIK_Z);
    EXPECT_EQ(pressed(), CrossBit);
}

// The dialog between PADinit and PADopen leaves nothing to keep.
TEST_F(StartTest, DialogBetweenInitAndOpenIsPlayedFromTheOpen)
{
    ASSERT_EQ(PADinit(1), 0);
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogJoystick"));
        dialog.click(IDC_BUTTON_OK);
    });
    ASSERT_EQ(PADconfigure(), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(read().pad.controllerType, 5);
}

// A game controller plugged in between PADinit and PADopen plays if the
// settings bind it: the open looks for the devices again when a bound one
// was missing, once. One the settings do not bind changes nothing.
TEST_F(StartTest, ControllerPluggedInAfterInitPlaysIfItIsBound)
{
    storeBinding(0, PadConfigType::Normal, 13, 2, DIJOFS_BUTTON(0));
    ASSERT_EQ(PADinit(1), 0);
    model::Device& pad = attachPad(2);
    const Calls opens = callsOf([this] {
        ASSERT_EQ(PADopen(window), 0);
        ASSERT_EQ(PADopen(window), 0);
    });
    EXPECT_EQ(opens.creates, 2u);
    pad.press(DIJOFS_BUTTON(0));
    EXPECT_EQ(pressed(), CircleBit);
    PADclose();
    PADclose();
    PADshutdown();

    storeBinding(0, PadConfigType::Normal, 12, 4, DIJOFS_BUTTON(0));
    ASSERT_EQ(PADinit(1), 0);
    const Calls stillMissing = callsOf([this] {
        ASSERT_EQ(PADopen(window), 0);
        ASSERT_EQ(PADopen(window), 0);
    });
    EXPECT_EQ(stillMissing.creates, 2u) << "looked again once";
    PADclose();
    PADclose();
    PADshutdown();

    machine().registry.setBinary(Key, "P1Normal12", {});
    ASSERT_EQ(PADinit(1), 0);
    attachPad(3);
    const Calls unbound = callsOf([this] { ASSERT_EQ(PADopen(window), 0); });
    EXPECT_EQ(unbound.enumerations, 0u);
}

// After the host's last PADclose (a pause), the next PADopen builds anew:
// a bound controller plugged in meanwhile plays.
TEST_F(StartTest, OpenAfterTheLastCloseBuildsAnew)
{
    storeBinding(0, PadConfigType::Normal, 13, 2, DIJOFS_BUTTON(0));
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    ASSERT_EQ(PADopen(window), 0);
    PADclose();
    PADclose();
    model::Device& pad = attachPad(2);
    const Calls open = callsOf([this] { ASSERT_EQ(PADopen(window), 0); });
    EXPECT_EQ(open.creates, 2u);
    pad.press(DIJOFS_BUTTON(0));
    EXPECT_EQ(pressed(), CircleBit);
}

// A PADinit while the controllers are read replaces them, as ever: the
// reads answer no controller until the next PADopen.
TEST_F(StartTest, InitWhileOpenStartsOver)
{
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    keyboard.press(DIK_X);
    EXPECT_EQ(pressed(), CrossBit);
    ASSERT_EQ(PADinit(1), 0);
    EXPECT_EQ(read().pad.controllerType, 4);
    EXPECT_EQ(read().pad.buttons, 0xFFFF);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(pressed(), CrossBit);
}

// An open that fails leaves nothing for the next start to keep: it builds
// anew and plays.
TEST_F(StartTest, FailedOpenLeavesNothingToKeep)
{
    ASSERT_EQ(PADinit(1), 0);
    keyboard.fail(model::Call::SetCooperativeLevel, DIERR_INVALIDPARAM);
    EXPECT_EQ(PADopen(window), -1);
    const Calls start = callsOf([this] {
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(window), 0);
    });
    EXPECT_EQ(start.creates, 2u);
    keyboard.press(DIK_X);
    EXPECT_EQ(pressed(), CrossBit);
}

}  // namespace
