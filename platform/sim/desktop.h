// The simulated PC's windows: the host's top-level windows, modal dialogs
// and their controls, which one has the focus, the message boxes shown, and
// the user who sits in front of a modal dialog.
#pragma once

#include "sim/win32.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct DialogTemplate;
class ModalDialog;

// One window. Its class procedure answers the messages sent to it, as a
// window class does: a dialog passes them to the plugin's dialog procedure
// first, a control keeps its own state.
struct Window {
    using Procedure = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::string className;
    std::string text;
    HWND parent = nullptr;  // a control's dialog
    HWND owner = nullptr;   // a dialog's owner window
    int id = 0;
    DWORD style = 0;
    RECT rect{};  // dialogs and controls: in dialog units, as in the template
    bool enabled = true;
    Procedure procedure = nullptr;
    DLGPROC dialogProc = nullptr;  // dialogs only
};

class Desktop {
public:
    struct MessageBox {
        HWND owner;
        std::string text;
        std::string caption;
        UINT style;
    };
    struct ShownDialog {
        int templateId;
        HWND owner;
        INT_PTR result;
    };
    using DialogUser = std::function<void(ModalDialog&)>;

    // A top-level window such as the emulator's main window.
    HWND createWindow(const std::string& title);
    bool isWindow(HWND window) const;
    const Window* window(HWND window) const;
    Window* window(HWND window);
    // The first control of a dialog with this id, or null.
    HWND child(HWND dialog, int id) const;

    // The window that has the focus; input of foreground devices follows it.
    // A modal dialog takes it while it runs and gives it back when it ends.
    void setForeground(HWND window);
    HWND foreground() const { return focus; }

    const std::vector<MessageBox>& messageBoxes() const { return shown; }

    // The user in front of modal dialogs: called once for every modal dialog,
    // after WM_INITDIALOG, while the dialog runs. A user who leaves the dialog
    // open, like a missing user, closes it with the close box (WM_CLOSE) at
    // once, so that no modal dialog waits for input that cannot come; a
    // dialog that does not end even then is ended with -1.
    void setDialogUser(DialogUser user) { dialogUser = std::move(user); }
    // Every modal dialog that ran, with the result DialogBoxParamA returned.
    const std::vector<ShownDialog>& dialogsShown() const { return shownDialogs; }
    bool dialogEnded(HWND dialog) const;

    void reset();

    // --- called by the Win32 functions ---
    int messageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
    LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR runDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM parameter);
    bool endDialog(HWND dialog, INT_PTR result);

private:
    struct Modal {
        HWND dialog;
        bool ended;
        INT_PTR result;
    };

    HWND addWindow(Window window);
    HWND createDialog(const DialogTemplate& source, HWND owner, DLGPROC procedure);
    void destroyWindow(HWND window);
    Modal* modal(HWND dialog);
    const Modal* modal(HWND dialog) const;
    void letUserAct(HWND dialog, int templateId);

    std::map<HWND, Window> windows;
    uintptr_t nextWindow = 0x1000;
    HWND focus = nullptr;
    std::vector<MessageBox> shown;
    std::vector<Modal> modals;  // innermost last
    DialogUser dialogUser;
    std::vector<ShownDialog> shownDialogs;
};

}  // namespace sim
