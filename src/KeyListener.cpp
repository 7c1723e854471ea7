#include "KeyListener.h"

#include "Debug.h"

namespace {

constexpr UINT ExtendedPrefix = 0xE000;
// Pause sends E1 1D 45; DirectInput codes it as an extended 45, which
// would be NumLock.
constexpr UINT PauseScanCode = 0xE11D;

// The scan code of a DirectInput key code, with its extended prefix, as
// MapVirtualKeyA takes it.
UINT scanCodeOf(DWORD dik)
{
    if (dik == DIK_PAUSE)
        return PauseScanCode;
    return (dik & 0x80) != 0 ? ExtendedPrefix | (dik & 0x7F) : dik;
}

}  // namespace

KeyListener::KeyListener() : directInput(nullptr), keyboard(nullptr), listenWindow(nullptr) {}

KeyListener::~KeyListener() { release(); }

// Another open on the window it listens on (a host that opens once per
// port) goes on listening with the same keyboard.
bool KeyListener::open(HINSTANCE instance, HWND window)
{
    if (keyboard != nullptr && window == listenWindow) {
        keyboard->Acquire();
        return true;
    }
    release();
    if (FAILED(DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                  reinterpret_cast<LPVOID*>(&directInput), nullptr))) {
        directInput = nullptr;
        PAD_DIAG("KeyListener::open() DirectInput8Create() error.\n");
        return false;
    }
    DIPROPDWORD bufferSize = {};
    bufferSize.diph.dwSize = sizeof(DIPROPDWORD);
    bufferSize.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    bufferSize.diph.dwHow = DIPH_DEVICE;
    bufferSize.dwData = BufferSize;
    if (FAILED(directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr)) ||
        FAILED(keyboard->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)) ||
        FAILED(keyboard->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph))) {
        PAD_DIAG("KeyListener::open() no keyboard to listen to.\n");
        release();
        return false;
    }
    // Keys count from now on, if the window has the focus.
    keyboard->Acquire();
    listenWindow = window;
    return true;
}

void KeyListener::close()
{
    if (keyboard != nullptr)
        keyboard->Unacquire();
}

void KeyListener::release()
{
    listenWindow = nullptr;
    if (keyboard != nullptr) {
        keyboard->Unacquire();
        keyboard->Release();
        keyboard = nullptr;
    }
    if (directInput != nullptr) {
        directInput->Release();
        directInput = nullptr;
    }
}

LONG KeyListener::hostKeyCode(DWORD dik) { return static_cast<LONG>(MapVirtualKeyA(scanCodeOf(dik), MAPVK_VSC_TO_VK_EX)); }

// Keys the host has no code for are passed over; the buffer's size bounds
// how many.
LONG KeyListener::nextKey()
{
    if (keyboard == nullptr)
        return 0;
    for (DWORD passed = 0; passed < BufferSize; ++passed) {
        DIDEVICEOBJECTDATA event = {};
        DWORD count = 1;
        const HRESULT result = keyboard->GetDeviceData(sizeof event, &event, &count, 0);
        if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) {
            // The window lost the focus: listening goes on once it is back.
            keyboard->Acquire();
            return 0;
        }
        if (FAILED(result) || count == 0)
            return 0;
        const LONG code = hostKeyCode(event.dwOfs);
        if (code != 0)
            return (event.dwData & 0x80) != 0 ? code : code | ReleaseFlag;
    }
    return 0;
}
