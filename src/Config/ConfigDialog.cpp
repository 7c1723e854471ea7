#include "Config/ConfigDialog.h"

#include "Config/DeviceRecords.h"
#include "Config/DialogFields.h"
#include "Config/TuningDialog.h"
#include "DIDevice.h"
#include "Debug.h"
#include "PSXButtonAndAxis.h"
#include "PSXDevice.h"
#include "resources/resource.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char SaveFailureCaption[] = "padOstrakin";
// The key-configuration set shown last; a PSXLPT port keeps showing it.
int lastPadConfigType = static_cast<int>(PadConfigType::Normal);

// The port choice: each port's radio buttons for slots A to D, the check box
// of its multitap, and the name of slot A's button without and with it.
const int SlotButtons[PortCount][SlotCount] = {
    {IDC_RADIO_1P, IDC_RADIO_1B, IDC_RADIO_1C, IDC_RADIO_1D},
    {IDC_RADIO_2P, IDC_RADIO_2B, IDC_RADIO_2C, IDC_RADIO_2D},
};
const int MultitapChecks[PortCount] = {IDC_CHECK_MULTITAP_1P, IDC_CHECK_MULTITAP_2P};
const char* const SlotANames[PortCount][2] = {{"1P", "1A"}, {"2P", "2A"}};

// The port and slot of a radio button of the port choice; false for another control.
bool slotOfButton(WORD id, int& port, int& slot)
{
    for (port = 0; port < PortCount; ++port) {
        for (slot = 0; slot < SlotCount; ++slot) {
            if (SlotButtons[port][slot] == id)
                return true;
        }
    }
    return false;
}

// The values the parallel-port lists offer, in list order.
const DWORD LPTPorts[] = {0x378, 0x278, 0x3BC, 0x2BC, 0x140};
const DWORD DATPins[] = {10, 13};
const DWORD SELPins[] = {3, 5, 6, 7, 8};
const DWORD ACKPins[] = {12, 15};

struct LPTList {
    int id;
    const DWORD* values;
    int count;
    const char* format;
};
enum LPTListIndex { PortList, DATList, SELList, ACKList };
const LPTList LPTLists[] = {
    {IDC_COMBO_LPT_PORT, LPTPorts, int(std::size(LPTPorts)), "0x%3X"},
    {IDC_COMBO_DAT, DATPins, int(std::size(DATPins)), "%d"},
    {IDC_COMBO_SEL, SELPins, int(std::size(SELPins)), "%d"},
    {IDC_COMBO_ACK, ACKPins, int(std::size(ACKPins)), "%d"},
};

constexpr UINT MaxWait = 100;
constexpr UINT MaxAxisValue = 10000;
constexpr DWORD CaptureTime = 10000;
constexpr UINT_PTR LargeTestTimer = 0;
constexpr UINT_PTR SmallTestTimer = 1;
constexpr UINT TestTime = 1000;
constexpr unsigned char SmallTestValue = 1;
constexpr unsigned char LargeTestStrength = 0xFF;
// SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOOWNERZORDER
constexpr UINT ResizeFlags = 0x276;
constexpr int TitleSize = 256;

}  // namespace

ConfigDialog::ConfigDialog(Config& config, PSXDevice& device)
    : config(config),
      device(device),
      hInstance(nullptr),
      hDlg(nullptr),
      currentPort(0),
      currentSlot(0),
      saveFailed(false)
{
}

bool ConfigDialog::run(HINSTANCE instance)
{
    if (anyShown()) {
        PAD_DIAG("Config::openDialog() no dialog while another is open.\n");
        return false;
    }
    hInstance = instance;
    bool result = true;
    if (showModal(hInstance, IDD_CONFIG, config.getParentWindow()) < 0) {
        PAD_DIAG("Config::openDialog() DialogBox() error.");
        result = false;
    }
    if (saveFailed) {
        PAD_DIAG("Config::openDialog() the settings could not be saved.\n");
        result = false;
    }
    if (!device.termConfig()) {
        PAD_DIAG("Config::openDialog() mdevice->termConfig() error.\n");
        result = false;
    }
    return result;
}

