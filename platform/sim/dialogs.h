// The scripted user's view of a running modal dialog, and the behaviour of
// the window classes a dialog is made of.
#pragma once

#include "sim/desktop.h"

#include <string>

namespace sim {

// Handed to the dialog user (Desktop::setDialogUser) while a dialog is modal.
// What the user does goes through the dialog's messages, as on Windows; once
// the dialog has ended the user can still read it but no longer act on it.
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

    // Presses a button (BM_CLICK, which the button answers with BN_CLICKED
    // to the dialog when it is enabled).
    void click(int id);
    // Sends WM_COMMAND with a notification code from a control.
    void command(int id, WORD code);
    // Replaces a control's text (WM_SETTEXT).
    void setText(int id, const std::string& text);
    // The close box of the caption (WM_CLOSE).
    void close();

private:
    Desktop& desktop;
    HWND dialog;
    int resourceId;
};

// The class procedure of windows that have no behaviour of their own: they
// keep a text.
LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of a dialog window: the plugin's dialog procedure first,
// then the default handling of a dialog.
LRESULT dialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of a control class named in a template ("Button", "Static").
Window::Procedure controlProcedure(const std::string& className);

}  // namespace sim
