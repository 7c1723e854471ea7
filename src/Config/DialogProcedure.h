// The dialog procedure of the modal dialogs that run over an object of a
// class `Dialog` deriving from DialogProcedure<Dialog>, one dialog of the
// class at a time. It hands the messages to the object's handlers, which
// answer as a dialog procedure does (TRUE for what they handle):
//   void initDialog(HWND)                      WM_INITDIALOG, answered TRUE
//   BOOL command(WORD id, WORD code)           WM_COMMAND
//   BOOL timer(UINT_PTR id)                    WM_TIMER
//   void closeBox()                            WM_CLOSE, answered TRUE
//   INT_PTR otherMessage(UINT, WPARAM, LPARAM) any other message
//   void abandon(HWND)                         an exception left a handler:
//                                              end the dialog as failed
// No exception may unwind through the dialog manager, which would end the
// host; the procedure answers TRUE for the message that threw.
#pragma once

#include "platform.h"

template <class Dialog>
class DialogProcedure {
protected:
    DialogProcedure() = default;
    ~DialogProcedure() = default;

    // Whether a dialog of the class is open.
    static bool anyShown() { return shown != nullptr; }

    // Runs the dialog template `templateId` modally over `owner`, its
    // messages to this object; DialogBoxParamA's result.
    INT_PTR showModal(HINSTANCE instance, int templateId, HWND owner)
    {
        shown = static_cast<Dialog*>(this);
        const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId), owner, procedure, 0);
        shown = nullptr;
        return result;
    }

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Dialog* const target = shown;
        if (target == nullptr)
            return FALSE;
        try {
            return dispatch(*target, dialog, message, wParam, lParam);
        } catch (...) {
            target->abandon(dialog);
            return TRUE;
        }
    }

    static INT_PTR dispatch(Dialog& target, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_INITDIALOG:
            target.initDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            return target.command(LOWORD(wParam), HIWORD(wParam));
        case WM_TIMER:
            return target.timer(wParam);
        case WM_CLOSE:
            target.closeBox();
            return TRUE;
        default:
            return target.otherMessage(message, wParam, lParam);
        }
    }

    static inline Dialog* shown = nullptr;
};
