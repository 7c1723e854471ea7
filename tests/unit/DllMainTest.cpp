// The library entry point of the diagnostics build: what lives from process
// attach to process detach, and the log it keeps.
#include "Debug.h"
#include "DeviceUpdateHook.h"
#include "PluginTest.h"
#include "model/dialogs.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Windows passes the detach step a reserved argument that is not null when
// the process ends.
LPVOID const ProcessEnding = reinterpret_cast<LPVOID>(1);

class DllMainTest : public PluginTest {
protected:
    void SetUp() override {}

    std::string logText() { return machine().kernel.fileText("debuglog.txt"); }
};

TEST_F(DllMainTest, AttachCreatesTheManagerAndTheLogAndDetachDestroysThem)
{
    attach();
    EXPECT_NE(ostrakinManager, nullptr);
    EXPECT_NE(debugLog, nullptr);
    EXPECT_EQ(pluginInstance, module);
    EXPECT_EQ(manager().portIndex(), 0);
    EXPECT_EQ(manager().openedPad(), nullptr);
    EXPECT_TRUE(machine().kernel.fileExists("debuglog.txt"));
    EXPECT_EQ(machine().kernel.openHandles(), 1u);

    detach();
    EXPECT_EQ(ostrakinManager, nullptr);
    EXPECT_EQ(debugLog, nullptr);
    EXPECT_EQ(machine().kernel.openHandles(), 0u);
}

TEST_F(DllMainTest, ThreadNotificationsChangeNothing)
{
    attach();
    OstrakinManager* created = ostrakinManager;
    EXPECT_EQ(DllMain(module, DLL_THREAD_ATTACH, nullptr), TRUE);
    EXPECT_EQ(DllMain(module, DLL_THREAD_DETACH, nullptr), TRUE);
    EXPECT_EQ(ostrakinManager, created);
    detach();
    EXPECT_EQ(logText(), "DllMain() DLL_PROCESS_ATTACH\nDllMain() DLL_PROCESS_DETACH\n");
}

TEST_F(DllMainTest, LogReceivesTheTextsOfTheSession)
{
    attach();
    attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    EXPECT_EQ(PSEgetLibType(), 8u);
    ASSERT_EQ(PADinit(1), 0);
    storeDword("P1PadType", 9);
    EXPECT_EQ(PADinit(1), -1);
    detach();

    const std::string text = logText();
    EXPECT_EQ(text.rfind("DllMain() DLL_PROCESS_ATTACH\nPSEgetLibType()\nPADinit()", 0), 0u) << text;
    const size_t kindRefused = text.find("OstrakinManager::createPad() not declared PadType.\n"
                                         "OstrakinManager::init() abnormal error.\n");
    EXPECT_NE(kindRefused, std::string::npos) << text;
    const std::string last = "DllMain() DLL_PROCESS_DETACH\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST_F(DllMainTest, DetachDuringASessionReleasesEverything)
{
    attach();
    attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_GT(machine().input.liveObjects(), 0);
    detach();
    EXPECT_EQ(machine().input.liveObjects(), 0);
    EXPECT_EQ(machine().registry.openHandles(), 0u);
    EXPECT_EQ(machine().kernel.openHandles(), 0u);
}

TEST_F(DllMainTest, DetachWithoutAttachIsHarmless)
{
    EXPECT_EQ(DllMain(module, DLL_PROCESS_DETACH, nullptr), TRUE);
    EXPECT_EQ(ostrakinManager, nullptr);
    EXPECT_EQ(debugLog, nullptr);
}

bool sameAnswer(const HostRecord& a, const HostRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Lets another thread stop inside a call until the test thread lets it go,
// as a thread that the system ended there never comes back.
class Gate {
public:
    void stopHere()
    {
        std::unique_lock<std::mutex> hold(lock);
        reached = true;
        changed.notify_all();
        changed.wait(hold, [this] { return opened; });
    }
    void awaitStopped()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return reached; });
    }
    void open()
    {
        const std::lock_guard<std::mutex> hold(lock);
        opened = true;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool reached = false;
    bool opened = false;
};

