#include "DIDeviceKeyboard.h"

#include "Debug.h"

DIDeviceKeyboard::DIDeviceKeyboard(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance)
    : DIDevice(device, instance, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, &c_dfDIKeyboard),
      keyState()
{
}

// A key drives no stick axis (the base's locateStick reads nothing), only
// a stick's keys, as a button.
BindingProbe DIDeviceKeyboard::locateButton(int, const PSX::KeyData& key)
{
    return key.dwOfs < KeyCount ? BindingProbe::heldBit(&keyState[key.dwOfs]) : BindingProbe::none();
}

std::string DIDeviceKeyboard::getObjectAndInfoName(DWORD dwOfs, LONG) { return getObjectName(dwOfs); }

bool DIDeviceKeyboard::keyWentDown(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result)
{
    if (!isPressedData(event.dwData))
        return false;
    result = PSX::KeyData{event.dwOfs, 0};
    return true;
}

bool DIDeviceKeyboard::PollKeyConfigButton(PSX::KeyData& result) { return captureEvent(result, keyWentDown); }

bool DIDeviceKeyboard::PollKeyConfigAxis(PSX::KeyData&) { return false; }

void DIDeviceKeyboard::setButtonAndAxis(int controller, int id, DWORD dwOfs, LONG dwInfo)
{
    if (id < 0 || id >= BindingIdCount || !isButtonBinding(id)) {
        PAD_DIAG("DIDeviceKeyboard::setButtonAndAxis() button is over. ");
        return;
    }
    if (dwOfs >= KeyCount) {
        PAD_DIAG("DIDeviceKeyboard::setButtonAndAxis() dwOfs over error. ");
        return;
    }
    buttonAndAxis[controller].addButtonAndAxisKeyData(static_cast<unsigned>(id), dwOfs, dwInfo);
}

DWORD DIDeviceKeyboard::getDeviceStateSize() const { return KeyCount; }

void* DIDeviceKeyboard::getDeviceState() { return keyState; }
