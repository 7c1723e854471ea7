#include "sim/dialogs.h"

#include "sim/machine.h"
#include "sim/nocase.h"
#include "sim/resources.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

const char DialogClass[] = "#32770";

RECT templateRect(short x, short y, short cx, short cy) { return RECT{x, y, x + cx, y + cy}; }

LRESULT copyText(const std::string& text, WPARAM size, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || size == 0)
        return 0;
    const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<LRESULT>(length);
}

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != BM_CLICK)
        return defaultWindowProcedure(window, message, wParam, lParam);
    const Window* button = machine().desktop.window(window);
    if (button->enabled) {
        machine().desktop.send(button->parent, WM_COMMAND, MAKEWPARAM(button->id, BN_CLICKED),
                               reinterpret_cast<LPARAM>(window));
    }
    return 0;
}

}  // namespace

LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* self = machine().desktop.window(window);
    switch (message) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        self->text = text != nullptr ? text : "";
        return TRUE;
    }
    case WM_GETTEXT:
        return copyText(self->text, wParam, lParam);
    default:
        return 0;
    }
}

// The default handling of a dialog: the close box acts as IDCANCEL, unless
// the dialog's IDCANCEL control is disabled.
LRESULT dialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Desktop& desktop = machine().desktop;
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

Window::Procedure controlProcedure(const std::string& className)
{
    if (equalNoCase(className, "Button"))
        return buttonProcedure;
    return defaultWindowProcedure;
}

HWND Desktop::createDialog(const DialogTemplate& source, HWND owner, DLGPROC procedure)
{
    Window dialog;
    dialog.className = DialogClass;
    dialog.text = source.caption;
    dialog.owner = owner;
    dialog.style = source.style;
    dialog.rect = templateRect(source.x, source.y, source.cx, source.cy);
    dialog.procedure = dialogWindowProcedure;
    dialog.dialogProc = procedure;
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
    const Module* module = machine().kernel.module(instance);
    const DialogTemplate* source = nullptr;
    if (module != nullptr && IS_INTRESOURCE(templateName))
        source = module->resources.dialog(LOWORD(templateName));
    if (source == nullptr || procedure == nullptr || (owner != nullptr && !isWindow(owner)))
        return -1;

    const size_t record = shownDialogs.size();
    shownDialogs.push_back(ShownDialog{source->id, owner, -1});
    HWND dialog = createDialog(*source, owner, procedure);
    const HWND previousFocus = focus;
    modals.push_back(Modal{dialog, false, 0});
    setForeground(dialog);
    const HWND firstControl = source->controlCount > 0 ? child(dialog, source->controls[0].id) : nullptr;
    send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl), parameter);
    letUserAct(dialog, source->id);

    const INT_PTR result = modal(dialog)->result;
    modals.erase(std::find_if(modals.begin(), modals.end(), [&](const Modal& m) { return m.dialog == dialog; }));
    destroyWindow(dialog);
    setForeground(isWindow(previousFocus) ? previousFocus : nullptr);
    shownDialogs[record].result = result;
    return result;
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

const Window* ModalDialog::control(int id) const { return desktop.window(desktop.child(dialog, id)); }

std::string ModalDialog::text(int id) const
{
    const Window* item = control(id);
    return item != nullptr ? item->text : std::string();
}

void ModalDialog::click(int id)
{
    if (!ended())
        desktop.send(desktop.child(dialog, id), BM_CLICK, 0, 0);
}

void ModalDialog::command(int id, WORD code)
{
    if (!ended())
        desktop.send(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(desktop.child(dialog, id)));
}

void ModalDialog::setText(int id, const std::string& text)
{
    if (!ended())
        desktop.send(desktop.child(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ModalDialog::close()
{
    if (!ended())
        desktop.send(dialog, WM_CLOSE, 0, 0);
}

}  // namespace sim

namespace {

sim::Desktop& desktop() { return sim::machine().desktop; }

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

}
