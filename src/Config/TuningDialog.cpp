#include "Config/TuningDialog.h"

#include "Config/DialogFields.h"
#include "Config/StickView.h"
#include "Debug.h"
#include "PSXDevice.h"
#include "Tuning/Turbo.h"
#include "resources/resource.h"

#include <cstdio>

namespace {

constexpr UINT_PTR StickTimer = 1;
constexpr UINT_PTR SmallTestTimer = 2;
constexpr UINT_PTR LargeTestTimer = 3;
constexpr UINT StickInterval = 50;
constexpr UINT TestTime = 1000;
constexpr int TitleSize = 64;
constexpr StickResponse::Stick Rest{0x80, 0x80};

// What the tuning offers each kind: the analog modes, the left stick on the
// D-pad, each stick, the motors. Every kind has turbo buttons.
struct KindControls {
    bool modes;
    bool dpad;
    bool leftStick;
    bool rightStick;
    bool motors;
};
const KindControls ControlsOfKind[] = {
    {false, false, false, false, false},  // PSXLPT
    {false, true, true, false, false},    // DigitalPad
    {false, false, false, false, false},  // Mouse
    {true, true, true, true, false},      // AnalogJoystick
    {true, true, true, true, true},       // AnalogPad
    {true, true, true, true, true},       // Dualshock
    {false, false, true, false, false},   // NeGcon
};

int viewOf(int stick) { return IDC_VIEW_LEFT_STICK + stick * StickControlStep; }

}  // namespace

TuningDialog::TuningDialog(ControllerSettings& controller, const std::vector<DIAxisData>& axes, PSXDevice& device)
    : controller(controller),
      axes(axes),
      device(device),
      tuning(controller.tuning),
      hDlg(nullptr),
      name(""),
      reported{Rest, Rest},
      answered{Rest, Rest},
      fromKeys{}
{
}

bool TuningDialog::run(HINSTANCE instance, HWND owner, const char* controllerName)
{
    if (anyShown())
        return false;
    name = controllerName;
    const INT_PTR result = showModal(instance, IDD_TUNING, owner);
    if (result < 0)
        PAD_DIAG("TuningDialog::run() DialogBox() error.");
    return result >= 0;
}

void TuningDialog::closeBox() { close(IDCANCEL); }

INT_PTR TuningDialog::otherMessage(UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_DRAWITEM)
        return drawStick(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return FALSE;
}

// The dialog ends keeping nothing.
void TuningDialog::abandon(HWND)
{
    PAD_DIAG("TuningDialog::dialogProcedure() abnormal error.\n");
    close(-1);
}

void TuningDialog::initDialog(HWND dialog)
{
    hDlg = dialog;
    char title[TitleSize];
    std::snprintf(title, sizeof title, "Tuning %s", name);
    SetWindowTextA(hDlg, title);
    showSettings();
    enableForKind();
    device.setConfigWindow(hDlg);
    device.previewBindings(controller.playedKeyConfigSet(), axes);
    followSticks();
    answerSticks();
    SetTimer(hDlg, StickTimer, StickInterval, nullptr);
}

void TuningDialog::enableItems(int first, int last, bool enable)
{
    for (int id = first; id <= last; ++id)
        EnableWindow(GetDlgItem(hDlg, id), enable ? TRUE : FALSE);
}

void TuningDialog::enableForKind()
{
    const size_t kind = static_cast<size_t>(controller.padType);
    const KindControls offered =
        kind < sizeof ControlsOfKind / sizeof ControlsOfKind[0] ? ControlsOfKind[kind] : KindControls{};
    enableItems(IDC_GROUP_ANALOG_MODE, IDC_GROUP_ANALOG_MODE, offered.modes || offered.dpad);
    enableItems(IDC_CHECK_START_DIGITAL, IDC_CHECK_START_DIGITAL, offered.modes);
    enableItems(IDC_CHECK_STICK_DPAD, IDC_CHECK_STICK_DPAD, offered.dpad);
    enableItems(IDC_STATIC_MODE_HOLD, IDC_EDIT_MODE_HOLD, offered.modes);
    enableItems(IDC_GROUP_LEFT_STICK, IDC_CHECK_LEFT_INVERT_Y, offered.leftStick);
    enableItems(IDC_GROUP_RIGHT_STICK, IDC_CHECK_RIGHT_INVERT_Y, offered.rightStick);
    enableItems(IDC_GROUP_RUMBLE, IDC_CHECK_SWAP_MOTORS, offered.motors);
}

