// The system keyboard through the real backend's DirectInput on an X
// display: every press and release that xdotool makes reaches the
// keyboard's buffered data in order, however quickly they come.
#include "LinuxTestSupport.h"

#include "platform.h"

#include <chrono>
#include <thread>
#include <vector>

using namespace linuxtest;

namespace {

// Holds a focused X client and a keyboard device acquired on its window. TearDown releases the
// device and DirectInput before the members are destroyed, so the client's display is still open
// at that point.
class KeyboardOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(emulator.display, nullptr);
        // The device is acquired below as a foreground one, which needs its window to have the
        // focus.
        emulator.takeFocus();
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<LPVOID*>(&directInput), nullptr),
                  DI_OK);
        ASSERT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
        ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        // DirectInput buffers no events until a size is set, and the size has to be set before
        // Acquire. Room for 64 is ample for the six events of the test.
        DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 64};
        ASSERT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
        ASSERT_EQ(keyboard->SetCooperativeLevel(static_cast<HWND>(emulator.hostWindow()),
                                                DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
                  DI_OK);
        ASSERT_EQ(keyboard->Acquire(), DI_OK);
    }

    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, so either pointer may still be
        // null.
        if (keyboard != nullptr)
            keyboard->Release();
        if (directInput != nullptr)
            directInput->Release();
    }

    // The buffered events, read a millisecond apart until `count` came.
    std::vector<DIDEVICEOBJECTDATA> events(size_t count)
    {
        std::vector<DIDEVICEOBJECTDATA> taken;
        // Gives up after 2000 reads, at least two seconds, and returns what came, so the caller
        // has to check the size. The last batch is added whole and can take the result past
        // `count`.
        for (int attempt = 0; attempt < 2000 && taken.size() < count; ++attempt) {
            DIDEVICEOBJECTDATA records[16];
            // Goes in as the room in `records` and comes back as the number of events read, so it
            // is set afresh for each read.
            DWORD n = 16;
            // With flags 0 the events read are removed from the buffer, so no event is taken
            // twice. A buffer overflow also fails here, since its code is not DI_OK.
            EXPECT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &n, 0), DI_OK);
            taken.insert(taken.end(), records, records + n);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return taken;
    }

    XClient emulator;
    IDirectInput8A* directInput = nullptr;
    IDirectInputDevice8A* keyboard = nullptr;
};

TEST_F(KeyboardOnX, EveryPressAndReleaseReachesTheBufferInOrder)
{
    xdotool("key a s d");
    const struct {
        DWORD key;
        DWORD data;
    } expected[] = {{DIK_A, 0x80}, {DIK_A, 0}, {DIK_S, 0x80}, {DIK_S, 0}, {DIK_D, 0x80}, {DIK_D, 0}};
    const std::vector<DIDEVICEOBJECTDATA> seen = events(std::size(expected));
    // Stops the test on a missing or surplus event, which keeps the loop's index within
    // `expected`.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t n = 0; n < seen.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(seen[n].dwOfs, expected[n].key);
        EXPECT_EQ(seen[n].dwData, expected[n].data);
        if (n > 0) {
            EXPECT_GT(seen[n].dwSequence, seen[n - 1].dwSequence);
        }
    }
}

}  // namespace
