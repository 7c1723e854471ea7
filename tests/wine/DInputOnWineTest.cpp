// The DirectInput front end, the devices and the input source on Wine's own
// DirectInput 8: the keyboard and the mouse it offers, bound to a real
// window, read while X input is injected on the session's display.
#include "DIDeviceKeyboard.h"
#include "DIDeviceMouse.h"
#include "DInput.h"
#include "DIPSXDevice.h"
#include "PropertyWrites.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD UpKey = DIK_UP;
constexpr int UpId = 4;
constexpr unsigned char UpBit = 1u << UpId;
constexpr int LeftId = 7;
constexpr DWORD MouseX = DIMOFS_X;
constexpr DWORD MouseY = DIMOFS_Y;
// What xdotool moves the mouse by. The stick reports each read's motion
// plus the movement's total so far, so one movement adds up to twice its size.
constexpr int MoveX = -15;
constexpr int MoveY = 7;

HINSTANCE programInstance() { return GetModuleHandleA(nullptr); }

// A device as DirectInput itself reports it.
struct Attached {
    GUID guid;
    DWORD devType;
    bool operator==(const Attached& other) const { return guid == other.guid && devType == other.devType; }
};

BOOL CALLBACK collect(LPCDIDEVICEINSTANCEA instance, LPVOID devices)
{
    static_cast<std::vector<Attached>*>(devices)->push_back(Attached{instance->guidInstance, instance->dwDevType});
    return DIENUM_CONTINUE;
}

// What Wine attaches, keyboards first, then pointers and game controllers,
// asked of DirectInput directly.
std::vector<Attached> attachedDevices()
{
    std::vector<Attached> devices;
    LPDIRECTINPUT8A directInput = nullptr;
    if (FAILED(DirectInput8Create(programInstance(), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                  reinterpret_cast<LPVOID*>(&directInput), nullptr)))
        return devices;
    for (DWORD deviceClass : {DI8DEVCLASS_KEYBOARD, DI8DEVCLASS_POINTER, DI8DEVCLASS_GAMECTRL})
        directInput->EnumDevices(deviceClass, collect, &devices, DIEDFL_ATTACHEDONLY);
    directInput->Release();
    return devices;
}

class DInputOnWineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(hWnd(), nullptr);
        ASSERT_TRUE(wine::sharedWindow().hasFocus() || wine::sharedWindow().takeFocus())
            << "the check window did not get the focus";
    }

    static HWND hWnd() { return wine::sharedWindow().handle(); }
};

TEST_F(DInputOnWineTest, InitFindsWinesKeyboardThenItsMouse)
{
    DInput dInput;
    HINSTANCE instance = programInstance();
    ASSERT_TRUE(dInput.init(instance));

    // Exactly one keyboard and one mouse, and no game controller.
    const std::vector<Attached> expected = {{GUID_SysKeyboard, 0x413}, {GUID_SysMouse, 0x212}};
    ASSERT_TRUE(attachedDevices() == expected) << "Wine attaches other devices than expected";
    const std::vector<DIDevice*> devices = dInput.availableDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(dInput.selectedDevices().empty());
    EXPECT_NE(dynamic_cast<DIDeviceKeyboard*>(devices[0]), nullptr);
    EXPECT_TRUE(devices[0]->getGUID() == GUID_SysKeyboard);
    EXPECT_NE(dynamic_cast<DIDeviceMouse*>(devices[1]), nullptr);
    EXPECT_TRUE(devices[1]->getGUID() == GUID_SysMouse);
    for (DIDevice* device : devices) {
        EXPECT_FALSE(device->isJoypad()) << device->getInstanceName();
        EXPECT_FALSE(device->isFFB()) << device->getInstanceName();
        EXPECT_STRNE(device->getInstanceName(), "");
    }
    EXPECT_EQ(dInput.getDIDevicePointer(GUID_SysMouse), devices[1]);
}

