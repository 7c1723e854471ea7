// The window classes of dialog controls, answering the messages the plugin
// sends as their Win32 counterparts do: buttons (push, check box, radio),
// single-line edit fields, drop-down lists, list boxes and statics.
#include "model/dialogs.h"

#include "model/nocase.h"

#include <algorithm>
#include <cstring>

namespace model {

namespace {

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

// An automatic radio button unchecks the other enabled automatic radio
// buttons of its group. A group runs from a control with WS_GROUP up to the
// next one; the dialog's controls count as a ring, so that controls before
// the first WS_GROUP belong to the group of the last.
void uncheckGroup(HWND window)
{
    Desktop& screen = desktop();
    const std::vector<HWND> ring = screen.children(screen.window(window)->parent);
    const auto startsGroup = [&](size_t index) { return (screen.window(ring[index])->style & WS_GROUP) != 0; };
    const size_t count = ring.size();
    const size_t self = static_cast<size_t>(std::find(ring.begin(), ring.end(), window) - ring.begin());
    size_t first = self;
    for (size_t steps = 0; steps < count && !startsGroup(first); ++steps)
        first = (first + count - 1) % count;
    for (size_t index = first, steps = 0; steps < count; index = (index + 1) % count, ++steps) {
        if (steps > 0 && startsGroup(index))
            break;
        Window& other = *screen.window(ring[index]);
        if (ring[index] != window && other.enabled && buttonType(other) == BS_AUTORADIOBUTTON)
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
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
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

DWORD selectionFirst(const Window& edit) { return std::min(edit.anchor, edit.caret); }
DWORD selectionLast(const Window& edit) { return std::max(edit.anchor, edit.caret); }

void select(Window& edit, DWORD anchor, DWORD caret)
{
    const DWORD length = static_cast<DWORD>(edit.text.size());
    edit.anchor = std::min(anchor, length);
    edit.caret = std::min(caret, length);
}

// Replaces the selection with `text`, leaving the caret after it, and tells
// the dialog when the text changed.
void replaceSelection(HWND window, const std::string& text)
{
    Window& edit = *desktop().window(window);
    const DWORD first = selectionFirst(edit);
    if (first == selectionLast(edit) && text.empty())
        return;
    edit.text.replace(first, selectionLast(edit) - first, text);
    edit.anchor = edit.caret = first + static_cast<DWORD>(text.size());
    notifyParent(window, EN_UPDATE);
    notifyParent(window, EN_CHANGE);
}

LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window& edit = *desktop().window(window);
    switch (message) {
    case WM_SETTEXT:
        edit.text = textOf(lParam);
        edit.anchor = edit.caret = 0;
        notifyParent(window, EN_UPDATE);
        notifyParent(window, EN_CHANGE);
        return TRUE;
    case EM_SETSEL:
        // A start of -1 drops the selection and keeps the caret; an end of
        // -1 (or any beyond the text) stands for the end of the text.
        if (static_cast<int>(wParam) == -1)
            select(edit, edit.caret, edit.caret);
        else
            select(edit, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        return 0;
    case EM_GETSEL:
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = selectionFirst(edit);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = selectionLast(edit);
        return MAKELRESULT(selectionFirst(edit), selectionLast(edit));
    case WM_CHAR:
        if (wParam == '\b') {
            if (edit.anchor == edit.caret && edit.caret > 0)
                select(edit, edit.caret - 1, edit.caret);
            replaceSelection(window, "");
        } else {
            replaceSelection(window, std::string(1, static_cast<char>(wParam)));
        }
        return 0;
    case WM_CLEAR:
        replaceSelection(window, "");
        return 0;
    case EM_REPLACESEL:
        replaceSelection(window, textOf(lParam));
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
        return TRUE;
    case CB_ADDSTRING:
        combo.entries.push_back(textOf(lParam));
        return static_cast<LRESULT>(combo.entries.size() - 1);
    case CB_GETCOUNT:
        return static_cast<LRESULT>(combo.entries.size());
    case CB_SETCURSEL:
        // No notification: only the user's picks are reported. -1 clears the
        // selection; any other index without an entry leaves it.
        if (static_cast<int>(wParam) == -1)
            selectEntry(combo, -1);
        if (!validIndex(combo, wParam))
            return CB_ERR;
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
        // A single-selection list box keeps at most that one line selected.
        const WPARAM line = static_cast<WPARAM>(lParam);
        const bool on = wParam != FALSE;
        if (lParam != -1 && !validIndex(list, line))
            return LB_ERR;
        if (lParam == -1 || (list.style & LBS_MULTIPLESEL) == 0)
            std::fill(list.selected.begin(), list.selected.end(), lParam == -1 && on);
        if (lParam != -1)
            list.selected[line] = on;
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
    if (model::equalNoCase(className, "Button"))
        return buttonProcedure;
    if (model::equalNoCase(className, "Edit"))
        return editProcedure;
    if (model::equalNoCase(className, "ComboBox"))
        return comboProcedure;
    if (model::equalNoCase(className, "ListBox"))
        return listProcedure;
    return defaultWindowProcedure;
}

}  // namespace model
