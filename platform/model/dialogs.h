// The user's view of a running modal dialog (a scripted user's, or the real
// one's on a platform that shows it), and the behaviour of the window classes
// a dialog is made of.
#pragma once

#include "model/desktop.h"
#include "model/painting.h"

#include <string>
#include <vector>

namespace model {

// Handed to the dialog user (Desktop::setDialogUser) while a dialog is modal.
// What the user does goes through the dialog's messages, as on Windows: the
// control acted on takes the keyboard focus first, and a disabled control or
// an ended dialog ignores the user (who can still read them).
class ModalDialog {
public:
    ModalDialog(Desktop& desktop, HWND dialog, int templateId);

    HWND window() const { return dialog; }
    int templateId() const { return resourceId; }
    HWND owner() const;
    std::string caption() const;
    bool ended() const;

    // A control by id; null when the dialog has none.
    const Window* control(int id) const;
    std::string text(int id) const;
    bool enabled(int id) const;
    // A check box or radio button is checked.
    bool checked(int id) const;
    // The strings of a combo box or list box, in order.
    std::vector<std::string> entries(int id) const;
    // A combo box's selected entry, -1 for none.
    int selection(int id) const;
    // The selected lines of a list box, in ascending order.
    std::vector<int> selectedLines(int id) const;
    // A window timer of the dialog is running.
    bool timerRunning(UINT_PTR timerId) const;
    // Looks at an owner-drawn control: what its dialog draws on it now.
    std::vector<Paint> drawing(int id) const;

    // Presses a button with the mouse (BM_CLICK, which the button answers
    // with BN_CLICKED to the dialog when it is enabled; an automatic radio
    // button checks itself and unchecks the others of its group first).
    void click(int id);
    // Sends WM_COMMAND with a notification code from a control.
    void command(int id, WORD code);
    // Replaces a control's text (WM_SETTEXT).
    void setText(int id, const std::string& text);
    // The close box of the caption (WM_CLOSE).
    void close();

    // Picks an entry of a drop-down list with the mouse: the list opens
    // (CBN_DROPDOWN), the selection changes, the pick is confirmed
    // (CBN_SELENDOK), the list closes (CBN_CLOSEUP) and then reports the
    // change (CBN_SELCHANGE). An index that names no entry picks nothing.
    void choose(int id, int index);
    // The same with the first entry of that text; false when there is none.
    bool choose(int id, const std::string& entry);
    // Types into an edit field with the caret at the end of its text: one
    // EN_UPDATE and EN_CHANGE per character that changes the text; '\b'
    // erases the character before the caret.
    void type(int id, const std::string& keys);
    // Selects all of an edit field's text and deletes it (one change, none
    // when the field is empty).
    void clear(int id);
    // An edit that leaves the field with `text` (a key typed or erased, a
    // paste): the part that differs is selected and replaced, one change.
    void edit(int id, const std::string& text);
    // Return or Escape pressed where the focused control does not take the
    // key: the dialog manager presses the default push button or "Cancel".
    void press(UINT key);
    // In a multiple-selection list box, clicks the lines whose state must
    // change, so that exactly `lines` end up selected (LBN_SELCHANGE per
    // click with LBS_NOTIFY).
    void selectLines(int id, const std::vector<int>& lines);
    // The dialog idles in its modal loop: the clock moves by `ms` and window
    // timers that fall due arrive as WM_TIMER.
    void wait(DWORD ms);

private:
    HWND item(int id) const;
    // The enabled control the user can act on, with the keyboard focus
    // moved to it; null when there is none or the dialog has ended.
    HWND reach(int id);

    Desktop& desktop;
    HWND dialog;
    int resourceId;
};

// The class procedure of windows that have no behaviour of their own: they
// keep a text and a redraw flag.
LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of a dialog window: the plugin's dialog procedure first,
// then the default handling of a dialog.
LRESULT dialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of a control class named in a template ("Button", "Edit",
// "ComboBox", "ListBox", "Static").
Window::Procedure controlProcedure(const std::string& className);
// Sends WM_COMMAND with a notification code from a control to its dialog.
void notifyParent(HWND control, WORD code);

}  // namespace model
