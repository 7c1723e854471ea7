// XInput, found at run time: the first of Windows' XInput libraries that is
// installed and has both calls the plugin makes. Without one, there are no
// XInput pads and nothing else changes.
#pragma once

#include "PSXTypes.h"

class XInput {
public:
    // The pads XInput serves, one per slot.
    static constexpr DWORD SlotCount = XUSER_MAX_COUNT;

    XInput() = default;
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;
    ~XInput();

    // Loads the library unless it is loaded; false if no XInput library is
    // installed.
    bool load();
    void unload();
    bool loaded() const { return library != nullptr; }

    // XInput's own answers: ERROR_SUCCESS, ERROR_DEVICE_NOT_CONNECTED, ...
    DWORD getState(DWORD slot, XINPUT_STATE& state) const;
    DWORD setState(DWORD slot, XINPUT_VIBRATION& vibration) const;

private:
    using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
    using SetState = DWORD(WINAPI*)(DWORD, XINPUT_VIBRATION*);

    HMODULE library = nullptr;
    GetState getStateCall = nullptr;
    SetState setStateCall = nullptr;
};
