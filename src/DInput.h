// The plugin's DirectInput 8 connection: the keyboards, mice and game
// controllers attached at start (those the settings bind, or every one for
// the settings dialog), each wrapped in its device object, and which of them
// are selected for use. The game controllers include the pads XInput
// serves, whose DirectInput view is hidden: not listed, but played while
// something binds it (settings saved before the pads were read through
// XInput). XInput, once loaded, stays loaded while its owners hold it,
// whatever the DInput builds again.
#pragma once

#include "DIDevice.h"
#include "XInput.h"

#include <memory>
#include <vector>

class DInput {
public:
    using DeviceList = std::vector<std::unique_ptr<DIDevice>>;

    // With an XInput of its own, or one shared with its owner.
    DInput();
    explicit DInput(std::shared_ptr<XInput> library);
    DInput(const DInput&) = delete;
    DInput& operator=(const DInput&) = delete;
    ~DInput();

    // Every keyboard, mouse and game controller attached, as the settings
    // dialog lists them.
    bool init(HINSTANCE& hInstance);
    // Only those of `devices` that are attached, as a start plays them: the
    // classes are looked through in their order only until all are found,
    // and XInput is asked only for the slots named.
    bool init(HINSTANCE& hInstance, const std::vector<GUID>& devices);
    bool selectDIDevice(const GUID& guid);
    void selectKeyConfigDIDevice();
    void selectAllDIDevice();
    // Opens the selected devices with the window; again on the window they
    // are open on, it changes nothing, so that the ports that share them
    // open them once.
    bool open(HWND hWnd);
    bool initConfig();
    bool close();
    // A device listed, or a hidden view, by its GUID.
    DIDevice* getDIDevicePointer(const GUID& guid) const;
    // The device a setting binds: a hidden view it names joins the devices
    // listed from now on, and the devices in use if those are open.
    DIDevice* bindDevice(const GUID& guid);
    // The XInput pad whose hidden view `view` is, where it is certain: one
    // view of an Xbox-class pad attached and one pad in XInput's slots.
    bool slotOfView(const GUID& view, GUID& slot) const;
    void deleteDIDevice(DeviceList& devices);

    // Non-owning views of the two lists, in their order.
    std::vector<DIDevice*> availableDevices() const;
    std::vector<DIDevice*> selectedDevices() const;

private:
    static BOOL CALLBACK EnumKeyboardsCallback(LPCDIDEVICEINSTANCEA instance, LPVOID ref);
    static BOOL CALLBACK EnumMousesCallback(LPCDIDEVICEINSTANCEA instance, LPVOID ref);
    static BOOL CALLBACK EnumJoypadsCallback(LPCDIDEVICEINSTANCEA instance, LPVOID ref);

    bool prepare(HINSTANCE& hInstance);
    // Enumerates one class of devices, unless every device wanted is found.
    bool enumerate(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, const char* failure);
    bool wants(const GUID& guid) const;
    bool lookingFurther() const;
    // Destroys every device, then the DirectInput interface.
    void release();
    template <class Device>
    BOOL wrapDevice(const DIDEVICEINSTANCEA& instance, const char* failure, bool hideXInputPads = false);
    // Notes a game controller no setting names; false when memory ran out.
    bool passOver(const GUID& guid);
    bool addXInputPads();
    // Counts the views among the game controllers that were passed over.
    unsigned countViewsPassedOver();
    void matchView(unsigned viewsFound);
    static bool roomForOne(DeviceList& devices);
    template <class Selected> void moveSelected(Selected isSelected);

    LPDIRECTINPUT8A pDI;
    std::shared_ptr<XInput> xinput;
    // Memory ran out inside an enumeration, which stopped there.
    bool outOfMemory;
    // The devices the last init was to find: every one, or those named.
    bool everyDevice;
    std::vector<GUID> wanted;
    DeviceList available;
    DeviceList selected;
    // The views of the pads XInput serves that the last init found, hidden;
    // those it did not wrap (no setting named them) only counted.
    DeviceList views;
    std::vector<GUID> gameControllersPassedOver;
    // The one view of an Xbox-class pad and the one XInput pad, when the
    // last init found exactly one of each.
    bool viewMatched;
    GUID matchedView;
    GUID matchedSlot;
    // The window the selected devices are open on, until close or init, and
    // whether they are prepared for the dialog's capture.
    HWND openWindow;
    bool configuring;
};
