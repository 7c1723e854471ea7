// The shipped padOstrakin.so, freshly loaded, started as pcsxr starts it
// (PADinit of both ports, PADopen) with one allocation of the start failing:
// the first, then in a new load the second, and so on, until a start makes
// no allocation that could fail. Whatever failed, the plugin stays usable:
// the host's next calls start it, and its reads answer with the kinds the
// settings store. The allocation failer is preloaded (LD_PRELOAD) into this
// program.
#include "LinuxTestSupport.h"
#include "PluginLibrary.h"

#include <dlfcn.h>

using namespace linuxtest;

namespace {

// The calls of the preloaded failer (allocationfailer/).
struct AllocationFailer {
    template <typename Function> static Function* find(const char* name)
    {
        return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
    }
    bool present() const { return arm != nullptr && disarm != nullptr && failed != nullptr; }

    void (*arm)(size_t nth) = find<void(size_t)>("allocationFailerArm");
    size_t (*disarm)() = find<size_t()>("allocationFailerDisarm");
    bool (*failed)() = find<bool()>("allocationFailerFailed");
};

constexpr uint32_t DIKX = 0x2D, DIKZ = 0x2C, DIMOFSX = 0, DIMOFSButton0 = 12;
constexpr uint8_t DualshockType = 7, AnalogJoystickType = 5;

// Both ports bound to the keyboard, port 1 to the mouse too; the kinds come
// last, so that a file read short shows in the kinds the reads answer.
std::string bothPortsBound()
{
    std::string text = std::string("REGEDIT4\n\n") + PluginKey + "\n";
    const StoredBinding bindings[] = {{"P1Normal14", bindingRecord(SysKeyboard, DIKX)},
                                      {"P1Normal13", bindingRecord(SysMouse, DIMOFSButton0)},
                                      {"P1Normal16", bindingRecord(SysMouse, DIMOFSX, 1)},
                                      {"P2Normal14", bindingRecord(SysKeyboard, DIKZ)}};
    for (const StoredBinding& binding : bindings)
        text += "\"" + binding.value + "\"=hex:" + hexBytes(binding.records) + "\n";
    return text + "\"P1PadType\"=dword:00000005\n\"P2PadType\"=dword:00000003\n";
}

class AllocationSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(failer.present()) << "the allocation failer is not preloaded";
        ASSERT_NE(emulator.display, nullptr) << "no X display";
        home.write(bothPortsBound());
    }

    // How far the start got: 0 PADinit(1) failed, 1 PADinit(2), 2 PADopen, 3 all succeeded.
    int start(const padhost::PluginExports& calls)
    {
        int done = 0;
        for (int32_t port : {1, 2}) {
            if (calls.PADinit(port) != 0)
                return done;
            ++done;
        }
        return calls.PADopen(static_cast<HWND>(emulator.hostWindow())) == 0 ? 3 : 2;
    }

    // The rest of the start after a call that failed, then a read of each port.
    void finishStart(const padhost::PluginExports& calls, int done)
    {
        for (int32_t port : {1, 2}) {
            if (done < port) {
                ASSERT_EQ(calls.PADinit(port), 0) << "PADinit(" << port << ")";
            }
        }
        if (done < 3) {
            ASSERT_EQ(calls.PADopen(static_cast<HWND>(emulator.hostWindow())), 0) << "PADopen";
        }
        padhost::PadData data{};
        ASSERT_EQ(calls.PADreadPort1(&data), 0);
        EXPECT_EQ(data.controllerType, DualshockType);
        ASSERT_EQ(calls.PADreadPort2(&data), 0);
        EXPECT_EQ(data.controllerType, AnalogJoystickType);
    }

    AllocationFailer failer;
    ConfigHome home;
    XClient emulator;
};

TEST_F(AllocationSweep, EveryAllocationOfAStartFailingLeavesThePluginToStartAgain)
{
    for (size_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " of the start failing");
        std::string error;
        const auto plugin = padhost::PluginLibrary::load(PADOSTRAKIN_PLUGIN_FILE, error);
        ASSERT_NE(plugin, nullptr) << error;
        const padhost::PluginExports& calls = plugin->exports();
        failer.arm(nth);
        const int done = start(calls);
        failer.disarm();
        const bool failed = failer.failed();
        finishStart(calls, done);
        calls.PADclose();
        for (int port = 0; port < 2; ++port)
            calls.PADshutdown();
        if (::testing::Test::HasFailure() || !failed) {
            EXPECT_EQ(done, 3);
            break;
        }
    }
}

}  // namespace
