// The simulated PC's XInput and its libraries: what the documented calls
// answer, and the DirectInput view every pad has.
#include "DirectInputTest.h"

#include <string>

namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
using SetState = DWORD(WINAPI*)(DWORD, XINPUT_VIBRATION*);

// The address passes through void (*)() because compilers such as GCC, which may warn about a cast
// between unlike function types, accept that one as an intermediate. A name the library lacks
// gives null here, so callers assert the result before calling it. Nothing checks Function against
// the export: its signature and WINAPI convention must match by hand.
template <class Function> Function procedure(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

class SimXInputTest : public DirectInputTest {
protected:
    sim::XInputPads& pads() { return machine().xinput; }
};

TEST_F(SimXInputTest, LibrariesAreFoundByNameInAnyCaseAndCountTheirLoads)
{
    HMODULE first = LoadLibraryA("XInput1_4.DLL");
    ASSERT_NE(first, nullptr);
    // The second load must answer the same handle and still add a reference, so this one library
    // needs two calls of FreeLibrary.
    EXPECT_EQ(LoadLibraryA("xinput1_4.dll"), first);
    EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 2u);
    EXPECT_NE(GetProcAddress(first, "XInputGetState"), nullptr);
    EXPECT_EQ(GetProcAddress(first, "XInputGetStateEx"), nullptr);
    // Read straight after the failing lookup, since a later call may overwrite the thread's last
    // error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(FreeLibrary(first));
    // The count went from 2 to 1 to 0 with the two frees above, so a third has nothing to give
    // back and must fail without pushing the count below zero.
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(machine().kernel.libraryReferences("xinput1_4.dll"), 0u);

    EXPECT_EQ(LoadLibraryA("xinput2_0.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    machine().kernel.removeLibrary("xinput9_1_0.dll");
    EXPECT_EQ(LoadLibraryA("xinput9_1_0.dll"), nullptr);
}

TEST_F(SimXInputTest, GetStateAnswersAsDocumented)
{
    HMODULE library = LoadLibraryA("xinput1_4.dll");
    const GetState getState = procedure<GetState>(library, "XInputGetState");
    ASSERT_NE(getState, nullptr);
    XINPUT_STATE state{};
    EXPECT_EQ(getState(0, &state), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    // XUSER_MAX_COUNT is 4 and slots run from 0 to 3, so this is the first index past the end: a
    // bad argument, not an empty slot.
    EXPECT_EQ(getState(XUSER_MAX_COUNT, &state), DWORD(ERROR_BAD_ARGUMENTS));
    EXPECT_EQ(getState(0, nullptr), DWORD(ERROR_BAD_ARGUMENTS));

    sim::XInputPad& pad = pads().connect(1);
    ASSERT_EQ(getState(1, &state), DWORD(ERROR_SUCCESS));
    // Callers use the packet number to skip unchanged states, so it has to hold still between two
    // equal reads and move after a change. The test asks only that it differs, not by how much.
    const DWORD packet = state.dwPacketNumber;
    EXPECT_EQ(state.Gamepad.wButtons, 0);
    ASSERT_EQ(getState(1, &state), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(state.dwPacketNumber, packet);  // nothing changed
    pad.press(XINPUT_GAMEPAD_START);
    pad.setTriggers(10, 250);
    // Both ends of the SHORT range, which is not symmetric: a simulation that negated or clamped
    // to 32767 would lose -32768.
    pad.moveLeftStick(-32768, 32767);
    ASSERT_EQ(getState(1, &state), DWORD(ERROR_SUCCESS));
    EXPECT_NE(state.dwPacketNumber, packet);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_START);
    EXPECT_EQ(state.Gamepad.bLeftTrigger, 10);
    EXPECT_EQ(state.Gamepad.bRightTrigger, 250);
    EXPECT_EQ(state.Gamepad.sThumbLX, -32768);
    EXPECT_EQ(state.Gamepad.sThumbLY, 32767);

    pads().pull(1);
    EXPECT_EQ(getState(1, &state), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    // Three successful reads and the one after the pull: asking an empty slot counts too.
    EXPECT_EQ(pads().getStateCalls(1), 4u);
    // Slot 0 was asked twice, but the call with the null state was refused as a bad argument and
    // is not counted.
    EXPECT_EQ(pads().getStateCalls(0), 1u);
    FreeLibrary(library);
}

TEST_F(SimXInputTest, SetStateReachesAConnectedPadOnly)
{
    HMODULE library = LoadLibraryA("xinput9_1_0.dll");
    const SetState setState = procedure<SetState>(library, "XInputSetState");
    ASSERT_NE(setState, nullptr);
    XINPUT_VIBRATION vibration{1000, 2000};
    EXPECT_EQ(setState(2, &vibration), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    sim::XInputPad& pad = pads().connect(2);
    EXPECT_EQ(setState(2, &vibration), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(pad.vibration().wLeftMotorSpeed, 1000);
    EXPECT_EQ(pad.vibration().wRightMotorSpeed, 2000);
    // A pad plugged in again starts with its motors off.
    pads().pull(2);
    EXPECT_EQ(pads().connect(2).vibration().wLeftMotorSpeed, 0);
    // The refused call on the empty slot and the successful one; plugging the pad in again does
    // not reset the count.
    EXPECT_EQ(pads().setStateCalls(2), 2u);
    FreeLibrary(library);
}

// As Windows shows an Xbox 360 pad: triggers on one Z axis, ten buttons, the
// D-pad as a hat, no force feedback, and "IG_" in the device's path.
TEST_F(SimXInputTest, EveryPadShowsInDirectInputAsWell)
{
    sim::XInputPad& pad = pads().connect(0);
    model::Device& view = pad.twin();
    EXPECT_EQ(view.description().instanceName, "Controller (XBOX 360 For Windows)");
    EXPECT_EQ(GET_DIDEVICE_TYPE(view.description().devType), DI8DEVTYPE_GAMEPAD);
    EXPECT_FALSE(view.description().forceFeedback);
    // The search is case-sensitive and the simulated path has the marker in lower case, so code
    // that looks for "IG_" has to ignore case to find it.
    EXPECT_NE(view.description().path.find("&ig_00#"), std::string::npos);

    LPDIRECTINPUT8A directInput = nullptr;
    ASSERT_EQ(DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                 reinterpret_cast<void**>(&directInput), nullptr),
              DI_OK);
    LPDIRECTINPUTDEVICE8A device = nullptr;
    ASSERT_EQ(directInput->CreateDevice(view.description().instance, &device, nullptr), DI_OK);
    DIPROPGUIDANDPATH path{};
    // DirectInput checks both sizes before it answers. The property belongs to the whole device,
    // hence DIPH_DEVICE with object 0.
    path.diph = {sizeof(path), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    ASSERT_EQ(device->GetProperty(DIPROP_GUIDANDPATH, &path.diph), DI_OK);
    EXPECT_EQ(path.wszPath[0], '\\');
    // The data format has to be set before Acquire, and GetDeviceState needs an acquired device.
    // Background access keeps the reads independent of which window has the focus.
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);

    struct Case {
        const char* name;
        WORD buttons;
        BYTE left, right;
        SHORT x, y;
        // Expected values on DirectInput's scale of 0 to 65535, where up is the small end of Y
        // while XInput counts up as positive.
        LONG reportedX, reportedY, reportedZ;
        DWORD pov;
        BYTE firstButton;
    };
    // The rows fit X = x + 32768, Y = 32767 - y and Z = 32768 + 128 * (left - right). The left
    // trigger alone gives 32768 + 32640 = 65408, the right alone 128, and both together cancel to
    // the rest value, so Z cannot tell them from none. A centred hat reads 0xFFFFFFFF; down right
    // is 135 degrees clockwise from up, in hundredths 13500. A pressed button has its high bit
    // set, 0x80.
    for (const Case& c : {Case{"rest", 0, 0, 0, 0, 0, 32768, 32767, 32768, 0xFFFFFFFF, 0},
                          Case{"left trigger", 0, 255, 0, 0, 0, 32768, 32767, 65408, 0xFFFFFFFF, 0},
                          Case{"right trigger", 0, 0, 255, 0, 0, 32768, 32767, 128, 0xFFFFFFFF, 0},
                          Case{"both triggers", 0, 255, 255, 0, 0, 32768, 32767, 32768, 0xFFFFFFFF, 0},
                          Case{"stick up left", 0, 0, 0, -32768, 32767, 0, 0, 32768, 0xFFFFFFFF, 0},
                          Case{"A and the D-pad down right", XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_DOWN |
                                                                 XINPUT_GAMEPAD_DPAD_RIGHT,
                               0, 0, 0, 0, 32768, 32767, 32768, 13500, 0x80}}) {
        // One pad serves all rows, so the buttons of the row before are let go first.
        pad.release(0xFFFF);
        pad.press(c.buttons);
        pad.setTriggers(c.left, c.right);
        pad.moveLeftStick(c.x, c.y);
        DIJOYSTATE state{};
        // The size must be that of the format set above: c_dfDIJoystick goes with DIJOYSTATE.
        ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
        EXPECT_EQ(state.lX, c.reportedX) << c.name;
        EXPECT_EQ(state.lY, c.reportedY) << c.name;
        EXPECT_EQ(state.lZ, c.reportedZ) << c.name;
        EXPECT_EQ(state.rgdwPOV[0], c.pov) << c.name;
        EXPECT_EQ(state.rgbButtons[0], c.firstButton) << c.name;
    }
    device->Release();

    // Pulled, it leaves DirectInput; back, it has the same instance GUID.
    const GUID guid = view.description().instance;
    pads().pull(0);
    // The reference taken before the pull is still read here, so the pad's DirectInput view has to
    // outlive its unplugging.
    EXPECT_FALSE(view.attached());
    pads().connect(0);
    EXPECT_TRUE(view.attached());
    EXPECT_TRUE(pads().pad(0)->twin().description().instance == guid);
    directInput->Release();
}

TEST_F(SimXInputTest, AGameControllerHasAPathAndTheSystemKeyboardNone)
{
    attachPad(1);
    machine().input.attachSystemKeyboard();
    LPDIRECTINPUT8A directInput = nullptr;
    ASSERT_EQ(DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                 reinterpret_cast<void**>(&directInput), nullptr),
              DI_OK);
    for (const GUID& guid : {model::testGuid(1), GUID_SysKeyboard}) {
        LPDIRECTINPUTDEVICE8A device = nullptr;
        ASSERT_EQ(directInput->CreateDevice(guid, &device, nullptr), DI_OK);
        DIPROPGUIDANDPATH path{};
        path.diph = {sizeof(path), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        // The same request succeeds for the controller and fails for the keyboard, so code that
        // reads paths must take DIERR_UNSUPPORTED as an ordinary answer.
        EXPECT_EQ(device->GetProperty(DIPROP_GUIDANDPATH, &path.diph), guid == GUID_SysKeyboard ? DIERR_UNSUPPORTED : DI_OK);
        device->Release();
    }
    directInput->Release();
}

}  // namespace
