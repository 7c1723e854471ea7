// A game controller: its axes report 0 to 255 and drive the sticks; its
// buttons, hat directions and axis halves drive the button identifiers.
#pragma once

#include "DIDevice.h"

class DIDeviceJoypad : public DIDevice {
public:
    DIDeviceJoypad(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance);

    bool init() override;
    bool Poll() override;
    BindingProbe locateButton(int controller, const PSX::KeyData& binding) override;
    BindingProbe locateStick(int controller, const PSX::KeyData& binding) override;
    std::string getObjectAndInfoName(DWORD dwOfs, LONG dwInfo) override;
    bool PollKeyConfigButton(PSX::KeyData& result) override;
    bool PollKeyConfigAxis(PSX::KeyData& result) override;
    void setButtonAndAxis(int controller, int id, DWORD dwOfs, LONG dwInfo) override;
    bool setAxesRange(DWORD deadzone, DWORD saturation) override;
    DWORD getDeviceStateSize() const override;
    void* getDeviceState() override;

    bool initAxes(DWORD deadzone, DWORD saturation);
    static BOOL CALLBACK EnumAxesCallback(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID device);

protected:
    // Offsets in the standard joystick format: axes, then hats, then buttons.
    static constexpr DWORD LastAxis = 0x1C;
    static constexpr DWORD FirstPov = 0x20;
    static constexpr DWORD LastPov = 0x2C;
    static constexpr DWORD LastButton = 0x4F;
    static constexpr int PovCount = 4;
    static constexpr int DirectionCount = 4;
    static constexpr DWORD PovCentred = 0xFFFFFFFF;
    // What init applies until the configuration applies its own.
    static constexpr DWORD DefaultDeadzone = 500;
    static constexpr DWORD DefaultSaturation = 9500;

    // A dead zone and saturation the axes can take: the dead zone below the saturation.
    static bool validAxesRange(DWORD deadzone, DWORD saturation);
    void clearState() override;
    // Lets the hat bindings see the hats of the state, once a hat is bound.
    void showUsedPovs();

    DIJOYSTATE joyState;

private:
    static bool captureButton(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result);
    static bool captureAxis(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result);
    static LONG captureDirection(DWORD data);
    void showPovs();

    DWORD deadzone;
    DWORD saturation;
    // The hats as their bindings see them.
    DWORD shownPovs[PovCount];
    bool povUsed;
};