TEST_F(DInputOnWineTest, DevicesNameTheirObjects)
{
    DInput dInput;
    HINSTANCE instance = programInstance();
    ASSERT_TRUE(dInput.init(instance));
    DIDevice* keyboard = dInput.getDIDevicePointer(GUID_SysKeyboard);
    DIDevice* mouse = dInput.getDIDevicePointer(GUID_SysMouse);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(mouse, nullptr);

    EXPECT_NE(keyboard->getObjectName(UpKey), "");
    EXPECT_NE(mouse->getObjectName(MouseX), "");
    EXPECT_EQ(mouse->getObjectAndInfoName(MouseY, -1), mouse->getObjectName(MouseY) + " -");
    // Past the last object of the standard formats there is nothing to name.
    EXPECT_EQ(keyboard->getObjectName(0x400), "");
    EXPECT_EQ(mouse->getObjectName(0x40), "");
}

TEST_F(DInputOnWineTest, SelectedDevicesOpenOnTheWindowAndPoll)
{
    DInput dInput;
    HINSTANCE instance = programInstance();
    ASSERT_TRUE(dInput.init(instance));
    dInput.selectAllDIDevice();
    ASSERT_TRUE(dInput.open(hWnd()));

    EXPECT_TRUE(dInput.availableDevices().empty());
    const std::vector<DIDevice*> devices = dInput.selectedDevices();
    ASSERT_EQ(devices.size(), 2u);
    for (DIDevice* device : devices)
        EXPECT_TRUE(wine::waitFor([device] { return device->Poll(); })) << device->getInstanceName();
    EXPECT_TRUE(dInput.close());
    // Closed devices are acquired again by the next read.
    for (DIDevice* device : devices)
        EXPECT_TRUE(wine::waitFor([device] { return device->Poll(); })) << device->getInstanceName();
}

TEST_F(DInputOnWineTest, PlaySelectsOnlyTheDevicesWithBindings)
{
    DIPSXDevice source;
    HINSTANCE instance = programInstance();
    ASSERT_TRUE(source.init(instance));
    ASSERT_TRUE(source.addKeyConfig(UpId, DeviceKeyConfig{KeyConfigTag, GUID_SysKeyboard, {{UpKey, 0}}}));
    ASSERT_TRUE(source.open(hWnd()));

    EXPECT_TRUE(source.isDevice(GUID_SysKeyboard));
    EXPECT_FALSE(source.isDevice(GUID_SysMouse));
}

// An input source on Wine's devices with the given bindings, opened on the
// check window and read once successfully.
class InputSourceOnWineTest : public DInputOnWineTest {
protected:
    void bind(int id, const GUID& device, DWORD dwOfs, LONG dwInfo = 0)
    {
        ASSERT_TRUE(source.addKeyConfig(id, DeviceKeyConfig{KeyConfigTag, device, {{dwOfs, dwInfo}}}));
    }

    void SetUp() override
    {
        DInputOnWineTest::SetUp();
        HINSTANCE instance = programInstance();
        ASSERT_TRUE(source.init(instance));
    }

    void open()
    {
        ASSERT_TRUE(source.open(hWnd()));
        ASSERT_TRUE(wine::waitFor([this] { return source.Poll(); })) << "the devices were never acquired";
    }

    // Reads until `done` holds for the source, within the time-out.
    template <class Condition> bool readUntil(Condition done)
    {
        return wine::waitFor([&] { return source.Poll() && done(source); });
    }

    DIPSXDevice source;
};

TEST_F(InputSourceOnWineTest, HeldKeyClearsItsButtonBit)
{
    bind(UpId, GUID_SysKeyboard, UpKey);
    open();
    EXPECT_EQ(source.getButtonData1(), 0xFF);
    EXPECT_EQ(source.getButtonData2(), 0xFF);

    wine::HeldKey up("Up", VK_UP);
    ASSERT_TRUE(up.isPressed());
    EXPECT_TRUE(readUntil([](DIPSXDevice& read) { return read.getButtonData1() != 0xFF; }));
    EXPECT_EQ(source.getButtonData1(), static_cast<unsigned char>(~UpBit));
    EXPECT_EQ(source.getButtonData2(), 0xFF);
    // Still held on the next reads.
    ASSERT_TRUE(source.Poll());
    EXPECT_EQ(source.getButtonData1(), static_cast<unsigned char>(~UpBit));

    ASSERT_TRUE(up.release());
    EXPECT_TRUE(readUntil([](DIPSXDevice& read) { return read.getButtonData1() == 0xFF; }));
}

