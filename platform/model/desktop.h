// Windows as the plugin's dialogs see them: the host's top-level windows,
// modal dialogs and their controls, which one has the focus, window timers,
// the message boxes shown, and the user who sits in front of a modal
// dialog. The platform behind it (DesktopHost) gives the time, the dialog
// templates and their font, and shows the windows: the simulated PC to a
// scripted user, the Linux backend on real widgets to a real one.
#pragma once

#include "win32/win32.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace model {

struct DialogTemplate;
class ModalDialog;

// One window. Its class procedure answers the messages sent to it, as a
// window class does: a dialog passes them to the plugin's dialog procedure
// first, a control keeps its own state.
struct Window {
    using Procedure = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::string className;
    std::string text;  // a drop-down list: the text of its selected entry
    HWND parent = nullptr;  // a control's dialog
    HWND owner = nullptr;   // a dialog's owner window
    int id = 0;
    DWORD style = 0;
    RECT rect{};    // dialogs and controls: in dialog units, as in the template
    RECT screen{};  // the window rectangle in screen pixels (GetWindowRect)
    bool enabled = true;
    bool redraw = true;         // WM_SETREDRAW
    unsigned invalidations = 0; // InvalidateRect calls
    Procedure procedure = nullptr;
    DLGPROC dialogProc = nullptr;  // dialogs only

    // What a control of each class keeps.
    UINT check = BST_UNCHECKED;        // buttons
    std::vector<std::string> entries;  // combo boxes and list boxes
    std::vector<bool> selected;        // list boxes: per entry
    int selection = -1;                // combo boxes: the selected entry
    LONG droppedHeight = 0;            // combo boxes: height of the opened list, in pixels
    DWORD anchor = 0;                  // edit fields: where the selection starts
    DWORD caret = 0;                   // and where it ends, the caret
};

// A dialog font's base units, in pixels: the average width of its letters
// and its height. A dialog unit is a quarter of the one across and an eighth
// of the other.
struct BaseUnits {
    LONG x;
    LONG y;
};

class DesktopHost {
public:
    // The millisecond clock that window timers run on.
    virtual uint64_t ticks() const = 0;
    // The message loop idles until the clock reads `until`.
    virtual void idleUntil(uint64_t until) = 0;
    // A module's dialog template, or null.
    virtual const DialogTemplate* dialogTemplate(HINSTANCE instance, int id) const = 0;
    virtual BaseUnits baseUnits(const DialogTemplate& dialog) const = 0;
    // How high a closed drop-down list of the dialog's font is, in pixels.
    virtual LONG closedComboHeight(const DialogTemplate& dialog) const = 0;
    // The window that has the focus moved.
    virtual void foregroundChanged(HWND) {}
    // A dialog and its controls were created, are about to be destroyed, or
    // one of them changed (its text, state, entries, enabling or size).
    virtual void dialogCreated(HWND, const DialogTemplate&) {}
    virtual void dialogDestroyed(HWND) {}
    virtual void windowChanged(HWND) {}
    virtual int messageBox(HWND, const std::string&, const std::string&, UINT) { return IDOK; }

protected:
    ~DesktopHost() = default;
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

    DesktopHost& host() const { return *platform; }
    void setHost(DesktopHost& host) { platform = &host; }

    // A top-level window such as the emulator's main window.
    HWND createWindow(const std::string& title);
    bool isWindow(HWND window) const;
    const Window* window(HWND window) const;
    Window* window(HWND window);
    // The first control of a dialog with this id, or null.
    HWND child(HWND dialog, int id) const;
    // A dialog's controls in template order.
    std::vector<HWND> children(HWND dialog) const;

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
    // While set, DialogBoxParamA creates nothing and returns -1, as when the
    // system is out of resources.
    void failDialogs(bool fail) { dialogsFail = fail; }

    // The control that has the keyboard focus. Moving it sends WM_KILLFOCUS
    // to the control that had it and WM_SETFOCUS to the new one.
    HWND keyboardFocus() const { return focusControl; }
    void setKeyboardFocus(HWND control);

    // Window timers: repeating until killed, delivered as WM_TIMER only while
    // a message loop runs (runMessageLoop), never while the program sleeps.
    bool timerRunning(HWND window, UINT_PTR id) const;
    // The modal loop idles for `ms` milliseconds: the clock moves, and each
    // timer that falls due arrives; it stops delivering once `dialog` ends.
    void runMessageLoop(HWND dialog, DWORD ms);
    // When the next timer falls due; false when none runs.
    bool nextTimerDue(uint64_t& due) const;
    // Delivers the timer that fell due first by `until`; false when none did.
    bool deliverTimer(uint64_t until);

    void reset();

    // --- called by the Win32 functions ---
    int messageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
    LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR runDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM parameter);
    bool endDialog(HWND dialog, INT_PTR result);
    UINT_PTR setTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
    bool killTimer(HWND window, UINT_PTR id);
    bool setWindowPos(HWND window, int x, int y, int cx, int cy, UINT flags);
    bool enable(HWND window, bool enabled);
    void invalidate(HWND window);

private:
    struct Modal {
        HWND dialog;
        bool ended;
        INT_PTR result;
    };
    struct Timer {
        HWND window;
        UINT_PTR id;
        DWORD interval;
        TIMERPROC procedure;
        uint64_t due;
        uint64_t order;  // timers due together arrive in the order they were set
    };

    HWND addWindow(Window window);
    HWND createDialog(const DialogTemplate& source, HWND owner, DLGPROC procedure);
    void destroyWindow(HWND window);
    Modal* modal(HWND dialog);
    const Modal* modal(HWND dialog) const;
    void letUserAct(HWND dialog, int templateId);
    void activate(HWND dialog, WORD state, HWND other);
    bool setOwnerEnabled(HWND owner, bool enabled);
    void initialise(HWND dialog, LPARAM parameter);
    Timer* nextTimer(uint64_t until);
    const Timer* nextTimer(uint64_t until) const;

    DesktopHost* platform = nullptr;
    std::map<HWND, Window> windows;
    uintptr_t nextWindow = 0x1000;
    HWND focus = nullptr;
    std::vector<MessageBox> shown;
    std::vector<Modal> modals;  // innermost last
    DialogUser dialogUser;
    std::vector<ShownDialog> shownDialogs;
    bool dialogsFail = false;
    HWND focusControl = nullptr;
    std::vector<Timer> timers;
    uint64_t timerOrder = 0;
    UINT_PTR nextThreadTimer = 1;
};

// The one desktop of the process, shared by the platform and the Win32
// window functions.
Desktop& desktop();

}  // namespace model
