// DirectInput 8 over the device model: the interface that DirectInput8Create
// gives, the standard data formats and the GUIDs.
#include "model/dinput_objects.h"

#include <array>

extern "C" {

const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_XAxis = {0xA36D02E0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_YAxis = {0xA36D02E1, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_ZAxis = {0xA36D02E2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RxAxis = {0xA36D02F4, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RyAxis = {0xA36D02F5, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_RzAxis = {0xA36D02E3, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Slider = {0xA36D02E4, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Button = {0xA36D02F0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Key = {0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_POV = {0xA36D02F2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_ConstantForce = {0x13541C20, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_RampForce = {0x13541C21, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Square = {0x13541C22, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Sine = {0x13541C23, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Triangle = {0x13541C24, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_SawtoothUp = {0x13541C25, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_SawtoothDown = {0x13541C26, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
}

namespace {

constexpr DWORD AnyAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE;
constexpr DWORD AnyButton = DIDFT_BUTTON | DIDFT_ANYINSTANCE;

std::array<DIOBJECTDATAFORMAT, 256> keyboardObjects()
{
    std::array<DIOBJECTDATAFORMAT, 256> objects{};
    for (DWORD key = 0; key < objects.size(); ++key)
        objects[key] = {&GUID_Key, key, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(key), 0};
    return objects;
}

std::array<DIOBJECTDATAFORMAT, 44> joystickObjects()
{
    const GUID* const axisGuids[] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                                     &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
    std::array<DIOBJECTDATAFORMAT, 44> objects{};
    size_t i = 0;
    for (DWORD slot = 0; slot < 8; ++slot)
        objects[i++] = {axisGuids[slot], slot * 4, DIDFT_OPTIONAL | AnyAxis, DIDOI_ASPECTPOSITION};
    for (DWORD n = 0; n < 4; ++n)
        objects[i++] = {&GUID_POV, DWORD(DIJOFS_POV(n)), DIDFT_OPTIONAL | DIDFT_POV | DIDFT_ANYINSTANCE, 0};
    for (DWORD n = 0; n < 32; ++n)
        objects[i++] = {nullptr, DWORD(DIJOFS_BUTTON(n)), DIDFT_OPTIONAL | AnyButton, 0};
    return objects;
}

const std::array<DIOBJECTDATAFORMAT, 256> keyboardFormatObjects = keyboardObjects();
const std::array<DIOBJECTDATAFORMAT, 44> joystickFormatObjects = joystickObjects();
const DIOBJECTDATAFORMAT mouseFormatObjects[] = {
    {&GUID_XAxis, DIMOFS_X, AnyAxis, 0},
    {&GUID_YAxis, DIMOFS_Y, AnyAxis, 0},
    {&GUID_ZAxis, DIMOFS_Z, DIDFT_OPTIONAL | AnyAxis, 0},
    {nullptr, DIMOFS_BUTTON0, AnyButton, 0},
    {nullptr, DIMOFS_BUTTON1, AnyButton, 0},
    {nullptr, DIMOFS_BUTTON2, DIDFT_OPTIONAL | AnyButton, 0},
    {nullptr, DIMOFS_BUTTON3, DIDFT_OPTIONAL | AnyButton, 0},
};

}  // namespace

extern "C" {

const DIDATAFORMAT c_dfDIKeyboard = {
    sizeof(DIDATAFORMAT),        sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, DWORD(keyboardFormatObjects.size()),
    keyboardFormatObjects.data()};
const DIDATAFORMAT c_dfDIMouse = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, sizeof(DIMOUSESTATE), 7, mouseFormatObjects};
const DIDATAFORMAT c_dfDIJoystick = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT),          DIDF_ABSAXIS,
    sizeof(DIJOYSTATE),   DWORD(joystickFormatObjects.size()), joystickFormatObjects.data()};
}

namespace model {

namespace {

class DirectInput final : public IDirectInput8A {
public:
    DirectInput() { input().objectCreated(); }

    ULONG Release() override
    {
        input().objectReleased();
        delete this;
        return 0;
    }

    HRESULT CreateDevice(REFGUID rguid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) override
    {
        if (device == nullptr)
            return E_POINTER;
        *device = nullptr;
        if (outer != nullptr)
            return DIERR_NOAGGREGATION;
        input().host().updateDevices(input(), rguid != GUID_SysKeyboard && rguid != GUID_SysMouse);
        std::shared_ptr<Device> model = input().deviceFor(rguid);
        if (!model)
            return DIERR_DEVICENOTREG;
        HRESULT scripted = S_OK;
        if (model->enter(Call::CreateDevice, scripted))
            return scripted;
        *device = createDeviceObject(model);
        return DI_OK;
    }

    HRESULT EnumDevices(DWORD filter, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD flags) override
    {
        constexpr DWORD knownFlags = DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK | DIEDFL_INCLUDEALIASES |
                                     DIEDFL_INCLUDEPHANTOMS | DIEDFL_INCLUDEHIDDEN;
        HRESULT scripted = S_OK;
        if (input().enterEnumeration(filter, scripted))
            return scripted;
        if (callback == nullptr || (flags & ~knownFlags) != 0 ||
            (filter > DI8DEVCLASS_GAMECTRL && (filter < DI8DEVTYPE_DEVICE || filter > DI8DEVTYPE_SUPPLEMENTAL)))
            return DIERR_INVALIDPARAM;
        input().host().updateDevices(input(), listsGameControllers(filter));
        const std::vector<std::shared_ptr<Device>> devices = input().devices();
        for (const auto& device : devices) {
            if (!listed(*device, filter, flags))
                continue;
            const DIDEVICEINSTANCEA record = instanceRecord(*device);
            if (callback(&record, ref) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

private:
    // A filter is a device class or, past the classes, a device type.
    static bool listsGameControllers(DWORD filter)
    {
        if (filter <= DI8DEVCLASS_GAMECTRL)
            return filter == DI8DEVCLASS_ALL || filter == DI8DEVCLASS_GAMECTRL;
        return inDeviceClass(static_cast<BYTE>(filter), DI8DEVCLASS_GAMECTRL);
    }

    static bool listed(const Device& device, DWORD filter, DWORD flags)
    {
        const BYTE type = GET_DIDEVICE_TYPE(device.description().devType);
        if ((flags & DIEDFL_ATTACHEDONLY) != 0 && !device.attached())
            return false;
        if ((flags & DIEDFL_FORCEFEEDBACK) != 0 && !device.description().forceFeedback)
            return false;
        return filter <= DI8DEVCLASS_GAMECTRL ? inDeviceClass(type, filter) : type == filter;
    }

    static DIDEVICEINSTANCEA instanceRecord(const Device& device)
    {
        DIDEVICEINSTANCEA record{};
        record.dwSize = sizeof(record);
        record.guidInstance = device.description().instance;
        record.guidProduct = device.description().product;
        record.dwDevType = device.description().devType;
        device.description().instanceName.copy(record.tszInstanceName, MAX_PATH - 1);
        device.description().productName.copy(record.tszProductName, MAX_PATH - 1);
        return record;
    }
};

}  // namespace

}  // namespace model

extern "C" HRESULT WINAPI DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer)
{
    if (out == nullptr)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    HRESULT scripted = S_OK;
    if (model::input().enterCreate(scripted))
        return scripted;
    if (version < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (riid != IID_IDirectInput8A)
        return DIERR_NOINTERFACE;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    *out = static_cast<IDirectInput8A*>(new model::DirectInput);
    return DI_OK;
}