TEST_F(InputSourceOnWineTest, MouseMotionDrivesTheStickOfItsBinding)
{
    bind(RightStickXId, GUID_SysMouse, MouseX);
    bind(RightStickYId, GUID_SysMouse, MouseY);
    open();
    EXPECT_EQ(source.getRightStickX(), 0x80);
    EXPECT_EQ(source.getRightStickY(), 0x80);

    ASSERT_TRUE(wine::xdotool("mousemove_relative -- " + std::to_string(MoveX) + " " + std::to_string(MoveY)));
    const wine::Motion total = wine::totalMotion([this] {
        EXPECT_TRUE(source.Poll());
        return wine::Motion{source.getRightStickX() - 0x80, source.getRightStickY() - 0x80};
    });
    EXPECT_EQ(total, (wine::Motion{2 * MoveX, 2 * MoveY}));
    // Once the movement has ended the stick is back at rest.
    EXPECT_EQ(source.getRightStickX(), 0x80);
    EXPECT_EQ(source.getRightStickY(), 0x80);
}

TEST_F(InputSourceOnWineTest, MouseMotionDirectionPressesAButton)
{
    bind(LeftId, GUID_SysMouse, MouseX, -1);
    open();
    ASSERT_TRUE(wine::xdotool("mousemove_relative -- -20 0"));
    EXPECT_TRUE(readUntil([](DIPSXDevice& read) { return read.getButtonData1() != 0xFF; }));
    EXPECT_EQ(source.getButtonData1(), static_cast<unsigned char>(~(1u << LeftId)));
}

TEST_F(InputSourceOnWineTest, ReadsFailWithoutTheFocusAndRecoverWhenItComesBack)
{
    bind(UpId, GUID_SysKeyboard, UpKey);
    bind(RightStickXId, GUID_SysMouse, MouseX);
    open();
    {
        wine::ForegroundWindow other;
        ASSERT_TRUE(other.hasFocus());
        // A read without the focus gives up after its acquisition rounds.
        EXPECT_TRUE(wine::waitFor([this] { return !source.Poll(); }));
        EXPECT_EQ(source.getButtonData1(), 0xFF);
        EXPECT_EQ(source.getRightStickX(), 0x80);
    }
    ASSERT_TRUE(wine::sharedWindow().takeFocus());
    EXPECT_TRUE(wine::waitFor([this] { return source.Poll(); }));
}

// The dialog's key capture: every device held exclusively on the window,
// the first qualifying buffered event becomes the binding.
class KeyCaptureOnWineTest : public DInputOnWineTest {
protected:
    void SetUp() override
    {
        DInputOnWineTest::SetUp();
        HINSTANCE instance = programInstance();
        ASSERT_TRUE(source.initConfig(instance, hWnd()));
        ASSERT_TRUE(wine::waitFor([this] { return source.PollKeyConfigInit(); })) << "the devices were never acquired";
    }
    void TearDown() override
    {
        source.PollKeyConfigTerm();
        source.termConfig();
    }

    int captureUntilFound(int kind)
    {
        int found = 0;
        wine::waitFor([&] {
            found = source.PollKeyConfig(kind, captured);
            return found != 0;
        });
        return found;
    }

    DIPSXDevice source;
    KeyConfig captured = {};
};

TEST_F(KeyCaptureOnWineTest, PressedKeyIsCapturedAsAButton)
{
    EXPECT_EQ(source.PollKeyConfig(PSXDevice::CaptureButton, captured), 0);
    // Held exclusively, the keyboard keeps the key from Windows' own key
    // state; a press and release is seen in the buffered events alone.
    ASSERT_TRUE(wine::xdotool("key Up"));
    EXPECT_EQ(captureUntilFound(PSXDevice::CaptureButton), 1);
    EXPECT_TRUE(captured.guid == GUID_SysKeyboard);
    EXPECT_EQ(captured.keyData, (PSX::KeyData{UpKey, 0}));
}