void TuningDialog::showSettings()
{
    for (size_t i = 0; i < TuningValueCount; ++i) {
        const TuningValue& value = TuningValues[i];
        if (value.control == 0)
            continue;
        if (value.isSwitch())
            SendDlgItemMessageA(hDlg, value.control, BM_SETCHECK, value.get(tuning) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        else
            SetDlgItemInt(hDlg, value.control, value.get(tuning), FALSE);
    }
    for (int id = 0; id < Turbo::ButtonCount; ++id) {
        const bool marked = (tuning.turboButtons >> id & 1) != 0;
        SendDlgItemMessageA(hDlg, IDC_CHECK_TURBO + id, BM_SETCHECK, marked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

const TuningValue* TuningDialog::valueOf(int control) const
{
    for (size_t i = 0; i < TuningValueCount; ++i) {
        if (TuningValues[i].control == control)
            return &TuningValues[i];
    }
    return nullptr;
}

bool TuningDialog::checked(int id) const { return SendDlgItemMessageA(hDlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Buttons act on a click, number fields on every change; a field left with
// no number in its range shows the setting again.
BOOL TuningDialog::command(WORD id, WORD code)
{
    const TuningValue* value = valueOf(id);
    if (value != nullptr && !value->isSwitch()) {
        if (code == EN_CHANGE)
            numberChanged(*value);
        else if (code == EN_KILLFOCUS)
            numberLeft(*value);
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    if (value != nullptr) {
        value->set(tuning, checked(id) ? 1 : 0);
        answerSticks();
        return TRUE;
    }
    return buttonClicked(id);
}

BOOL TuningDialog::buttonClicked(WORD id)
{
    if (id >= IDC_CHECK_TURBO && id < IDC_CHECK_TURBO + Turbo::ButtonCount) {
        const uint32_t bit = uint32_t(1) << (id - IDC_CHECK_TURBO);
        tuning.turboButtons = checked(id) ? tuning.turboButtons | bit : tuning.turboButtons & ~bit;
        return TRUE;
    }
    switch (id) {
    case IDOK:
        controller.tuning = tuning;
        close(IDOK);
        return TRUE;
    case IDCANCEL:
        close(IDCANCEL);
        return TRUE;
    case IDC_BUTTON_SMALL_STRENGTH_TEST:
        testMotor(false);
        return TRUE;
    case IDC_BUTTON_LARGE_STRENGTH_TEST:
        testMotor(true);
        return TRUE;
    default:
        return FALSE;
    }
}

void TuningDialog::numberChanged(const TuningValue& value)
{
    UINT number = 0;
    if (!readClampedField(hDlg, value.control, value.most, number) || number < value.least)
        return;
    value.set(tuning, number);
    answerSticks();
}

void TuningDialog::numberLeft(const TuningValue& value)
{
    SetDlgItemInt(hDlg, value.control, value.get(tuning), FALSE);
    SendDlgItemMessageA(hDlg, value.control, EM_SETSEL, 0, 0);
}

BOOL TuningDialog::timer(UINT_PTR id)
{
    switch (id) {
    case StickTimer:
        followSticks();
        return TRUE;
    case SmallTestTimer:
        device.SmallVibration(static_cast<unsigned char>(0));
        break;
    case LargeTestTimer:
        device.LargeVibration(static_cast<unsigned char>(0));
        break;
    default:
        return FALSE;
    }
    KillTimer(hDlg, id);
    return TRUE;
}

void TuningDialog::close(INT_PTR result)
{
    KillTimer(hDlg, StickTimer);
    stopMotors();
    EndDialog(hDlg, result);
}

// A stick's view is drawn again when the stick moved.
void TuningDialog::followSticks()
{
    device.Poll();
    const StickResponse::Stick now[2] = {{device.getLeftStickX(), device.getLeftStickY()},
                                         {device.getRightStickX(), device.getRightStickY()}};
    const bool keyed[2] = {device.isStickFromKeys(LeftStickXId) || device.isStickFromKeys(LeftStickYId),
                           device.isStickFromKeys(RightStickXId) || device.isStickFromKeys(RightStickYId)};
    for (int stick = 0; stick < 2; ++stick) {
        if (now[stick].x == reported[stick].x && now[stick].y == reported[stick].y && keyed[stick] == fromKeys[stick])
            continue;
        reported[stick] = now[stick];
        fromKeys[stick] = keyed[stick];
        answerStick(stick);
    }
}

void TuningDialog::answerSticks()
{
    for (int stick = 0; stick < 2; ++stick)
        answerStick(stick);
}

void TuningDialog::answerStick(int stick)
{
    answered[stick] = StickResponse(tuning.sticks[stick]).apply(reported[stick], fromKeys[stick]);
    InvalidateRect(GetDlgItem(hDlg, viewOf(stick)), nullptr, FALSE);
}

BOOL TuningDialog::drawStick(const DRAWITEMSTRUCT& item)
{
    for (int stick = 0; stick < 2; ++stick) {
        if (item.CtlID == UINT(viewOf(stick))) {
            StickView::draw(item.hDC, item.rcItem, tuning.sticks[stick].deadZone, reported[stick], answered[stick]);
            return TRUE;
        }
    }
    return FALSE;
}

// Both effects are made: swapped, each motor plays the other's.
void TuningDialog::testMotor(bool large)
{
    for (const VibrationConfig& effects : controller.vVibrationConfig) {
        device.setMotorTuning(effects.guid, tuning.motors);
        device.addSmallVibrationConfig(effects);
        device.addLargeVibrationConfig(effects);
        if (large)
            device.LargeVibration(effects.guid, 0xFF);
        else
            device.SmallVibration(effects.guid, 1);
    }
    SetTimer(hDlg, large ? LargeTestTimer : SmallTestTimer, TestTime, nullptr);
}

void TuningDialog::stopMotors()
{
    device.SmallVibration(static_cast<unsigned char>(0));
    device.LargeVibration(static_cast<unsigned char>(0));
}
