#include "DInput.h"

#include "DIDeviceJoypad.h"
#include "DIDeviceKeyboard.h"
#include "DIDeviceMouse.h"
#include "DIDeviceXInput.h"
#include "Debug.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

std::vector<DIDevice*> pointers(const DInput::DeviceList& devices)
{
    std::vector<DIDevice*> result;
    result.reserve(devices.size());
    for (const auto& device : devices)
        result.push_back(device.get());
    return result;
}

// Whether a DirectInput game controller is the view of a pad that XInput
// serves: as Microsoft documents, its device path holds "IG_".
bool isXInputPad(LPDIRECTINPUTDEVICE8A device)
{
    DIPROPGUIDANDPATH property = {};
    property.diph.dwSize = sizeof(property);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwHow = DIPH_DEVICE;
    if (FAILED(device->GetProperty(DIPROP_GUIDANDPATH, &property.diph)))
        return false;
    const auto upper = [](WCHAR c) { return c >= 'a' && c <= 'z' ? WCHAR(c - 'a' + 'A') : c; };
    for (size_t i = 0; i + 2 < MAX_PATH && property.wszPath[i] != 0; ++i) {
        if (upper(property.wszPath[i]) == 'I' && upper(property.wszPath[i + 1]) == 'G' && property.wszPath[i + 2] == '_')
            return true;
    }
    return false;
}

DIDevice* findDevice(const DInput::DeviceList& devices, const GUID& guid)
{
    for (const auto& device : devices) {
        if (device->getGUID() == guid)
            return device.get();
    }
    return nullptr;
}

}  // namespace

DInput::DInput() : DInput(std::make_shared<XInput>()) {}

DInput::DInput(std::shared_ptr<XInput> library)
    : pDI(nullptr), xinput(std::move(library)), outOfMemory(false), everyDevice(true), openWindow(nullptr)
{
}

DInput::~DInput() { release(); }

void DInput::release()
{
    openWindow = nullptr;
    deleteDIDevice(selected);
    deleteDIDevice(available);
    if (pDI != nullptr) {
        pDI->Release();
        pDI = nullptr;
    }
}

bool DInput::init(HINSTANCE& hInstance)
{
    everyDevice = true;
    wanted.clear();
    return prepare(hInstance);
}

bool DInput::init(HINSTANCE& hInstance, const std::vector<GUID>& devices)
{
    everyDevice = false;
    wanted = devices;
    return prepare(hInstance);
}

// A second init starts afresh: what the first one found is let go first.
bool DInput::prepare(HINSTANCE& hInstance)
{
    release();
    outOfMemory = false;
    if (FAILED(DirectInput8Create(hInstance, DIRECTINPUT_VERSION, IID_IDirectInput8A, reinterpret_cast<LPVOID*>(&pDI),
                                  nullptr))) {
        pDI = nullptr;
        PAD_DIAG("DInput::init() DirectInput8Create() ");
        return false;
    }
    if (!enumerate(DI8DEVCLASS_KEYBOARD, EnumKeyboardsCallback, "DInput::init() EnumDevices() Keyboard ") ||
        !enumerate(DI8DEVCLASS_POINTER, EnumMousesCallback, "DInput::init() EnumDevices() Mouse "))
        return false;
    // Game controllers take the longest to find; XInput takes long to load
    // and to answer for an empty slot.
    if (lookingFurther()) {
        xinput->load();
        if (!enumerate(DI8DEVCLASS_GAMECTRL, EnumJoypadsCallback, "DInput::init() EnumDevices() Joypad "))
            return false;
        if (!outOfMemory && !addXInputPads())
            outOfMemory = true;
    }
    if (outOfMemory) {
        PAD_DIAG("DInput::init() out of memory\n");
        return false;
    }
    for (const auto& device : available) {
        if (!device->init()) {
            PAD_DIAG("DInput::init() pDIDevice->init()\n");
            return false;
        }
    }
    return true;
}

bool DInput::enumerate(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, [[maybe_unused]] const char* failure)
{
    if (!lookingFurther())
        return true;
    if (FAILED(pDI->EnumDevices(deviceClass, callback, this, DIEDFL_ATTACHEDONLY))) {
        PAD_DIAG(failure);
        return false;
    }
    return true;
}

bool DInput::wants(const GUID& guid) const
{
    return everyDevice || std::find(wanted.begin(), wanted.end(), guid) != wanted.end();
}

// Whether a device asked for has not been found yet.
bool DInput::lookingFurther() const
{
    return everyDevice || std::any_of(wanted.begin(), wanted.end(),
                                      [this](const GUID& guid) { return findDevice(available, guid) == nullptr; });
}

