// The plugin DLL loaded, started, stopped and unloaded again and again, as a
// host that loads its plugins for each game does: each cycle gives back the
// memory it took. The host holds DirectInput's DLL itself, so that what
// dinput8.dll costs when it comes and goes (bench/WineUnloadBench.cpp) stays
// out of the count.
//
//   UnloadOnWineTest PLUGIN.DLL [gtest options]
#include "CheckMain.h"
#include "PluginHost.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

namespace {

using namespace wine;

constexpr DWORD CrossKey = 0x2D;

class UnloadOnWine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(directInput, nullptr);
        ASSERT_NE(sharedWindow().handle(), nullptr);
        StoredSettings::erase();
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", DigitalPad));
        ASSERT_TRUE(settings.binary("P1Normal14", binding(WineKeyboard, CrossKey)));
    }
    void TearDown() override
    {
        StoredSettings::erase();
        FreeLibrary(directInput);
    }

    // What PADopen answered.
    int32_t loadStartStopAndUnload()
    {
        plugin = LoadLibraryA(pluginPath);
        if (plugin == nullptr)
            return -2;
        int32_t opened = -1;
        if (call<FlagsCall>("PADinit")(1) == 0)
            opened = call<WindowCall>("PADopen")(sharedWindow().handle());
        call<PlainCall>("PADclose")();
        call<PlainCall>("PADshutdown")();
        FreeLibrary(plugin);
        plugin = nullptr;
        return opened;
    }

    HMODULE directInput = LoadLibraryA("dinput8.dll");
};

TEST_F(UnloadOnWine, EachLoadStartStopAndUnloadGivesBackWhatItTook)
{
    for (int cycle = 0; cycle < 3; ++cycle)
        ASSERT_EQ(loadStartStopAndUnload(), 0);
    constexpr int Cycles = 10;
    const size_t before = heapInUse();
    for (int cycle = 0; cycle < Cycles; ++cycle)
        ASSERT_EQ(loadStartStopAndUnload(), 0);
    const double keptPerCycle = (double(heapInUse()) - double(before)) / Cycles;
    EXPECT_LT(keptPerCycle, 512) << "bytes kept per cycle";
}

}  // namespace

int main(int argc, char** argv) { return runChecks(argc, argv, {&pluginPath}, "PLUGIN.DLL"); }
