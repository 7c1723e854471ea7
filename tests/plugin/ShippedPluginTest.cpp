// The shipped plugin library, loaded as a host loads it: its exports answer,
// it leaves no diagnostics anywhere, and unloading it releases everything.
#include "Config/ConfigPSEmuPro.h"
#include "DeviceUpdateHook.h"
#include "HeapCounter.h"
#include "PluginLibrary.h"
#include "SimTest.h"
#include "StoredRecords.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class ShippedPluginTest : public SimTest {
protected:
    void SetUp() override
    {
        machine().desktop.setForeground(window);
        std::string error;
        plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error);
        ASSERT_NE(plugin, nullptr) << error;
    }
    void TearDown() override { plugin.reset(); }

    const padhost::PluginExports& call() const { return plugin->exports(); }

    // A keyboard with Cross bound for the first port's digital pad.
    model::Device& bindKeyboard()
    {
        model::Device& keyboard = machine().input.attach(model::DeviceSpec::keyboard(model::testGuid(1), "Keyboard"));
        machine().registry.setBinary(Key, "P1Normal14", keyRecord(model::testGuid(1), DIK_X));
        return keyboard;
    }

    void expectNoDiagnostics()
    {
        EXPECT_FALSE(machine().kernel.fileExists("debuglog.txt"));
        EXPECT_FALSE(machine().kernel.consoleAllocated());
        EXPECT_TRUE(machine().desktop.messageBoxes().empty());
    }

    static constexpr const char* Key = ConfigPSEmuPro::RegistryKey;

    HWND window = machine().desktop.createWindow("emulator");
    std::unique_ptr<padhost::PluginLibrary> plugin;
};

TEST_F(ShippedPluginTest, ExportsAnswer)
{
    EXPECT_EQ(call().PADquery(), 3);
    EXPECT_EQ(call().PADtest(), 0);
    EXPECT_EQ(call().PSEgetLibType(), 8u);
    EXPECT_EQ(call().PSEgetLibVersion(), 0x00010102u);
    EXPECT_STREQ(call().PSEgetLibName(), "Ostrakin Pad Plugin");
}

TEST_F(ShippedPluginTest, SessionReadsTheBoundKeyboard)
{
    model::Device& keyboard = bindKeyboard();
    ASSERT_EQ(call().PADinit(1), 0);
    ASSERT_EQ(call().PADopen(window), 0);
    keyboard.press(DIK_X);
    padhost::PadData record = padhost::freshRecord();
    EXPECT_EQ(call().PADreadPort1(&record), 0);
    EXPECT_EQ(record.controllerType, 4);
    EXPECT_EQ(record.buttons, 0xBFFF);
    EXPECT_EQ(padhost::strayWrites(record), "");
    EXPECT_EQ(call().PADclose(), 0);
    EXPECT_EQ(call().PADshutdown(), 0);
    EXPECT_EQ(machine().input.liveObjects(), 0);
}

TEST_F(ShippedPluginTest, ReadsMakeNoHeapAllocation)
{
    model::Device& keyboard = bindKeyboard();
    const size_t loaded = heap::allocations();
    ASSERT_EQ(call().PADinit(1), 0);
    ASSERT_EQ(call().PADopen(window), 0);
    ASSERT_GT(heap::allocations(), loaded) << "the plugin's allocations are not counted";
    padhost::PadData record = padhost::freshRecord();
    call().PADreadPort1(&record);
    keyboard.press(DIK_X);
    const size_t before = heap::allocations();
    for (int i = 0; i < 10; ++i) {
        call().PADreadPort1(&record);
        call().PADreadPort2(&record);
        call().PADstartPoll(1);
        for (uint8_t byte : {0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})
            call().PADpoll(byte);
        call().PADkeypressed();
    }
    EXPECT_EQ(heap::allocations(), before);
    EXPECT_EQ(record.buttons, 0xBFFF);
}

