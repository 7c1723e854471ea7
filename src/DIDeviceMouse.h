// A mouse or other pointing device: buttons and motion directions drive
// button identifiers, its motion drives the sticks, accumulated over the
// reads of one movement. Each controller reads the motion on its own: all of
// it since that controller's last read, whichever controller's read took it
// from the mouse.
#pragma once

#include "DIDevice.h"

#include <array>

class DIDeviceMouse : public DIDevice {
public:
    DIDeviceMouse(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance);

    bool init() override;
    bool Poll() override;
    BindingProbe locateButton(int controller, const PSX::KeyData& binding) override;
    BindingProbe locateStick(int controller, const PSX::KeyData& binding) override;
    std::string getObjectAndInfoName(DWORD dwOfs, LONG dwInfo) override;
    bool PollKeyConfigButton(PSX::KeyData& result) override;
    bool PollKeyConfigAxis(PSX::KeyData& result) override;
    void setButtonAndAxis(int controller, int id, DWORD dwOfs, LONG dwInfo) override;
    DWORD getDeviceStateSize() const override;
    void* getDeviceState() override;

private:
    // Offsets in the standard mouse format: X, Y, Z motion, then buttons.
    static constexpr DWORD LastMotion = 8;
    static constexpr DWORD LastButton = 0x0F;
    static constexpr int AxisCount = 3;

    static bool captureButton(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result);
    static bool captureAxis(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result);
    static LONG captureDirection(DWORD data);
    static unsigned char stickMotion(LONG& carried, LONG moved);
    LONG motion(int axis) const;
    void clearState() override;
    void takeReads(int controller) override;

    // One controller's view of the motion on X, Y and Z: what the mouse's
    // reads gave since the controller took them, what its own read took, and the
    // movement that goes on.
    struct ControllerMotion {
        LONG pending[AxisCount];
        LONG moved[AxisCount];
        LONG accumulated[AxisCount];
    };

    DIMOUSESTATE mouseState;
    std::array<ControllerMotion, ControllerCount> views;
};