TEST_F(KeyCaptureOnWineTest, MovedMouseAxisIsCapturedAsAnAxis)
{
    ASSERT_TRUE(wine::xdotool("mousemove_relative -- 0 -20"));
    EXPECT_EQ(captureUntilFound(PSXDevice::CaptureAxis), 1);
    EXPECT_TRUE(captured.guid == GUID_SysMouse);
    EXPECT_EQ(captured.keyData, (PSX::KeyData{MouseY, 0}));
}

TEST_F(KeyCaptureOnWineTest, MouseMotionIsCapturedAsADirectionButton)
{
    ASSERT_TRUE(wine::xdotool("mousemove_relative -- 20 0"));
    EXPECT_EQ(captureUntilFound(PSXDevice::CaptureButton), 1);
    EXPECT_TRUE(captured.guid == GUID_SysMouse);
    EXPECT_EQ(captured.keyData, (PSX::KeyData{MouseX, 1}));
}

// Wine's own DirectInput objects, set up as the plugin sets them up, for
// what DirectInput itself answers.
class DirectInputOnWineTest : public DInputOnWineTest {
protected:
    void SetUp() override
    {
        DInputOnWineTest::SetUp();
        ASSERT_EQ(DirectInput8Create(programInstance(), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<LPVOID*>(&directInput), nullptr),
                  DI_OK);
    }
    void TearDown() override
    {
        for (IDirectInputDevice8A* device : devices)
            device->Release();
        if (directInput != nullptr)
            directInput->Release();
    }

    IDirectInputDevice8A* create(const PropertyDevice& kind)
    {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(directInput->CreateDevice(kind.guid, &device, nullptr), DI_OK);
        if (device == nullptr)
            return nullptr;
        devices.push_back(device);
        EXPECT_EQ(device->SetDataFormat(&kind.format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(hWnd(), kind.cooperativeLevel), DI_OK);
        return device;
    }

    static bool acquire(IDirectInputDevice8A* device)
    {
        return wine::waitFor([device] { return SUCCEEDED(device->Acquire()); });
    }

    LPDIRECTINPUT8A directInput = nullptr;
    std::vector<IDirectInputDevice8A*> devices;
};

TEST_F(DirectInputOnWineTest, KeyboardAndMouseTakeSomePropertiesWhileAcquired)
{
    IDirectInputDevice8A* keyboard = create(propertyKeyboard);
    IDirectInputDevice8A* mouse = create(propertyMouse);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(mouse, nullptr);
    checkPropertyWrites(keyboard, keyboardWrites, false, "keyboard");
    checkPropertyWrites(mouse, mouseWrites, false, "mouse");
    ASSERT_TRUE(acquire(keyboard));
    ASSERT_TRUE(acquire(mouse));
    checkPropertyWrites(keyboard, keyboardWrites, true, "keyboard");
    checkPropertyWrites(mouse, mouseWrites, true, "mouse");
}

// Keys beyond those of a 104-key keyboard are objects of their own and
// report under their scan codes: the key beside the left Shift of ISO
// keyboards and the Japanese keys, sent by X key code.
TEST_F(DirectInputOnWineTest, KeysBeyondA104KeyKeyboardReportTheirScanCodes)
{
    IDirectInputDevice8A* keyboard = create(propertyKeyboard);
    ASSERT_NE(keyboard, nullptr);
    DIPROPDWORD size = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 64};
    ASSERT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    ASSERT_TRUE(acquire(keyboard));
    const struct {
        const char* keycode;
        DWORD scanCode;
    } keys[] = {{"94", DIK_OEM_102}, {"100", DIK_CONVERT}, {"101", DIK_KANA}, {"102", DIK_NOCONVERT}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.keycode);
        DIDEVICEOBJECTINSTANCEA object = {};
        object.dwSize = sizeof(object);
        EXPECT_EQ(hresultText(keyboard->GetObjectInfo(&object, key.scanCode, DIPH_BYOFFSET)), hresultText(DI_OK));
        ASSERT_TRUE(wine::xdotool(std::string("key ") + key.keycode));
        std::vector<DIDEVICEOBJECTDATA> seen;
        EXPECT_TRUE(wine::waitFor([&] {
            DIDEVICEOBJECTDATA events[64];
            DWORD count = 64;
            if (SUCCEEDED(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0)))
                seen.insert(seen.end(), events, events + count);
            return seen.size() >= 2;
        })) << "the key did not arrive";
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].dwOfs, key.scanCode);
        EXPECT_EQ(seen[0].dwData & 0x80, 0x80u);
        EXPECT_EQ(seen[1].dwOfs, key.scanCode);
        EXPECT_EQ(seen[1].dwData & 0x80, 0u);
    }
}

