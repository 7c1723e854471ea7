// The window classes of dialog controls, answering the messages the plugin
// sends as their Win32 counterparts do: buttons (push, check, automatic
// radio), single-line edit fields, drop-down lists, list boxes and statics.
#include "sim/dialogs.h"

#include "sim/machine.h"
#include "sim/nocase.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

Desktop& desktop() { return machine().desktop; }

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

std::string textOf(LPARAM text)
{
    const char* chars = reinterpret_cast<const char*>(text);
    return chars != nullptr ? chars : "";
}

// An index into a control's entries, taken as Windows takes it: unsigned, so
// that -1 and every other negative number name no entry.
bool validIndex(const Window& control, WPARAM index) { return index < control.entries.size(); }

void copyEntry(const Window& control, WPARAM index, LPARAM buffer)
{
    const std::string& entry = control.entries[index];
    std::memcpy(reinterpret_cast<char*>(buffer), entry.c_str(), entry.size() + 1);
}

// Focus notifications: an edit field and a combo box always tell their
// dialog, a list box with LBS_NOTIFY and a button with BS_NOTIFY.
void notifyFocus(HWND window, UINT message, WORD gained, WORD lost)
{
    notifyParent(window, message == WM_SETFOCUS ? gained : lost);
}

UINT buttonType(const Window& button) { return button.style & BS_TYPEMASK; }

// An automatic radio button unchecks the other automatic radio buttons of
// its group: from the control before it that starts a group (WS_GROUP, or
// the dialog's first control) up to the next control that starts one.
void uncheckGroup(HWND window)
{
    Desktop& screen = desktop();
    const Window& self = *screen.window(window);
    std::vector<HWND> group;
    for (HWND sibling : screen.children(self.parent)) {
        if ((screen.window(sibling)->style & WS_GROUP) != 0) {
            if (std::find(group.begin(), group.end(), window) != group.end())
                break;
            group.clear();
        }
        group.push_back(sibling);
    }
    for (HWND sibling : group) {
        Window& other = *screen.window(sibling);
        if (sibling != window && buttonType(other) == BS_AUTORADIOBUTTON)
            other.check = BST_UNCHECKED;
    }
}