void ConfigDialog::closeBox()
{
    stopVibration();
    SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
}

INT_PTR ConfigDialog::otherMessage(UINT message, WPARAM, LPARAM) { return message == WM_ACTIVATE ? TRUE : FALSE; }

void ConfigDialog::abandon(HWND dialog)
{
    PAD_DIAG("Config::dialogProcedure() abnormal error.\n");
    EndDialog(dialog, -1);
}

// The dialog always opens on the first port's own controller.
void ConfigDialog::initDialog(HWND dialog)
{
    hDlg = dialog;
    currentPort = 0;
    currentSlot = 0;
    if (!device.initConfig(hInstance, hDlg))
        EndDialog(hDlg, -1);
    config.initForLoad();
    config.loadAll();
    config.termForLoad();
    PAD_DIAG("Config load OK.\n");
    config.moveViewSettingsToSlots(device);
    config.setAsideNotFoundConfig(device);
    config.mapUnstoredPorts(device);
    config.setDIAxisDefaultValue(device);
    config.setDIFFBDefaultValue(device);
    checkSlot(0, 0);
    repaintSlotChoice();
    PAD_DIAG("Config Port init OK.\n");
    initLPT();
    PAD_DIAG("Config LPT init OK.\n");
    initPadTypeCombo();
    PAD_DIAG("Config PadType initPadTypeCombo OK.\n");
    repaintPadTypeCombo();
    PAD_DIAG("Config PadType repaintPadTypeCombo OK.\n");
    repaintPadTypeChanged();
    PAD_DIAG("Config PadType init OK.\n");
    initDIAxis();
    repaintDIAxis();
    PAD_DIAG("Config DIAxis init OK.\n");
    initDIFFB();
    initVibrationTypeCombo();
    repaintDIFFB();
    PAD_DIAG("Config DIFFB init OK.\n");
    initAutoDevices();
}

// Composed without memory of its own, which may be what ran out.
void ConfigDialog::tellSaveFailure(const Config::SaveFailure& failure) const
{
    const char* const where = config.settingsLocation();
    char what[768];
    switch (failure.step) {
    case Config::SaveFailure::OutOfMemory:
        if (failure.value[0] != '\0')
            std::snprintf(what, sizeof what, "the memory ran out while \"%s\" was written", failure.value);
        else
            std::snprintf(what, sizeof what, "the memory ran out");
        break;
    case Config::SaveFailure::Keeping:
        std::snprintf(what, sizeof what, "the settings stored in %s cannot be read", where);
        break;
    case Config::SaveFailure::Opening:
        std::snprintf(what, sizeof what, "%s cannot be opened for writing", where);
        break;
    case Config::SaveFailure::Writing:
        std::snprintf(what, sizeof what, "the value \"%s\" cannot be written to %s", failure.value, where);
        break;
    default:
        if (config.writeOutProblem()[0] != '\0')
            std::snprintf(what, sizeof what, "%s", config.writeOutProblem());
        else
            std::snprintf(what, sizeof what, "%s cannot be written out", where);
        break;
    }
    char text[1024];
    std::snprintf(text, sizeof text, "The settings were not saved: %s. %s", what,
                  failure.restored ? "The settings stored before are kept."
                                   : "The settings stored before could not all be put back; check them before playing.");
    MessageBoxA(hDlg, text, SaveFailureCaption, MB_OK | MB_ICONERROR);
}

// Buttons act on any notification, lists on a completed pick, number fields
// on every change.
BOOL ConfigDialog::command(WORD id, WORD code)
{
    if (code == CBN_SELENDOK && entryPicked(id))
        return TRUE;
    if (code == EN_CHANGE && fieldChanged(id))
        return TRUE;
    if (code == EN_KILLFOCUS && (id == IDC_EDIT_WAIT || id == IDC_EDIT_DEADZONE || id == IDC_EDIT_SATURATION)) {
        sendItem(id, EM_SETSEL, 0, 0);
        return TRUE;
    }
    return buttonPressed(id);
}

