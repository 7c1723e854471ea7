#include "model/dialogs.h"

#include "model/nocase.h"
#include "model/resources.h"

#include <algorithm>
#include <cctype>

namespace model {

const DialogTemplate* ResourceTable::dialog(int id) const
{
    for (size_t i = 0; i < dialogCount; ++i) {
        if (dialogs[i].id == id)
            return &dialogs[i];
    }
    return nullptr;
}

namespace {

const char DialogClass[] = "#32770";

RECT templateRect(short x, short y, short cx, short cy) { return RECT{x, y, x + cx, y + cy}; }

// MulDiv: the product divided, rounded half away from zero.
LONG mulDiv(LONG value, LONG by, LONG divisor)
{
    const long long product = static_cast<long long>(value) * by;
    const long long half = divisor / 2;
    return static_cast<LONG>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

// Where a template's rectangle lies on the screen, from an origin in pixels:
// position and size each converted as the dialog manager converts them.
RECT pixels(short x, short y, short cx, short cy, BaseUnits units, LONG left, LONG top)
{
    const LONG px = left + mulDiv(x, units.x, 4);
    const LONG py = top + mulDiv(y, units.y, 8);
    return RECT{px, py, px + mulDiv(cx, units.x, 4), py + mulDiv(cy, units.y, 8)};
}

bool isComboBox(const Window& control) { return model::equalNoCase(control.className, "ComboBox"); }

// The first control that can take the focus from the dialog manager.
HWND firstTabStop(const Desktop& desktop, HWND dialog)
{
    for (HWND control : desktop.children(dialog)) {
        const Window& item = *desktop.window(control);
        if (item.enabled && (item.style & WS_TABSTOP) != 0)
            return control;
    }
    return nullptr;
}

}  // namespace

// The default handling of a dialog: the close box acts as IDCANCEL, unless
// the dialog's IDCANCEL control is disabled; activation leaves the keyboard
// focus where it is.
LRESULT dialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Desktop& desktop = model::desktop();
    const INT_PTR answered = desktop.window(window)->dialogProc(window, message, wParam, lParam);
    if (message == WM_INITDIALOG)
        return answered;
    if (answered != FALSE)
        return 0;
    if (message == WM_CLOSE) {
        HWND cancel = desktop.child(window, IDCANCEL);
        if (cancel == nullptr || desktop.window(cancel)->enabled)
            desktop.send(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

HWND Desktop::createDialog(const DialogTemplate& source, HWND owner, DLGPROC procedure)
{
    Window dialog;
    dialog.className = DialogClass;
    dialog.text = source.caption;
    dialog.owner = owner;
    dialog.style = source.style;
    dialog.rect = templateRect(source.x, source.y, source.cx, source.cy);
    const BaseUnits units = host().baseUnits(source);
    const Window* ownerWindow = window(owner);
    dialog.screen = pixels(source.x, source.y, source.cx, source.cy, units,
                           ownerWindow != nullptr ? ownerWindow->screen.left : 0,
                           ownerWindow != nullptr ? ownerWindow->screen.top : 0);
    dialog.procedure = dialogWindowProcedure;
    dialog.dialogProc = procedure;
    const RECT client = dialog.screen;
    HWND handle = addWindow(std::move(dialog));
    for (size_t i = 0; i < source.controlCount; ++i) {
        const ControlTemplate& item = source.controls[i];
        Window control;
        control.className = item.className;
        control.text = item.text;
        control.parent = handle;
        control.id = item.id;
        control.style = item.style;
        control.rect = templateRect(item.x, item.y, item.cx, item.cy);
        control.screen = pixels(item.x, item.y, item.cx, item.cy, units, client.left, client.top);
        if (isComboBox(control)) {
            control.droppedHeight = control.screen.bottom - control.screen.top;
            control.screen.bottom = control.screen.top + host().closedComboHeight(source);
        }
        control.enabled = (item.style & WS_DISABLED) == 0;
        control.procedure = controlProcedure(item.className);
        addWindow(std::move(control));
    }
    return handle;
}

Desktop::Modal* Desktop::modal(HWND dialog)
{
    auto found = std::find_if(modals.begin(), modals.end(), [&](const Modal& m) { return m.dialog == dialog; });
    return found == modals.end() ? nullptr : &*found;
}

const Desktop::Modal* Desktop::modal(HWND dialog) const { return const_cast<Desktop*>(this)->modal(dialog); }

bool Desktop::dialogEnded(HWND dialog) const
{
    const Modal* running = modal(dialog);
    return running == nullptr || running->ended;
}

// An owner that is not a window, a module without the template, or no
// dialog procedure: the dialog cannot be created and the result is -1.
INT_PTR Desktop::runDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    const DialogTemplate* source =
        IS_INTRESOURCE(templateName) ? host().dialogTemplate(instance, LOWORD(templateName)) : nullptr;
    if (dialogsFail || source == nullptr || procedure == nullptr || (owner != nullptr && !isWindow(owner)))
        return -1;

    const size_t record = shownDialogs.size();
    shownDialogs.push_back(ShownDialog{source->id, owner, -1});
    HWND dialog = createDialog(*source, owner, procedure);
    host().dialogCreated(dialog, *source);
    const HWND previousFocus = focus;
    modals.push_back(Modal{dialog, false, 0});
    setForeground(dialog);
    const bool ownerWasEnabled = setOwnerEnabled(owner, false);
    initialise(dialog, parameter);
    // The dialog shows and becomes the active window once it has
    // initialised, unless it ended there, and stops being it as it goes.
    const bool shown = !dialogEnded(dialog);
    if (shown)
        activate(dialog, WA_ACTIVE, previousFocus);
    letUserAct(dialog, source->id);
    if (shown)
        activate(dialog, WA_INACTIVE, previousFocus);
    setKeyboardFocus(nullptr);
    if (ownerWasEnabled)
        setOwnerEnabled(owner, true);

    const INT_PTR result = modal(dialog)->result;
    modals.erase(std::find_if(modals.begin(), modals.end(), [&](const Modal& m) { return m.dialog == dialog; }));
    host().dialogDestroyed(dialog);
    destroyWindow(dialog);
    setForeground(isWindow(previousFocus) ? previousFocus : nullptr);
    shownDialogs[record].result = result;
    return result;
}

// A modal dialog's owner takes no input while the dialog runs. Answers
// whether it was enabled before.
bool Desktop::setOwnerEnabled(HWND owner, bool enabled)
{
    Window* ownerWindow = window(owner);
    if (ownerWindow == nullptr)
        return false;
    const bool was = ownerWindow->enabled;
    ownerWindow->enabled = enabled;
    return was;
}

// WM_INITDIALOG, told which control would get the focus; when it answers
// TRUE the dialog manager gives the focus to the first tab stop as the
// procedure left the controls, selecting all of an edit field's text.
void Desktop::initialise(HWND dialog, LPARAM parameter)
{
    const WPARAM proposed = reinterpret_cast<WPARAM>(firstTabStop(*this, dialog));
    if (send(dialog, WM_INITDIALOG, proposed, parameter) == FALSE || !isWindow(dialog))
        return;
    const HWND first = firstTabStop(*this, dialog);
    if (first == nullptr)
        return;
    setKeyboardFocus(first);
    if (model::equalNoCase(window(first)->className, "Edit"))
        send(first, EM_SETSEL, 0, -1);
}

// `other` is the window that loses or gains the activation.
void Desktop::activate(HWND dialog, WORD state, HWND other)
{
    send(dialog, WM_ACTIVATE, MAKEWPARAM(state, 0), reinterpret_cast<LPARAM>(other));
}

void Desktop::letUserAct(HWND dialog, int templateId)
{
    const DialogUser user = dialogUser;
    if (!dialogEnded(dialog) && user) {
        ModalDialog view(*this, dialog, templateId);
        user(view);
    }
    if (!dialogEnded(dialog))
        send(dialog, WM_CLOSE, 0, 0);
    if (!dialogEnded(dialog))
        endDialog(dialog, -1);
}

bool Desktop::endDialog(HWND dialog, INT_PTR result)
{
    Modal* running = modal(dialog);
    if (running == nullptr)
        return false;
    running->ended = true;
    running->result = result;
    return true;
}

ModalDialog::ModalDialog(Desktop& desktop, HWND dialog, int templateId)
    : desktop(desktop), dialog(dialog), resourceId(templateId)
{
}

HWND ModalDialog::owner() const { return desktop.window(dialog)->owner; }

std::string ModalDialog::caption() const { return desktop.window(dialog)->text; }

bool ModalDialog::ended() const { return desktop.dialogEnded(dialog); }

HWND ModalDialog::item(int id) const { return desktop.child(dialog, id); }

const Window* ModalDialog::control(int id) const { return desktop.window(item(id)); }

std::string ModalDialog::text(int id) const
{
    const Window* found = control(id);
    return found != nullptr ? found->text : std::string();
}

bool ModalDialog::enabled(int id) const
{
    const Window* found = control(id);
    return found != nullptr && found->enabled;
}

bool ModalDialog::checked(int id) const
{
    return desktop.send(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::vector<std::string> ModalDialog::entries(int id) const
{
    const Window* found = control(id);
    return found != nullptr ? found->entries : std::vector<std::string>();
}

int ModalDialog::selection(int id) const
{
    const Window* found = control(id);
    return found != nullptr ? found->selection : -1;
}

std::vector<int> ModalDialog::selectedLines(int id) const
{
    std::vector<int> lines;
    const Window* found = control(id);
    for (size_t line = 0; found != nullptr && line < found->selected.size(); ++line) {
        if (found->selected[line])
            lines.push_back(static_cast<int>(line));
    }
    return lines;
}

bool ModalDialog::timerRunning(UINT_PTR timerId) const { return desktop.timerRunning(dialog, timerId); }

std::vector<Paint> ModalDialog::drawing(int id) const { return paint(item(id)); }

HWND ModalDialog::reach(int id)
{
    HWND target = item(id);
    if (ended() || target == nullptr || !desktop.window(target)->enabled)
        return nullptr;
    desktop.setKeyboardFocus(target);
    return target;
}

// A group box lets clicks through to the dialog beneath it.
void ModalDialog::click(int id)
{
    const Window* target = control(id);
    if (ended() || target == nullptr)
        return;
    if (model::equalNoCase(target->className, "Button") && (target->style & BS_TYPEMASK) == BS_GROUPBOX)
        return;
    desktop.send(item(id), BM_CLICK, 0, 0);
}

void ModalDialog::command(int id, WORD code)
{
    if (!ended())
        desktop.send(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item(id)));
}

void ModalDialog::setText(int id, const std::string& text)
{
    if (!ended())
        desktop.send(item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ModalDialog::close()
{
    if (!ended())
        desktop.send(dialog, WM_CLOSE, 0, 0);
}

void ModalDialog::choose(int id, int index)
{
    const Window* list = control(id);
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->entries.size())
        return;
    HWND target = reach(id);
    if (target == nullptr)
        return;
    notifyParent(target, CBN_DROPDOWN);
    desktop.send(target, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(target, CBN_SELENDOK);
    notifyParent(target, CBN_CLOSEUP);
    notifyParent(target, CBN_SELCHANGE);
}

bool ModalDialog::choose(int id, const std::string& entry)
{
    const std::vector<std::string> all = entries(id);
    const auto found = std::find(all.begin(), all.end(), entry);
    if (found == all.end())
        return false;
    choose(id, static_cast<int>(found - all.begin()));
    return true;
}

void ModalDialog::type(int id, const std::string& keys)
{
    HWND target = reach(id);
    if (target == nullptr)
        return;
    const size_t end = desktop.window(target)->text.size();
    desktop.send(target, EM_SETSEL, end, static_cast<LPARAM>(end));
    for (char key : keys) {
        if (!ended())
            desktop.send(target, WM_CHAR, static_cast<unsigned char>(key), 0);
    }
}

void ModalDialog::clear(int id)
{
    HWND target = reach(id);
    if (target == nullptr)
        return;
    desktop.send(target, EM_SETSEL, 0, -1);
    desktop.send(target, WM_CLEAR, 0, 0);
}

void ModalDialog::edit(int id, const std::string& text)
{
    HWND target = reach(id);
    if (target == nullptr)
        return;
    const std::string& old = desktop.window(target)->text;
    size_t first = 0;
    while (first < old.size() && first < text.size() && old[first] == text[first])
        ++first;
    size_t kept = 0;
    while (kept < old.size() - first && kept < text.size() - first &&
           old[old.size() - 1 - kept] == text[text.size() - 1 - kept])
        ++kept;
    const std::string inserted = text.substr(first, text.size() - first - kept);
    desktop.send(target, EM_SETSEL, first, static_cast<LPARAM>(old.size() - kept));
    if (inserted.empty())
        desktop.send(target, WM_CLEAR, 0, 0);
    else
        desktop.send(target, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
}

// Return presses the default push button, Escape "Cancel", each reported as
// its click; a disabled one is not pressed.
void ModalDialog::press(UINT key)
{
    if (ended())
        return;
    int id = IDCANCEL;
    if (key == VK_RETURN) {
        id = IDOK;
        for (HWND control : desktop.children(dialog)) {
            const Window& item = *desktop.window(control);
            if (model::equalNoCase(item.className, "Button") && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                id = item.id;
                break;
            }
        }
    } else if (key != VK_ESCAPE) {
        return;
    }
    HWND button = item(id);
    if (button == nullptr || desktop.window(button)->enabled)
        desktop.send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void ModalDialog::selectLines(int id, const std::vector<int>& lines)
{
    HWND target = reach(id);
    if (target == nullptr)
        return;
    const Window& list = *desktop.window(target);
    for (size_t line = 0; line < list.selected.size() && !ended(); ++line) {
        const bool wanted = std::find(lines.begin(), lines.end(), static_cast<int>(line)) != lines.end();
        if (list.selected[line] == wanted)
            continue;
        desktop.send(target, LB_SETSEL, wanted ? TRUE : FALSE, static_cast<LPARAM>(line));
        if ((list.style & LBS_NOTIFY) != 0)
            notifyParent(target, LBN_SELCHANGE);
    }
}

void ModalDialog::wait(DWORD ms) { desktop.runMessageLoop(dialog, ms); }

}  // namespace model

namespace {

using model::desktop;

// A number in a dialog field as GetDlgItemInt reads it: white space before
// it, a sign (the unsigned form takes one too and wraps a negative value
// round), decimal digits up to the first other character. No digits, or a
// value out of range, does not convert.
bool parseDialogNumber(const char* text, bool isSigned, uint32_t& value)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    const uint64_t limit = !isSigned ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    uint64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
        if (magnitude > limit)
            return false;
    }
    value = static_cast<uint32_t>(negative ? 0u - magnitude : magnitude);
    return true;
}

}  // namespace

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    return desktop().runDialog(instance, templateName, owner, procedure, parameter);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) { return desktop().endDialog(dialog, result) ? TRUE : FALSE; }

HWND WINAPI GetDlgItem(HWND dialog, int id) { return desktop().child(dialog, id); }

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), text, size));
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return desktop().send(GetDlgItem(dialog, id), message, wParam, lParam);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated != nullptr)
        *translated = FALSE;
    char text[32];
    if (GetDlgItemTextA(dialog, id, text, sizeof text) == 0)
        return 0;
    uint32_t value = 0;
    if (!parseDialogNumber(text, isSigned != FALSE, value))
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    return value;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    wsprintfA(text, isSigned ? "%d" : "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

}
