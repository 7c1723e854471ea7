#include "XInput.h"

#include "Debug.h"

namespace {

// The libraries in the order they are tried: Windows 8 and later, the
// DirectX runtime, then the one Windows Vista and 7 bring.
const char* const libraryNames[] = {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"};

// GetProcAddress answers a procedure of unknown type; the generic function
// pointer type passes it on to the real one without a warning about the cast.
template <class Function> Function procedure(HMODULE library, const char* name)
{
    using Generic = void (*)();
    return reinterpret_cast<Function>(reinterpret_cast<Generic>(GetProcAddress(library, name)));
}

}  // namespace

XInput::~XInput() { unload(); }

bool XInput::load()
{
    if (loaded())
        return true;
    for (const char* name : libraryNames) {
        library = LoadLibraryA(name);
        if (library == nullptr)
            continue;
        getStateCall = procedure<GetState>(library, "XInputGetState");
        setStateCall = procedure<SetState>(library, "XInputSetState");
        if (getStateCall != nullptr && setStateCall != nullptr)
            return true;
        PAD_DIAG("XInput::load() a library without XInputGetState or XInputSetState\n");
        unload();
    }
    PAD_DIAG("XInput::load() no XInput library\n");
    return false;
}

void XInput::unload()
{
    if (library != nullptr)
        FreeLibrary(library);
    library = nullptr;
    getStateCall = nullptr;
    setStateCall = nullptr;
}

DWORD XInput::getState(DWORD slot, XINPUT_STATE& state) const
{
    return getStateCall != nullptr ? getStateCall(slot, &state) : DWORD(ERROR_DEVICE_NOT_CONNECTED);
}

DWORD XInput::setState(DWORD slot, XINPUT_VIBRATION& vibration) const
{
    return setStateCall != nullptr ? setStateCall(slot, &vibration) : DWORD(ERROR_DEVICE_NOT_CONNECTED);
}