// A session with Cross held that ends without PADclose or PADshutdown.
class ProcessEndTest : public DllMainTest {
protected:
    void SetUp() override
    {
        attach();
        attachKeyboard(1).press(DIK_X);
        storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(window), 0);
        live = read();
        ASSERT_NE(live.pad.buttons, 0xFFFF);
        liveObjects = machine().input.liveObjects();
    }

    void endProcess() { EXPECT_EQ(DllMain(module, DLL_PROCESS_DETACH, ProcessEnding), FALSE); }

    // Nothing was released: a thread that reads on until the process is
    // gone still finds its controller.
    void expectNothingReleased()
    {
        ASSERT_NE(ostrakinManager, nullptr);
        EXPECT_EQ(machine().input.liveObjects(), liveObjects);
        EXPECT_TRUE(sameAnswer(read(), live));
    }

    // What a read on another thread answered, once `meanwhile` ran while
    // that read was under way.
    template <class Meanwhile> HostRecord readOnAnotherThreadWhile(Meanwhile meanwhile)
    {
        Gate gate;
        HostRecord readThere;
        const std::thread::id testThread = std::this_thread::get_id();
        const DeviceUpdateHook stopInsideRead([&](model::Device&) {
            if (std::this_thread::get_id() != testThread)
                gate.stopHere();
        });
        std::thread emulation([&] { readThere = read(); });
        gate.awaitStopped();
        meanwhile();
        gate.open();
        emulation.join();
        return readThere;
    }

    HostRecord live;
    int liveObjects = 0;
};

TEST_F(ProcessEndTest, ReleasesNothingAndRefusesEveryLaterControlCall)
{
    endProcess();
    expectNothingReleased();
    EXPECT_EQ(PADclose(), -1);
    EXPECT_EQ(PADshutdown(), -1);
    EXPECT_EQ(PADinit(1), -1);
    EXPECT_EQ(PADopen(window), -1);
    EXPECT_EQ(PADconfigure(), -1);
    PADabout();
    EXPECT_TRUE(machine().desktop.dialogsShown().empty());
    expectNothingReleased();
    // What the log held is written out.
    EXPECT_NE(logText().find("PADopen()"), std::string::npos);
}

// Xlib calls exit() from inside a read when the X server goes away.
TEST_F(ProcessEndTest, FromInsideAReadOnTheSameThreadWaitsForNothing)
{
    bool ended = false;
    {
        const DeviceUpdateHook exitInsideRead([&](model::Device&) {
            if (!ended) {
                ended = true;
                endProcess();
            }
        });
        EXPECT_TRUE(sameAnswer(read(), live));
    }
    EXPECT_TRUE(ended);
    expectNothingReleased();
}

// pcsxr's SIGINT handler closes and unloads its plugins, and exits, on the
// thread it interrupted, maybe in the middle of a read.
TEST_F(ProcessEndTest, AnUnloadingFromInsideAReadKeepsEverything)
{
    bool unloaded = false;
    {
        const DeviceUpdateHook signalHandler([&](model::Device&) {
            if (unloaded)
                return;
            unloaded = true;
            EXPECT_EQ(PADclose(), -1);
            EXPECT_EQ(PADshutdown(), -1);
            EXPECT_EQ(DllMain(module, DLL_PROCESS_DETACH, nullptr), FALSE);
        });
        EXPECT_TRUE(sameAnswer(read(), live));
    }
    EXPECT_TRUE(unloaded);
    expectNothingReleased();
}

TEST_F(ProcessEndTest, WaitsForNoReadOfAnotherThread)
{
    const HostRecord readThere = readOnAnotherThreadWhile([this] {
        endProcess();
        EXPECT_EQ(PADshutdown(), -1);
    });
    EXPECT_TRUE(sameAnswer(readThere, live));
    expectNothingReleased();
}

// A host that unloads the library while its emulation thread still reads
// (a Windows host's FreeLibrary runs under the loader's lock, which that
// thread may need to leave the read).
TEST_F(ProcessEndTest, AnUnloadingWhileAnotherThreadReadsKeepsEverything)
{
    const HostRecord readThere =
        readOnAnotherThreadWhile([this] { EXPECT_EQ(DllMain(module, DLL_PROCESS_DETACH, nullptr), FALSE); });
    EXPECT_TRUE(sameAnswer(readThere, live));
    expectNothingReleased();
}

TEST_F(ProcessEndTest, WaitsForNoControlCallOfAnotherThread)
{
    Gate gate;
    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        gate.stopHere();
        dialog.close();
    });
    std::thread windowThread([] { PADconfigure(); });
    gate.awaitStopped();
    endProcess();
    EXPECT_EQ(PADshutdown(), -1);
    EXPECT_EQ(PADopen(window), -1);
    gate.open();
    windowThread.join();
    EXPECT_NE(ostrakinManager, nullptr);
}

}  // namespace