// What a mouse click does to a button's state before it reports BN_CLICKED.
void clickState(HWND window)
{
    Window& button = *desktop().window(window);
    switch (buttonType(button)) {
    case BS_AUTOCHECKBOX:
        button.check = button.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        button.check = (button.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        button.check = BST_CHECKED;
        uncheckGroup(window);
        break;
    default:
        break;
    }
}

bool hasCheck(const Window& button)
{
    const UINT type = buttonType(button);
    return type >= BS_CHECKBOX && type <= BS_AUTORADIOBUTTON && type != BS_GROUPBOX;
}

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window& button = *desktop().window(window);
    switch (message) {
    case BM_CLICK:
        if (button.enabled) {
            desktop().setKeyboardFocus(window);
            clickState(window);
            notifyParent(window, BN_CLICKED);
        }
        return 0;
    case BM_GETCHECK:
        return hasCheck(button) ? button.check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (hasCheck(button))
            button.check = static_cast<UINT>(wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if ((button.style & BS_NOTIFY) != 0)
            notifyFocus(window, message, BN_SETFOCUS, BN_KILLFOCUS);
        return 0;
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

// --- single-line edit field ------------------------------------------------

void orderSelection(Window& edit, DWORD start, DWORD end)
{
    const DWORD length = static_cast<DWORD>(edit.text.size());
    start = std::min(start, length);
    end = std::min(end, length);
    edit.selectionStart = std::min(start, end);
    edit.selectionEnd = std::max(start, end);
}

// Replaces the selection with `text`, leaving the caret after it, and tells
// the dialog when the text changed.
void replaceSelection(HWND window, const std::string& text)
{
    Window& edit = *desktop().window(window);
    if (edit.selectionStart == edit.selectionEnd && text.empty())
        return;
    edit.text.replace(edit.selectionStart, edit.selectionEnd - edit.selectionStart, text);
    edit.selectionStart = edit.selectionEnd = edit.selectionStart + static_cast<DWORD>(text.size());
    notifyParent(window, EN_UPDATE);
    notifyParent(window, EN_CHANGE);
}

LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window& edit = *desktop().window(window);
    switch (message) {
    case WM_SETTEXT:
        edit.text = textOf(lParam);
        edit.selectionStart = edit.selectionEnd = 0;
        notifyParent(window, EN_UPDATE);
        notifyParent(window, EN_CHANGE);
        return TRUE;
    case EM_SETSEL:
        // A start of -1 drops the selection and keeps the caret; an end of
        // -1 (or any beyond the text) stands for the end of the text.
        if (static_cast<int>(wParam) == -1)
            orderSelection(edit, edit.selectionEnd, edit.selectionEnd);
        else
            orderSelection(edit, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        return 0;
    case EM_GETSEL:
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = edit.selectionStart;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = edit.selectionEnd;
        return MAKELRESULT(edit.selectionStart, edit.selectionEnd);
    case WM_CHAR:
        if (wParam == '\b') {
            if (edit.selectionStart == edit.selectionEnd && edit.selectionStart > 0)
                --edit.selectionStart;
            replaceSelection(window, "");
        } else {
            replaceSelection(window, std::string(1, static_cast<char>(wParam)));
        }
        return 0;
    case WM_CLEAR:
        replaceSelection(window, "");
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        notifyFocus(window, message, EN_SETFOCUS, EN_KILLFOCUS);
        return 0;
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

// --- drop-down list --------------------------------------------------------

void selectEntry(Window& combo, int index)
{
    combo.selection = index;
    combo.text = index >= 0 ? combo.entries[static_cast<size_t>(index)] : std::string();
}

LRESULT comboProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window& combo = *desktop().window(window);
    switch (message) {
    case CB_RESETCONTENT:
        combo.entries.clear();
        selectEntry(combo, -1);
        return CB_OKAY;
    case CB_ADDSTRING:
        combo.entries.push_back(textOf(lParam));
        return static_cast<LRESULT>(combo.entries.size() - 1);
    case CB_GETCOUNT:
        return static_cast<LRESULT>(combo.entries.size());
    case CB_SETCURSEL:
        // No notification: only the user's picks are reported.
        if (!validIndex(combo, wParam)) {
            selectEntry(combo, -1);
            return CB_ERR;
        }
        selectEntry(combo, static_cast<int>(wParam));
        return combo.selection;
    case CB_GETCURSEL:
        return combo.selection;
    case CB_GETLBTEXT:
        if (!validIndex(combo, wParam))
            return CB_ERR;
        copyEntry(combo, wParam, lParam);
        return static_cast<LRESULT>(combo.entries[wParam].size());
    case CB_GETLBTEXTLEN:
        return validIndex(combo, wParam) ? static_cast<LRESULT>(combo.entries[wParam].size()) : CB_ERR;
    case WM_SETTEXT:
        // A drop-down list shows only its entries.
        return CB_ERR;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        notifyFocus(window, message, CBN_SETFOCUS, CBN_KILLFOCUS);
        return 0;
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

// --- list box --------------------------------------------------------------

LRESULT listProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window& list = *desktop().window(window);
    switch (message) {
    case LB_RESETCONTENT:
        list.entries.clear();
        list.selected.clear();
        return LB_OKAY;
    case LB_ADDSTRING:
        list.entries.push_back(textOf(lParam));
        list.selected.push_back(false);
        return static_cast<LRESULT>(list.entries.size() - 1);
    case LB_GETCOUNT:
        return static_cast<LRESULT>(list.entries.size());
    case LB_GETSEL:
        return validIndex(list, wParam) ? (list.selected[wParam] ? 1 : 0) : LB_ERR;
    case LB_SETSEL: {
        // wParam selects or deselects; the line is lParam, -1 for all lines.
        const WPARAM line = static_cast<WPARAM>(lParam);
        if ((list.style & LBS_MULTIPLESEL) == 0 || (lParam != -1 && !validIndex(list, line)))
            return LB_ERR;
        if (lParam == -1)
            std::fill(list.selected.begin(), list.selected.end(), wParam != FALSE);
        else
            list.selected[line] = wParam != FALSE;
        return LB_OKAY;
    }
    case LB_GETTEXT:
        if (!validIndex(list, wParam))
            return LB_ERR;
        copyEntry(list, wParam, lParam);
        return static_cast<LRESULT>(list.entries[wParam].size());
    case LB_GETTEXTLEN:
        return validIndex(list, wParam) ? static_cast<LRESULT>(list.entries[wParam].size()) : LB_ERR;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if ((list.style & LBS_NOTIFY) != 0)
            notifyFocus(window, message, LBN_SETFOCUS, LBN_KILLFOCUS);
        return 0;
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

}  // namespace

void notifyParent(HWND control, WORD code)
{
    const Window* item = desktop().window(control);
    if (item != nullptr && item->parent != nullptr)
        desktop().send(item->parent, WM_COMMAND, MAKEWPARAM(item->id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* self = desktop().window(window);
    switch (message) {
    case WM_SETTEXT:
        self->text = textOf(lParam);
        return TRUE;
    case WM_GETTEXT:
        return copyText(self->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(self->text.size());
    case WM_SETREDRAW:
        self->redraw = wParam != FALSE;
        return 0;
    default:
        return 0;
    }
}

Window::Procedure controlProcedure(const std::string& className)
{
    if (equalNoCase(className, "Button"))
        return buttonProcedure;
    if (equalNoCase(className, "Edit"))
        return editProcedure;
    if (equalNoCase(className, "ComboBox"))
        return comboProcedure;
    if (equalNoCase(className, "ListBox"))
        return listProcedure;
    return defaultWindowProcedure;
}

}  // namespace sim
