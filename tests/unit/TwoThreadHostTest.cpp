// A host that reads the controller on an emulation thread while its window
// thread starts, stops and configures the plugin: every read answers the
// live controller, the controller closed (nothing pressed) or an empty
// port, and no read waits for a dialog.
#include "DIDeviceXInput.h"
#include "PadTest.h"
#include "PluginTest.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// What a read answered.
enum class Answer { Live, Closed, Empty, Other };

// The emulation thread: reads both ports in turn until told to stop.
class EmulationThread {
public:
    explicit EmulationThread(const HostRecord& live) : live(live), thread([this] { run(); }) {}
    ~EmulationThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    // Reads so far that answered each way.
    unsigned long count(Answer answer) const { return counts[static_cast<int>(answer)].load(); }
    unsigned long reads() const
    {
        return count(Answer::Live) + count(Answer::Closed) + count(Answer::Empty) + count(Answer::Other);
    }

    // Lets the reads go on until one more answers `answer` after this call.
    // Bounded by reads, not by time: false if a good many reads went by
    // without one.
    bool awaitRead(Answer answer) const
    {
        const unsigned long before = count(answer);
        const unsigned long limit = reads() + 1000000;
        while (count(answer) == before) {
            if (reads() > limit)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    // Besides the reads, the game's own exchange and the host's question for
    // keys, as a host asks once a frame. An exchange spans calls, so a
    // start or stop on the window thread may come between its bytes: only
    // the reads are told apart.
    void run()
    {
        for (unsigned long n = 0; !stopping; ++n) {
            HostRecord record;
            std::memset(&record, HostFill, sizeof record);
            (n % 2 == 0 ? PADreadPort1 : PADreadPort2)(&record.pad);
            ++counts[static_cast<int>(classify(record))];
            if (n % 8 == 1) {
                PADstartPoll(n % 16 == 1 ? 1 : 2);
                for (unsigned char byte : {0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})
                    PADpoll(byte);
                PADkeypressed();
            }
        }
    }

    Answer classify(const HostRecord& record) const
    {
        if (std::memcmp(&record, &live, sizeof record) == 0)
            return Answer::Live;
        HostRecord empty = live;
        empty.pad.controllerType = 4;
        empty.pad.buttons = 0xFFFF;
        std::memset(&empty.pad.rightStickX, 0xFF, 6);
        if (std::memcmp(&record, &empty, sizeof record) == 0)
            return Answer::Empty;
        HostRecord closed = live;
        closed.pad.buttons = 0xFFFF;
        return std::memcmp(&record, &closed, sizeof record) == 0 ? Answer::Closed : Answer::Other;
    }

    const HostRecord live;
    std::atomic<bool> stopping{false};
    std::atomic<unsigned long> counts[4] = {};
    std::thread thread;
};

class TwoThreadHostTest;

// A controller with a button held, so that its answer differs from the
// empty port's and stays the same on every read.
struct HostSetup {
    const char* name;
    void (*plant)(TwoThreadHostTest&);
};

class TwoThreadHostTest : public PluginTest, public ::testing::WithParamInterface<HostSetup> {
public:
    // A Dualshock with Cross held on a keyboard, and a mouse button bound.
    void plantDualshock()
    {
        storePadType(0, PSX::Dualshock);
        storeBinding(0, PadConfigType::Normal, 14, 3, DIK_X);
        storeBinding(0, PadConfigType::Normal, 13, 2, DIMOFS_BUTTON0);
        attachMouse(2);
        attachKeyboard(3).press(DIK_X);
    }
    // A Dualshock with Cross held on an XInput pad, whose motors a close stops.
    void plantXInputPad()
    {
        storePadType(0, PSX::Dualshock);
        machine().registry.setBinary(Key, "P1Normal14", keyRecord(DIDeviceXInput::slotGuid(0), DIJOFS_BUTTON(0)));
        machine().registry.setBinary(Key, "P1DIFFB",
                                     effectRecord(DIDeviceXInput::slotGuid(0), GUID_Sine, GUID_ConstantForce));
        machine().xinput.connect(0).press(XINPUT_GAMEPAD_A);
    }
    // A real controller on the parallel port with UP and Cross held: its
    // start opens the port-I/O driver.
    void plantParallelPortController()
    {
        machine().ports.driverInstalled = true;
        machine().ports.wireController(0x378).setButtons(0xEF, 0xBF);
        storePadType(0, PSX::PSXLPT);
    }

protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        GetParam().plant(*this);
    }

    // One read on this thread, before the emulation thread starts.
    HostRecord liveAnswer()
    {
        EXPECT_EQ(PADinit(1), 0);
        EXPECT_EQ(PADopen(window), 0);
        const HostRecord record = read();
        EXPECT_NE(record.pad.buttons, 0xFFFF);
        PADclose();
        PADshutdown();
        return record;
    }
};

TEST_P(TwoThreadHostTest, ReadsAnswerTheLiveControllerOrAnEmptyPortWhileTheWindowThreadWorks)
{
    EmulationThread emulation(liveAnswer());
    // While a dialog is up (the settings dialog, the About box), the reads go
    // on and find no controller.
    unsigned dialogs = 0;
    machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
        ++dialogs;
        EXPECT_TRUE(emulation.awaitRead(Answer::Empty));
        EXPECT_EQ(emulation.count(Answer::Other), 0u);
        dialog.click(2);
    });

    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(window), 0);
        ASSERT_TRUE(emulation.awaitRead(Answer::Live));
        ASSERT_EQ(PADclose(), 0);
        ASSERT_EQ(PADopen(window), 0);
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(window), 0);
        ASSERT_TRUE(emulation.awaitRead(Answer::Live));
        PADclose();
        PADshutdown();
        PADopen(window);
        PADconfigure();
        PADopen(window);
        PADabout();
        ASSERT_TRUE(emulation.awaitRead(Answer::Empty));
    }
    emulation.stop();
    EXPECT_EQ(emulation.count(Answer::Other), 0u);
    EXPECT_GE(dialogs, 100u);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, TwoThreadHostTest,
    ::testing::Values(HostSetup{"Dualshock", [](TwoThreadHostTest& t) { t.plantDualshock(); }},
                      HostSetup{"XInputPad", [](TwoThreadHostTest& t) { t.plantXInputPad(); }},
                      HostSetup{"ParallelPort", [](TwoThreadHostTest& t) { t.plantParallelPortController(); }}),
    CaseName());

}  // namespace