// Makes room for one more available device, so that appending it cannot fail.
bool DInput::roomForOne()
{
    try {
        available.reserve(available.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Runs inside DirectInput's enumeration, which no exception may cross: when
// memory runs out the enumeration stops, and no device created is left
// without its owner.
template <class Device>
BOOL DInput::wrapDevice(const DIDEVICEINSTANCEA& instance, [[maybe_unused]] const char* failure, bool skipXInputPads)
{
    if (!wants(instance.guidInstance))
        return DIENUM_CONTINUE;
    if (!roomForOne()) {
        outOfMemory = true;
        return DIENUM_STOP;
    }
    LPDIRECTINPUTDEVICE8A device = nullptr;
    if (FAILED(pDI->CreateDevice(instance.guidInstance, &device, nullptr))) {
        PAD_DIAG(failure);
        return DIENUM_CONTINUE;
    }
    if (skipXInputPads && isXInputPad(device)) {
        device->Release();
        return DIENUM_CONTINUE;
    }
    Device* wrapped = new (std::nothrow) Device(device, instance);
    if (wrapped == nullptr) {
        device->Release();
        outOfMemory = true;
        return DIENUM_STOP;
    }
    available.emplace_back(wrapped);
    return DIENUM_CONTINUE;
}

BOOL CALLBACK DInput::EnumKeyboardsCallback(LPCDIDEVICEINSTANCEA instance, LPVOID ref)
{
    return static_cast<DInput*>(ref)->wrapDevice<DIDeviceKeyboard>(*instance,
                                                                   "DInput::EnumKeyboardsCallback() CreateDevice() ");
}

BOOL CALLBACK DInput::EnumMousesCallback(LPCDIDEVICEINSTANCEA instance, LPVOID ref)
{
    return static_cast<DInput*>(ref)->wrapDevice<DIDeviceMouse>(*instance,
                                                                "DInput::EnumMousesCallback() CreateDevice() ");
}

// A pad that XInput serves is read through XInput, and shows once.
BOOL CALLBACK DInput::EnumJoypadsCallback(LPCDIDEVICEINSTANCEA instance, LPVOID ref)
{
    DInput* self = static_cast<DInput*>(ref);
    return self->wrapDevice<DIDeviceJoypad>(*instance, "DInput::EnumJoypadsCallback() CreateDevice() ",
                                            self->xinput->loaded());
}

// The slots that have a pad now, in slot order, after DirectInput's game
// controllers; false if memory ran out.
bool DInput::addXInputPads()
{
    if (!xinput->loaded())
        return true;
    for (DWORD slot = 0; slot < XInput::SlotCount; ++slot) {
        if (!wants(DIDeviceXInput::slotGuid(slot)))
            continue;
        XINPUT_STATE state = {};
        if (xinput->getState(slot, state) != ERROR_SUCCESS)
            continue;
        DIDevice* pad = roomForOne() ? new (std::nothrow) DIDeviceXInput(*xinput, slot) : nullptr;
        if (pad == nullptr)
            return false;
        available.emplace_back(pad);
    }
    return true;
}

template <class Selected> void DInput::moveSelected(Selected isSelected)
{
    auto kept = std::stable_partition(available.begin(), available.end(),
                                      [&](const std::unique_ptr<DIDevice>& device) { return !isSelected(*device); });
    if (kept != available.end())
        openWindow = nullptr;  // a device newly selected is not open yet
    // Room first: running out of memory midway would leave devices in neither list.
    selected.reserve(selected.size() + size_t(available.end() - kept));
    std::move(kept, available.end(), std::back_inserter(selected));
    available.erase(kept, available.end());
}

bool DInput::selectDIDevice(const GUID& guid)
{
    const size_t before = selected.size();
    moveSelected([&](const DIDevice& device) { return device.getGUID() == guid; });
    return selected.size() != before;
}

void DInput::selectKeyConfigDIDevice()
{
    moveSelected([](const DIDevice& device) { return device.isKeyConfig(); });
}

void DInput::selectAllDIDevice()
{
    moveSelected([](const DIDevice&) { return true; });
}

bool DInput::open(HWND hWnd)
{
    if (openWindow != nullptr && openWindow == hWnd)
        return true;
    if (selected.empty()) {
        PAD_DIAG("DInput::open() You didn't call any selectDIDevice().\n");
        return false;
    }
    deleteDIDevice(available);
    openWindow = nullptr;
    for (const auto& device : selected) {
        if (!device->open(hWnd))
            return false;
        device->startRounds();
    }
    openWindow = hWnd;
    return true;
}

bool DInput::initConfig()
{
    for (const DeviceList* list : {&available, &selected}) {
        for (const auto& device : *list) {
            if (!device->initConfig()) {
                PAD_DIAG("DInput::initConfig() pDIDevice->initConfig()\n");
                return false;
            }
        }
    }
    return true;
}

bool DInput::close()
{
    openWindow = nullptr;
    bool result = true;
    for (const auto& device : selected)
        result = device->close() && result;
    return result;
}

DIDevice* DInput::getDIDevicePointer(const GUID& guid) const
{
    DIDevice* device = findDevice(available, guid);
    if (device == nullptr)
        device = findDevice(selected, guid);
    if (device == nullptr)
        PAD_DIAG("DInput::getDIDevicePointer() don't found ");
    return device;
}

void DInput::deleteDIDevice(DeviceList& devices)
{
    for (auto& device : devices)
        device.reset();
    devices.clear();
}

std::vector<DIDevice*> DInput::availableDevices() const { return pointers(available); }

std::vector<DIDevice*> DInput::selectedDevices() const { return pointers(selected); }