// Wine's keyboard and mouse need no polling: their capabilities say so with
// the plugin's data formats set, and a state read before they are acquired
// is refused for want of acquisition. Poll succeeds once they are, with
// DI_OK where Windows documents DI_NOEFFECT; the plugin tells neither apart.
TEST_F(DirectInputOnWineTest, KeyboardAndMouseNeedNoPolling)
{
    for (const PropertyDevice* kind : {&propertyKeyboard, &propertyMouse}) {
        IDirectInputDevice8A* device = create(*kind);
        ASSERT_NE(device, nullptr) << kind->name;
        DIDEVCAPS caps = {};
        caps.dwSize = sizeof caps;
        ASSERT_EQ(device->GetCapabilities(&caps), DI_OK) << kind->name;
        EXPECT_EQ(caps.dwFlags, DWORD(DIDC_ATTACHED | DIDC_EMULATED)) << kind->name;

        BYTE state[256];
        const DWORD size = kind->format.dwDataSize;
        EXPECT_EQ(hresultText(device->GetDeviceState(size, state)), hresultText(DIERR_NOTACQUIRED)) << kind->name;
        EXPECT_EQ(hresultText(device->Poll()), hresultText(DIERR_NOTACQUIRED)) << kind->name;
        ASSERT_TRUE(acquire(device)) << kind->name;
        EXPECT_EQ(hresultText(device->Poll()), hresultText(DI_OK)) << kind->name;
        EXPECT_EQ(hresultText(device->GetDeviceState(size, state)), hresultText(DI_OK)) << kind->name;
        device->Unacquire();
    }
}

// Key presses and releases into a buffer too small for them, watched through
// a second keyboard object with room for all.
TEST_F(DirectInputOnWineTest, FullBufferKeepsTheOldestEventsAndReportsTheOverflowOnce)
{
    constexpr DWORD SmallBuffer = 4;
    constexpr DWORD Keys = 3;
    IDirectInputDevice8A* small = create(propertyKeyboard);
    IDirectInputDevice8A* large = create(propertyKeyboard);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    DIPROPDWORD size = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, SmallBuffer};
    ASSERT_EQ(small->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    size.dwData = 64;
    ASSERT_EQ(large->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    ASSERT_TRUE(acquire(small));
    ASSERT_TRUE(acquire(large));

    ASSERT_TRUE(wine::xdotool("key a s d"));
    DIDEVICEOBJECTDATA events[64];
    DWORD seen = 0;
    ASSERT_TRUE(wine::waitFor([&] {
        DWORD count = 64;
        if (SUCCEEDED(large->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0)))
            seen += count;
        return seen >= 2 * Keys;
    })) << "the keys did not arrive";

    DWORD count = 64;
    EXPECT_EQ(hresultText(small->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, DIGDD_PEEK)),
              hresultText(DI_BUFFEROVERFLOW));
    count = 64;
    EXPECT_EQ(hresultText(small->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0)),
              hresultText(DI_BUFFEROVERFLOW));
    ASSERT_EQ(count, SmallBuffer - 1);
    const DWORD kept[] = {DIK_A, DIK_A, DIK_S};
    for (DWORD i = 0; i < count; ++i) {
        EXPECT_EQ(events[i].dwOfs, kept[i]) << i;
        EXPECT_EQ(events[i].dwData & 0x80, i % 2 == 0 ? 0x80u : 0u) << i;
    }
    count = 64;
    EXPECT_EQ(hresultText(small->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0)), hresultText(DI_OK));
    EXPECT_EQ(count, 0u);
}

}  // namespace