BOOL ConfigDialog::buttonPressed(WORD id)
{
    int port = 0;
    int slot = 0;
    if (slotOfButton(id, port, slot)) {
        if (sendItem(id, BM_GETCHECK) != BST_CHECKED)
            return FALSE;
        slotPicked(port, slot);
        return TRUE;
    }
    switch (id) {
    case IDC_BUTTON_OK: {
        Config::SaveFailure failure;
        if (!config.saveWhole(failure)) {
            saveFailed = true;
            tellSaveFailure(failure);
        }
        EndDialog(hDlg, IDC_BUTTON_OK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    case IDC_CHECK_MULTITAP_1P:
    case IDC_CHECK_MULTITAP_2P:
        multitapSwitched(id == IDC_CHECK_MULTITAP_1P ? 0 : 1);
        return TRUE;
    case IDC_BUTTON_ADD:
        captureKeyConfig();
        repaintKeyConfigList();
        return TRUE;
    case IDC_BUTTON_DELETE:
        deleteKeyConfig();
        repaintKeyConfigList();
        return TRUE;
    case IDC_BUTTON_AUTO:
        mapChosenDevice();
        repaintKeyConfigList();
        return TRUE;
    case IDC_BUTTON_TUNING:
        tune();
        return TRUE;
    case IDC_BUTTON_SMALL_TEST:
        testSmallVibration();
        return TRUE;
    case IDC_BUTTON_LARGE_TEST:
        testLargeVibration();
        return TRUE;
    default:
        return FALSE;
    }
}

bool ConfigDialog::entryPicked(WORD id)
{
    switch (id) {
    case IDC_COMBO_PADTYPE:
        changePadType();
        repaintPadTypeChanged();
        return true;
    case IDC_COMBO_LPT_PORT:
        changeLPTPort();
        return true;
    case IDC_COMBO_DAT:
        changeDAT();
        return true;
    case IDC_COMBO_SEL:
        changeSEL();
        return true;
    case IDC_COMBO_ACK:
        changeACK();
        return true;
    case IDC_COMBO_KEY:
        repaintKeyConfigList();
        return true;
    case IDC_COMBO_DI_AXIS_DEVICE:
        repaintDIAxis();
        return true;
    case IDC_COMBO_DI_FFB_DEVICE:
        repaintDIFFB();
        return true;
    case IDC_COMBO_SMALL_MOTOR:
        changeSmallVibrationType();
        return true;
    case IDC_COMBO_LARGE_MOTOR:
        changeLargeVibrationType();
        return true;
    default:
        return false;
    }
}

bool ConfigDialog::fieldChanged(WORD id)
{
    if (id == IDC_EDIT_WAIT)
        changeWait();
    else if (id == IDC_EDIT_DEADZONE || id == IDC_EDIT_SATURATION)
        DIAxisEdit(id);
    else
        return false;
    return true;
}

BOOL ConfigDialog::timer(UINT_PTR id)
{
    if (id == LargeTestTimer)
        stopLargeVibration();
    else if (id == SmallTestTimer)
        stopSmallVibration();
    else
        return FALSE;
    KillTimer(hDlg, id);
    return TRUE;
}

HWND ConfigDialog::item(int id) const { return GetDlgItem(hDlg, id); }

LRESULT ConfigDialog::sendItem(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendDlgItemMessageA(hDlg, id, message, wParam, lParam);
}

int ConfigDialog::selection(int id) const { return static_cast<int>(sendItem(id, CB_GETCURSEL)); }

// Turning redrawing on repaints with the background erased: WM_SETREDRAW
// during WM_INITDIALOG makes the dialog visible before the dialog manager
// shows it, and nothing else would ever paint the dialog's face.
void ConfigDialog::setRedraw(HWND window, bool redraw)
{
    SendMessageA(window, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
}

void ConfigDialog::initComboList(int id, const char* const* texts, int count)
{
    HWND list = item(id);
    setRedraw(list, false);
    sendItem(id, CB_RESETCONTENT);
    for (int i = 0; i < count; ++i)
        sendItem(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
    resizeComboList(id, count);
    sendItem(id, CB_SETCURSEL, 0);
    setRedraw(list, true);
}

void ConfigDialog::resizeComboList(int id, int count)
{
    HWND list = item(id);
    RECT frame;
    if (!GetWindowRect(list, &frame))
        return;
    const int height = frame.bottom - frame.top;
    SetWindowPos(list, nullptr, 0, 0, frame.right - frame.left, height * (count + 1), ResizeFlags);
}

// Port choice.

// The buttons are checked here, whatever the radio groups of the template.
void ConfigDialog::slotPicked(int port, int slot)
{
    checkSlot(port, slot);
    currentPort = port;
    currentSlot = slot;
    repaintPortChanged();
}

// With its multitap off a port offers slot A alone: one of its other slots
// shown gives way to slot A.
void ConfigDialog::multitapSwitched(int port)
{
    config.ports[port].multitap = sendItem(MultitapChecks[port], BM_GETCHECK) == BST_CHECKED;
    if (!config.ports[port].multitap && currentPort == port && currentSlot > 0)
        slotPicked(port, 0);
    repaintSlotChoice();
}

void ConfigDialog::repaintSlotChoice()
{
    for (int port = 0; port < PortCount; ++port) {
        const bool multitap = config.ports[port].multitap;
        sendItem(MultitapChecks[port], BM_SETCHECK, multitap ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemTextA(hDlg, SlotButtons[port][0], SlotANames[port][multitap ? 1 : 0]);
        for (int slot = 1; slot < SlotCount; ++slot)
            EnableWindow(item(SlotButtons[port][slot]), multitap ? TRUE : FALSE);
    }
}

void ConfigDialog::checkSlot(int port, int slot)
{
    for (int p = 0; p < PortCount; ++p) {
        for (int s = 0; s < SlotCount; ++s)
            sendItem(SlotButtons[p][s], BM_SETCHECK, p == port && s == slot ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Controller kind and group enabling.

void ConfigDialog::initPadTypeCombo() { initComboList(IDC_COMBO_PADTYPE, PSX::PadTypeName, getPadTypeCount()); }

int ConfigDialog::getPadTypeCount() { return PSX::PadTypeCount; }

bool ConfigDialog::repaintPadTypeCombo()
{
    const PSX::PadType padType = controller().padType;
    if (padType < 0)
        return false;
    sendItem(IDC_COMBO_PADTYPE, CB_SETCURSEL, static_cast<WPARAM>(padType));
    return true;
}

void ConfigDialog::repaintPadTypeChanged()
{
    EnableWindow(item(IDC_BUTTON_TUNING), controller().padType != PSX::PSXLPT ? TRUE : FALSE);
    switch (controller().padType) {
    case PSX::PSXLPT:
        repaintGroups(false, false, false, true);
        break;
    case PSX::AnalogPad:
    case PSX::Dualshock:
        repaintGroups(true, true, true, false);
        break;
    default:
        repaintGroups(true, true, false, false);
        break;
    }
}

void ConfigDialog::repaintGroups(bool keyConfig, bool diAxis, bool diFFB, bool lpt)
{
    setRedraw(hDlg, false);
    enableKeyConfigGroup(keyConfig);
    enableDIAxisGroup(diAxis);
    enableDIFFBGroup(diFFB);
    enableLPTGroup(lpt);
    repaintKeyConfigCombo();
    repaintKeyConfigList();
    setRedraw(hDlg, true);
}

void ConfigDialog::enableItems(int first, int last, bool enable)
{
    for (int id = first; id <= last; ++id)
        EnableWindow(item(id), enable ? TRUE : FALSE);
}

// "Auto" fills the pads' set, which the mouse does not play.
void ConfigDialog::enableKeyConfigGroup(bool enable)
{
    enableItems(IDC_GROUP_KEYCONFIG, IDC_LIST_KEY, enable);
    enableItems(IDC_COMBO_AUTO_DEVICE, IDC_BUTTON_AUTO, enable && controller().padType != PSX::Mouse);
}

void ConfigDialog::enableDIAxisGroup(bool enable) { enableItems(IDC_GROUP_DI_AXIS, IDC_EDIT_SATURATION, enable); }

void ConfigDialog::enableDIFFBGroup(bool enable) { enableItems(IDC_GROUP_DI_FFB, IDC_BUTTON_LARGE_TEST, enable); }

void ConfigDialog::enableLPTGroup(bool enable) { enableItems(IDC_GROUP_PSXLPT, IDC_EDIT_WAIT, enable); }

PSX::PadType ConfigDialog::getPadType()
{
    char text[256] = "";
    GetDlgItemTextA(hDlg, IDC_COMBO_PADTYPE, text, sizeof text);
    for (int padType = 0; padType < PSX::PadTypeCount; ++padType) {
        if (lstrcmpA(text, PSX::PadTypeName[padType]) == 0)
            return static_cast<PSX::PadType>(padType);
    }
    PAD_DIAG("Config::getPadType() IDC_COMBO_PADTYPE returns abnormal text.");
    return static_cast<PSX::PadType>(-1);
}

int ConfigDialog::getPadConfigType()
{
    switch (getPadType()) {
    case PSX::PSXLPT:
        PAD_DIAG("IDC_COMBO_PADTYPE returns PSXLPT.\n");
        return lastPadConfigType;
    case PSX::Mouse:
        lastPadConfigType = static_cast<int>(PadConfigType::Mouse);
        return lastPadConfigType;
    case PSX::DigitalPad:
    case PSX::AnalogJoystick:
    case PSX::AnalogPad:
    case PSX::Dualshock:
    case PSX::NeGcon:
        lastPadConfigType = static_cast<int>(PadConfigType::Normal);
        return lastPadConfigType;
    default:
        PAD_DIAG("IDC_COMBO_PADTYPE returns abnormal value.");
        return -1;
    }
}

bool ConfigDialog::changePadType()
{
    const PSX::PadType padType = getPadType();
    if (padType < 0)
        return false;
    controller().padType = padType;
    return true;
}

// The axis group is not refreshed: its settings belong to every controller.
void ConfigDialog::repaintPortChanged()
{
    setRedraw(hDlg, false);
    repaintPadTypeCombo();
    repaintPadTypeChanged();
    repaintDIFFB();
    repaintLPT();
    setRedraw(hDlg, true);
}

// Parallel-port group.

void ConfigDialog::initLPT()
{
    for (const LPTList& list : LPTLists) {
        std::vector<std::array<char, 64>> texts(list.count);
        std::vector<const char*> pointers;
        for (int i = 0; i < list.count; ++i) {
            wsprintfA(texts[i].data(), list.format, list.values[i]);
            pointers.push_back(texts[i].data());
        }
        initComboList(list.id, pointers.data(), list.count);
    }
    repaintLPT();
}

// A value the list does not offer selects nothing and leaves the list blank.
void ConfigDialog::selectLPTValue(int list, DWORD value)
{
    const LPTList& shown = LPTLists[list];
    const DWORD* end = shown.values + shown.count;
    const DWORD* found = std::find(shown.values, end, value);
    sendItem(shown.id, CB_SETCURSEL, found == end ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(found - shown.values));
}

void ConfigDialog::repaintLPT()
{
    const LPTConfigData& data = port().lptConfigData;
    selectLPTValue(PortList, data.port);
    selectLPTValue(DATList, data.dat);
    selectLPTValue(SELList, data.sel);
    selectLPTValue(ACKList, data.ack);
    SetDlgItemInt(hDlg, IDC_EDIT_WAIT, data.wait, FALSE);
}

bool ConfigDialog::selectedLPTValue(int list, DWORD& value) const
{
    const LPTList& shown = LPTLists[list];
    const int position = selection(shown.id);
    if (position < 0 || position >= shown.count)
        return false;
    value = shown.values[position];
    return true;
}

void ConfigDialog::changeLPTPort()
{
    DWORD base;
    if (selectedLPTValue(PortList, base))
        port().setPort(static_cast<WORD>(base));
}

void ConfigDialog::changeLPTPin(int list, bool (PSXPort::*set)(DWORD))
{
    DWORD pin;
    if (selectedLPTValue(list, pin))
        (port().*set)(pin);
}

void ConfigDialog::changeDAT() { changeLPTPin(DATList, &PSXPort::setDAT); }

void ConfigDialog::changeSEL() { changeLPTPin(SELList, &PSXPort::setSEL); }

void ConfigDialog::changeACK() { changeLPTPin(ACKList, &PSXPort::setACK); }

bool ConfigDialog::readClampedField(int id, UINT limit, UINT& value)
{
    return ::readClampedField(hDlg, id, limit, value);
}

void ConfigDialog::changeWait()
{
    UINT wait;
    if (readClampedField(IDC_EDIT_WAIT, MaxWait, wait))
        port().setWait(wait);
}

// Key configuration group.

bool ConfigDialog::repaintKeyConfigCombo()
{
    setRedraw(hDlg, false);
    const int type = getPadConfigType();
    if (type >= 0) {
        int count = 0;
        const char* const* texts = PSX::buttonAndAxisList(static_cast<PadConfigType>(type), count);
        initComboList(IDC_COMBO_KEY, texts, count);
    } else {
        PAD_DIAG("Config::repaintKeyConfigCombo() getPadConfigType() returns abnormal value.");
    }
    setRedraw(hDlg, true);
    return type >= 0;
}

int ConfigDialog::getButtonAndAxisId()
{
    const int type = getPadConfigType();
    if (type < 0) {
        PAD_DIAG("getPadConfigType() returns abnormal value.");
        return -1;
    }
    const int id = PSX::buttonAndAxisId(static_cast<PadConfigType>(type), selection(IDC_COMBO_KEY));
    if (id < 0)
        PAD_DIAG("IDC_COMBO_KEY returns abnormal value.");
    return id;
}

void ConfigDialog::repaintKeyConfigList()
{
    const int type = getPadConfigType();
    if (type < 0)
        return;
    const KeyConfigSet* bindings = controller().getKeyConfigSet(static_cast<PadConfigType>(type));
    const int id = getButtonAndAxisId();
    if (bindings == nullptr || id < 0)
        return;
    HWND list = item(IDC_LIST_KEY);
    setRedraw(list, false);
    sendItem(IDC_LIST_KEY, LB_RESETCONTENT);
    for (const DeviceKeyConfig& entry : (*bindings)[id]) {
        const char* deviceName = device.getDeviceName(entry.guid);
        for (const PSX::KeyData& keyData : entry.keyDataList) {
            const std::string line = device.getObjectName(entry.guid, keyData.dwOfs, keyData.dwInfo) + " : " +
                                     (deviceName != nullptr ? deviceName : "");
            sendItem(IDC_LIST_KEY, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
    }
    setRedraw(list, true);
}

// Blocks the dialog for at most CaptureTime, counting the seconds down in
// its title; the first input of the kind the identifier takes is bound.
bool ConfigDialog::captureKeyConfig()
{
    const int type = getPadConfigType();
    const int id = getButtonAndAxisId();
    if (type < 0 || id < 0 || !device.PollKeyConfigInit())
        return false;
    char title[TitleSize] = "";
    GetWindowTextA(hDlg, title, sizeof title);
    const int kind = id > ModeChangeId ? PSXDevice::CaptureAxis : PSXDevice::CaptureButton;
    bool captured = false;
    const DWORD start = GetTickCount();
    DWORD shown = 0;
    for (DWORD elapsed = 0; elapsed <= CaptureTime; elapsed = GetTickCount() - start) {
        if (elapsed > shown) {
            char countdown[TitleSize + 16];
            wsprintfA(countdown, "%s %d.....", title, static_cast<int>((CaptureTime - elapsed) / 1000 + 1));
            SetWindowTextA(hDlg, countdown);
            shown += 1000;
        }
        KeyConfig record{};
        const int polled = device.PollKeyConfig(kind, record);
        if (polled > 0) {
            record.kind = KeyConfigTag;
            controller().addKeyConfig(static_cast<PadConfigType>(type), id, record);
            captured = true;
            break;
        }
        if (polled < 0)
            break;
        Sleep(1);
    }
    device.PollKeyConfigTerm();
    SetWindowTextA(hDlg, title);
    return captured;
}

// Each selected line is addressed by its index in the list as it shrinks.
void ConfigDialog::deleteKeyConfig()
{
    const int type = getPadConfigType();
    const int id = getButtonAndAxisId();
    if (type < 0 || id < 0)
        return;
    const int lines = static_cast<int>(sendItem(IDC_LIST_KEY, LB_GETCOUNT));
    int removed = 0;
    for (int line = 0; line < lines; ++line) {
        if (sendItem(IDC_LIST_KEY, LB_GETSEL, static_cast<WPARAM>(line)) > 0) {
            controller().eraseKeyConfig(static_cast<PadConfigType>(type), id, static_cast<size_t>(line - removed));
            ++removed;
        }
    }
}

void ConfigDialog::initAutoDevices()
{
    autoDevices = AutoMapping::devices(device);
    std::vector<const char*> names;
    for (const AutoMapping::Device& shown : autoDevices)
        names.push_back(device.getDeviceName(shown.guid));
    initComboList(IDC_COMBO_AUTO_DEVICE, names.data(), static_cast<int>(names.size()));
}

void ConfigDialog::mapChosenDevice()
{
    const size_t chosen = static_cast<size_t>(selection(IDC_COMBO_AUTO_DEVICE));
    if (chosen < autoDevices.size())
        AutoMapping::map(controller(), device, autoDevices[chosen]);
}

// Axis group.

void ConfigDialog::initDIAxis()
{
    std::vector<const char*> names;
    for (const DIAxisData& axis : config.vdiad)
        names.push_back(axis.name != nullptr ? axis.name : "");
    initComboList(IDC_COMBO_DI_AXIS_DEVICE, names.data(), static_cast<int>(names.size()));
}

void ConfigDialog::repaintDIAxis()
{
    const size_t position = static_cast<size_t>(selection(IDC_COMBO_DI_AXIS_DEVICE));
    if (position >= config.vdiad.size())
        return;
    const DIAxisData axis = config.vdiad[position];
    SetDlgItemInt(hDlg, IDC_EDIT_DEADZONE, axis.deadzone, FALSE);
    SetDlgItemInt(hDlg, IDC_EDIT_SATURATION, axis.saturation, FALSE);
}

bool ConfigDialog::DIAxisEdit(int id)
{
    UINT value;
    if (config.vdiad.empty() || !readClampedField(id, MaxAxisValue, value))
        return false;
    const size_t position = static_cast<size_t>(selection(IDC_COMBO_DI_AXIS_DEVICE));
    if (position >= config.vdiad.size()) {
        PAD_DIAG("Config::DIAxisEdit() IDC_COMBO_DI_AXIS_DEVICE return abnormal value.");
        return false;
    }
    if (id == IDC_EDIT_DEADZONE) {
        config.vdiad[position].deadzone = value;
    } else if (id == IDC_EDIT_SATURATION) {
        config.vdiad[position].saturation = value;
    } else {
        PAD_DIAG("Config::DIAxisEdit() id error.");
        return false;
    }
    return true;
}

// Force-feedback group. The device list shows the entries of the first
// port's controller; every controller holds one for every present device,
// but not necessarily in the same order, so the shown controller's entry is
// found by the device's GUID.

void ConfigDialog::initDIFFB()
{
    std::vector<const char*> names;
    for (size_t i = 0; i < listedController().vVibrationConfig.size(); ++i) {
        const char* name = listedController().getVibrationName(i);
        names.push_back(name != nullptr ? name : "");
    }
    initComboList(IDC_COMBO_DI_FFB_DEVICE, names.data(), static_cast<int>(names.size()));
}

void ConfigDialog::initVibrationTypeCombo()
{
    initComboList(IDC_COMBO_SMALL_MOTOR, VibrationTypeName, VibrationTypeCount);
    initComboList(IDC_COMBO_LARGE_MOTOR, VibrationTypeName, VibrationTypeCount);
}

size_t ConfigDialog::selectedFFBEntry() const
{
    const size_t position = static_cast<size_t>(selection(IDC_COMBO_DI_FFB_DEVICE));
    const VibrationConfig* shown = listedController().getVibrationConfig(position);
    if (shown == nullptr)
        return NoFFBEntry;
    const std::vector<VibrationConfig>& entries = controller().vVibrationConfig;
    const auto found = findDevice(entries, shown->guid);
    return found != entries.end() ? static_cast<size_t>(found - entries.begin()) : NoFFBEntry;
}

void ConfigDialog::repaintDIFFB()
{
    const size_t position = selectedFFBEntry();
    const int small = controller().getSmallVibrationType(position);
    if (small >= 0)
        sendItem(IDC_COMBO_SMALL_MOTOR, CB_SETCURSEL, static_cast<WPARAM>(small));
    const int large = controller().getLargeVibrationType(position);
    if (large >= 0)
        sendItem(IDC_COMBO_LARGE_MOTOR, CB_SETCURSEL, static_cast<WPARAM>(large));
}

void ConfigDialog::changeSmallVibrationType()
{
    changeVibrationType(IDC_COMBO_SMALL_MOTOR, &ControllerSettings::setSmallVibrationType);
}

void ConfigDialog::changeLargeVibrationType()
{
    changeVibrationType(IDC_COMBO_LARGE_MOTOR, &ControllerSettings::setLargeVibrationType);
}

void ConfigDialog::changeVibrationType(int id, void (ControllerSettings::*set)(size_t, VibrationType))
{
    const int effect = selection(id);
    if (effect >= 0)
        (controller().*set)(selectedFFBEntry(), static_cast<VibrationType>(effect));
}

bool ConfigDialog::testSmallVibration()
{
    return testVibration(&PSXDevice::addSmallVibrationConfig, &PSXDevice::SmallVibration, SmallTestValue,
                         SmallTestTimer);
}

bool ConfigDialog::testLargeVibration()
{
    return testVibration(&PSXDevice::addLargeVibrationConfig, &PSXDevice::LargeVibration, LargeTestStrength,
                         LargeTestTimer);
}

// Plays the selected device's effect for one motor until the timer ends it;
// pressing again restarts the timer.
bool ConfigDialog::testVibration(bool (PSXDevice::*add)(const VibrationConfig&),
                                 void (PSXDevice::*play)(const GUID&, unsigned char), unsigned char value,
                                 UINT_PTR timer)
{
    const VibrationConfig* selected = controller().getVibrationConfig(selectedFFBEntry());
    if (selected == nullptr)
        return false;
    const VibrationConfig effects = *selected;
    (device.*add)(effects);
    (device.*play)(effects.guid, value);
    SetTimer(hDlg, timer, TestTime, nullptr);
    return true;
}

void ConfigDialog::stopSmallVibration() { device.SmallVibration(static_cast<unsigned char>(0)); }

void ConfigDialog::stopLargeVibration() { device.LargeVibration(static_cast<unsigned char>(0)); }

void ConfigDialog::stopVibration()
{
    stopSmallVibration();
    stopLargeVibration();
}


// The tuning of the controller shown, in a dialog of its own named as its
// port and slot's button is.
void ConfigDialog::tune()
{
    char name[16] = "";
    GetDlgItemTextA(hDlg, SlotButtons[currentPort][currentSlot], name, sizeof name);
    TuningDialog(controller(), config.vdiad, device).run(hInstance, hDlg, name);
    device.setConfigWindow(hDlg);
}