// The exports beyond the thirteen, as a host finds them in the library file.
TEST_F(ShippedPluginTest, TheGamesExchangeAndTheKeysThroughTheLibrary)
{
    model::Device& keyboard = bindKeyboard();
    ASSERT_NE(call().PADstartPoll, nullptr);
    ASSERT_NE(call().PADpoll, nullptr);
    ASSERT_NE(call().PADkeypressed, nullptr);
    ASSERT_EQ(call().PADinit(1), 0);
    ASSERT_EQ(call().PADopen(window), 0);
    keyboard.press(DIK_X);
    std::vector<uint8_t> answers = {call().PADstartPoll(1)};
    for (uint8_t byte : {0x42, 0x00, 0x00, 0x00})
        answers.push_back(call().PADpoll(byte));
    EXPECT_EQ(answers, (std::vector<uint8_t>{0xFF, 0x41, 0x5A, 0xFF, 0xBF}));
    EXPECT_EQ(call().PADkeypressed(), 'X');
    EXPECT_EQ(call().PADkeypressed(), 0);
}

TEST_F(ShippedPluginTest, WritesNoDiagnosticsOnAnyPath)
{
    bindKeyboard();
    padhost::PadData record = padhost::freshRecord();
    call().PADreadPort1(&record);
    EXPECT_EQ(call().PADinit(0), -1);
    EXPECT_EQ(call().PADinit(1), 0);
    EXPECT_EQ(call().PADopen(window), 0);
    call().PADreadPort1(&record);
    call().PADclose();
    call().PADabout();
    EXPECT_EQ(call().PADconfigure(), 0);
    machine().registry.setDword(Key, "P1PadType", 9);
    EXPECT_EQ(call().PADinit(1), -1);
    EXPECT_EQ(call().PADopen(window), -1);
    machine().registry.setDword(Key, "P1PadType", 0);
    EXPECT_EQ(call().PADinit(1), -1);
    call().PADshutdown();
    plugin.reset();
    expectNoDiagnostics();
    EXPECT_EQ(machine().desktop.dialogsShown().size(), 2u);
}

// Why a port does not start is for users: the shipped build tells it.
TEST_F(ShippedPluginTest, TellsWhyAPortDoesNotStart)
{
    machine().registry.setDword(Key, "P2PadType", 9);
    EXPECT_EQ(call().PADinit(2), -1);
    EXPECT_EQ(call().PADopen(window), -1);
    EXPECT_EQ(machine().kernel.debugStrings(),
              std::vector<std::string>{"port 2 does not start: the stored controller kind 9 is none of 0 to 6; "
                                       "settings: HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu "
                                       "Pro\\PAD\\padOstrakin\n"});
}

TEST_F(ShippedPluginTest, UnloadingRunsTheDetachStep)
{
    bindKeyboard();
    ASSERT_EQ(call().PADinit(1), 0);
    ASSERT_EQ(call().PADopen(window), 0);
    EXPECT_GT(machine().input.liveObjects(), 0);
    plugin.reset();
    EXPECT_EQ(machine().input.liveObjects(), 0);
    EXPECT_EQ(machine().registry.openHandles(), 0u);
    EXPECT_EQ(machine().kernel.openHandles(), 0u);
}

// A fresh load starts at the first port, whatever the last load chose.
TEST_F(ShippedPluginTest, ReloadedPluginStartsAfresh)
{
    bindKeyboard();
    machine().registry.setDword(Key, "P2PadType", 2);
    ASSERT_EQ(call().PADinit(2), 0);
    ASSERT_EQ(call().PADopen(window), 0);
    padhost::PadData secondPort = padhost::freshRecord();
    call().PADreadPort1(&secondPort);
    EXPECT_EQ(secondPort.controllerType, 1);
    plugin.reset();
    std::string error;
    plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error);
    ASSERT_NE(plugin, nullptr) << error;
    ASSERT_EQ(call().PADopen(window), 0);
    padhost::PadData record = padhost::freshRecord();
    call().PADreadPort1(&record);
    EXPECT_EQ(record.controllerType, 4);
}

// An emulator that ends with the plugin open and never unloads it: the
// process's end runs the detach step, which waits for no read, not even one
// on the thread that called exit(), as Xlib calls it from inside a read when
// the X server goes away.
using ShippedPluginDeathTest = ShippedPluginTest;

TEST_F(ShippedPluginDeathTest, ExitFromInsideAReadEndsTheProcess)
{
    bindKeyboard();
    ASSERT_EQ(call().PADinit(1), 0);
    ASSERT_EQ(call().PADopen(window), 0);
    EXPECT_EXIT(
        {
            const DeviceUpdateHook exitInsideRead([](model::Device&) { std::exit(0); });
            padhost::PadData record = padhost::freshRecord();
            call().PADreadPort1(&record);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
