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
    : pDI(nullptr),
      xinput(std::move(library)),
      outOfMemory(false),
      everyDevice(true),
      viewMatched(false),
      matchedView(),
      matchedSlot(),
      openWindow(nullptr),
      configuring(false)
{
}

DInput::~DInput() { release(); }

void DInput::release()
{
    openWindow = nullptr;
    configuring = false;
    viewMatched = false;
    gameControllersPassedOver.clear();
    deleteDIDevice(selected);
    deleteDIDevice(available);
    deleteDIDevice(views);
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
        if (!outOfMemory)
            matchView(unsigned(views.size()) + countViewsPassedOver());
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
    // A view that cannot be prepared stays out, as views always did: what
    // it binds counts as not attached.
    views.erase(std::remove_if(views.begin(), views.end(),
                               [](const std::unique_ptr<DIDevice>& view) { return !view->init(); }),
                views.end());
    return true;
}

// Only a start that found a view its settings name looks at the game
// controllers it passed over; the dialog wrapped them all.
unsigned DInput::countViewsPassedOver()
{
    unsigned count = 0;
    if (views.empty())
        return count;
    for (const GUID& guid : gameControllersPassedOver) {
        LPDIRECTINPUTDEVICE8A device = nullptr;
        if (FAILED(pDI->CreateDevice(guid, &device, nullptr)))
            continue;
        count += isXInputPad(device) ? 1 : 0;
        device->Release();
    }
    return count;
}

// With a view found every slot was asked.
void DInput::matchView(unsigned viewsFound)
{
    std::vector<const DIDevice*> pads;
    for (const auto& device : available) {
        if (dynamic_cast<const DIDeviceXInput*>(device.get()) != nullptr)
            pads.push_back(device.get());
    }
    viewMatched = viewsFound == 1 && views.size() == 1 && pads.size() == 1;
    if (viewMatched) {
        matchedView = views.front()->getGUID();
        matchedSlot = pads.front()->getGUID();
    }
}

bool DInput::slotOfView(const GUID& view, GUID& slot) const
{
    if (!viewMatched || view != matchedView)
        return false;
    slot = matchedSlot;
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

// Makes room for one more device, so that appending it cannot fail.
bool DInput::roomForOne(DeviceList& devices)
{
    try {
        devices.reserve(devices.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Runs inside DirectInput's enumeration, which no exception may cross: when
// memory runs out the enumeration stops, and no device created is left
// without its owner.
template <class Device>
BOOL DInput::wrapDevice(const DIDEVICEINSTANCEA& instance, [[maybe_unused]] const char* failure, bool hideXInputPads)
{
    if (!wants(instance.guidInstance)) {
        if (hideXInputPads && !passOver(instance.guidInstance))
            return DIENUM_STOP;
        return DIENUM_CONTINUE;
    }
    LPDIRECTINPUTDEVICE8A device = nullptr;
    if (FAILED(pDI->CreateDevice(instance.guidInstance, &device, nullptr))) {
        PAD_DIAG(failure);
        return DIENUM_CONTINUE;
    }
    DeviceList& list = hideXInputPads && isXInputPad(device) ? views : available;
    Device* wrapped = roomForOne(list) ? new (std::nothrow) Device(device, instance) : nullptr;
    if (wrapped == nullptr) {
        device->Release();
        outOfMemory = true;
        return DIENUM_STOP;
    }
    list.emplace_back(wrapped);
    return DIENUM_CONTINUE;
}

bool DInput::passOver(const GUID& guid)
{
    try {
        gameControllersPassedOver.push_back(guid);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return false;
    }
    return true;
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

// A pad that XInput serves is read through XInput, and shows once: its view
// is hidden.
BOOL CALLBACK DInput::EnumJoypadsCallback(LPCDIDEVICEINSTANCEA instance, LPVOID ref)
{
    DInput* self = static_cast<DInput*>(ref);
    return self->wrapDevice<DIDeviceJoypad>(*instance, "DInput::EnumJoypadsCallback() CreateDevice() ",
                                            self->xinput->loaded());
}

// The slots that have a pad now, in slot order, after DirectInput's game
// controllers; false if memory ran out. A view found has every slot asked:
// its settings may move onto its pad's slot.
bool DInput::addXInputPads()
{
    if (!xinput->loaded())
        return true;
    for (DWORD slot = 0; slot < XInput::SlotCount; ++slot) {
        if (!wants(DIDeviceXInput::slotGuid(slot)) && views.empty())
            continue;
        XINPUT_STATE state = {};
        if (xinput->getState(slot, state) != ERROR_SUCCESS)
            continue;
        DIDevice* pad = roomForOne(available) ? new (std::nothrow) DIDeviceXInput(*xinput, slot) : nullptr;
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
    configuring = true;
    return true;
}

bool DInput::close()
{
    openWindow = nullptr;
    configuring = false;
    bool result = true;
    for (const auto& device : selected)
        result = device->close() && result;
    return result;
}

DIDevice* DInput::getDIDevicePointer(const GUID& guid) const
{
    for (const DeviceList* list : {&available, &selected, &views}) {
        if (DIDevice* device = findDevice(*list, guid))
            return device;
    }
    PAD_DIAG("DInput::getDIDevicePointer() don't found ");
    return nullptr;
}

// A view joins the devices open already as they were opened.
DIDevice* DInput::bindDevice(const GUID& guid)
{
    const auto view = std::find_if(views.begin(), views.end(),
                                   [&](const std::unique_ptr<DIDevice>& device) { return device->getGUID() == guid; });
    if (view == views.end())
        return getDIDevicePointer(guid);
    DeviceList& joined = openWindow != nullptr ? selected : available;
    joined.reserve(joined.size() + 1);
    DIDevice* const device = view->get();
    if (openWindow != nullptr && (!device->open(openWindow) || (configuring && !device->initConfig())))
        return nullptr;
    joined.push_back(std::move(*view));
    views.erase(view);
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
