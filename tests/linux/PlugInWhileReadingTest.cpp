// Game controllers plugged in while the plugin reads through its exports:
// attaching one allocates inside the read, and a read that runs out of memory
// there answers an empty port and throws nothing.
#include "HeapCounter.h"
#include "LinuxTestSupport.h"
#include "PSEmuPro.h"
#include "VirtualPad.h"
#include "sdlinput.h"

#include <SDL.h>

#include <cstring>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

using namespace linuxtest;

namespace {

// A pad that no other check plugs in, of a make SDL does not know, with
// Cross bound to its first button.
PadModel plainPad(Uint16 product)
{
    PadModel model{"Virtual Controller", 0x1209, product};
    model.axes = 2;
    model.buttons = 4;
    return model;
}

class PlugInWhileReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(emulator.display, nullptr);
        ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
        uint8_t device[16];
        const GUID instance = linuxhost::instanceGuid(pad.guid(), 0);
        std::memcpy(device, &instance, sizeof device);
        home.write(settingsText(1, 1, {{"P1Normal14", bindingRecord(device, DIJOFS_BUTTON(0))}}));
        DllMain(module, DLL_PROCESS_ATTACH, nullptr);
        emulator.takeFocus();
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(static_cast<HWND>(emulator.hostWindow())), 0);
    }
    void TearDown() override
    {
        PADclose();
        PADshutdown();
        DllMain(module, DLL_PROCESS_DETACH, nullptr);
    }

    static bool crossHeld(const PadData& record) { return (record.buttons & 1u << 14) == 0; }

    // Each run plugs in pads of makes it has not plugged in before.
    static Uint16 freshProduct()
    {
        static Uint16 product = 0x7000;
        return ++product;
    }

    char moduleTag = 0;
    HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleTag);
    XClient emulator;
    ConfigHome home;
    VirtualPad pad{plainPad(freshProduct())};
};

TEST_F(PlugInWhileReadingTest, AReadThatRunsOutOfMemoryAnswersAnEmptyPortAndTheNextPlays)
{
    PadData record{};
    SDL_JoystickSetVirtualButton(pad.joystick, 0, 1);
    PADreadPort1(&record);
    ASSERT_TRUE(crossHeld(record));
    pad.detach();
    PADreadPort1(&record);
    ASSERT_FALSE(crossHeld(record));

    pad.attach();
    VirtualPad another(plainPad(freshProduct()));
    ASSERT_NE(another.joystick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(pad.joystick, 0, 1);
    std::memset(&record, 0xA5, sizeof record);
    heap::failAllocation(1);
    EXPECT_NO_THROW(EXPECT_EQ(PADreadPort1(&record), 0));
    ASSERT_TRUE(heap::stopFailing()) << "the read allocated nothing";
    EXPECT_EQ(record.controllerType, 4);
    EXPECT_EQ(record.buttons, 0xFFFF);

    for (int attempt = 0; attempt < 100 && !crossHeld(record); ++attempt)
        PADreadPort1(&record);
    EXPECT_TRUE(crossHeld(record));
}

}  // namespace
