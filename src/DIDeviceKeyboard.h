// A keyboard: each key drives a button identifier while it is held.
#pragma once

#include "DIDevice.h"

class DIDeviceKeyboard : public DIDevice {
public:
    DIDeviceKeyboard(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance);

    BindingProbe locateButton(int controller, const PSX::KeyData& key) override;
    std::string getObjectAndInfoName(DWORD dwOfs, LONG dwInfo) override;
    bool PollKeyConfigButton(PSX::KeyData& result) override;
    bool PollKeyConfigAxis(PSX::KeyData& result) override;
    void setButtonAndAxis(int controller, int id, DWORD dwOfs, LONG dwInfo) override;
    DWORD getDeviceStateSize() const override;
    void* getDeviceState() override;

private:
    static constexpr DWORD KeyCount = 256;

    static bool keyWentDown(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result);

    BYTE keyState[KeyCount];
};
