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

// Wine's XInput (8.0) starts a thread of its own at the first call, and when
// the library is freed for good that thread returns through its code after
// the library has begun to go: the host ends with a page fault, more often
// the busier the machine. Pinned, the library stays until the process ends,
// as later Wine's pins itself; the plugin's loads are still given back.
void pin(const char* name)
{
    HMODULE pinned = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, name, &pinned);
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
        if (getStateCall != nullptr && setStateCall != nullptr) {
            pin(name);
            return true;
        }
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
