// A mouse or other pointing device: buttons and motion directions drive
// button identifiers, its motion drives the sticks, accumulated over the
// reads of one movement.
#pragma once

#include "DIDevice.h"

class DIDeviceMouse : public DIDevice {
public:
    DIDeviceMouse(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance);

    bool init() override;
    bool Poll() override;
    int checkButtonAndAxis(int port, int id) override;
    std::string getObjectAndInfoName(DWORD dwOfs, LONG dwInfo) override;
    bool PollKeyConfigButton(PSX::KeyData& result) override;
    bool PollKeyConfigAxis(PSX::KeyData& result) override;
    void setButtonAndAxis(int port, int id, DWORD dwOfs, LONG dwInfo) override;
    DWORD getDeviceStateSize() const override;
    void* getDeviceState() override;

    bool checkButton(const PSX::KeyData& binding) const;
    unsigned char checkAxis(DWORD dwOfs);

private:
    // Offsets in the standard mouse format: X, Y, Z motion, then buttons.
    static constexpr DWORD LastMotion = 8;
    static constexpr DWORD LastButton = 0x0F;
    static constexpr int AxisCount = 3;

    static bool captureButton(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result);
    static bool captureAxis(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result);
    static LONG captureDirection(DWORD data);
    LONG motion(DWORD dwOfs) const;
    void clearState() override;

    DIMOUSESTATE mouseState;
    LONG accumulated[AxisCount];
};
