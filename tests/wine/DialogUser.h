// The user's side of a modal dialog that a call of the check program shows:
// a thread of its own waits for the dialog by its caption, acts on it
// through its controls' messages, and closes it with the close box if it is
// still open afterwards, so that the call always returns. The user only
// gathers what it sees; the checks look at it once the call has returned.
#pragma once

#include <windows.h>

#include <functional>

namespace wine {

// Polls `done` from a thread that owns no window, until it holds or
// `timeoutMs` has passed; whether it held.
template <class Condition> bool pollFor(Condition done, DWORD timeoutMs)
{
    for (const DWORD start = GetTickCount();; Sleep(10)) {
        if (done())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
    }
}

class DialogUser {
public:
    using Act = std::function<void(HWND dialog)>;

    DialogUser(const char* caption, Act act) : caption(caption), act(std::move(act)) {}

    // Makes `call` on this thread while the user acts on the dialog it
    // shows; false when the user was not done within `timeoutMs`.
    template <class Call> bool run(Call call, DWORD timeoutMs = 30000)
    {
        HANDLE thread = CreateThread(nullptr, 0, &DialogUser::play, this, 0, nullptr);
        if (thread == nullptr)
            return false;
        call();
        const bool done = WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
        if (!done)
            TerminateThread(thread, 1);
        CloseHandle(thread);
        return done;
    }

    bool found = false;     // the dialog was shown
    bool leftOpen = false;  // the act did not close it, the close box did

private:
    static DWORD WINAPI play(LPVOID self)
    {
        static_cast<DialogUser*>(self)->play();
        return 0;
    }

    void play()
    {
        HWND dialog = nullptr;
        found = pollFor(
            [&] {
                dialog = FindWindowA("#32770", caption);
                return dialog != nullptr && IsWindowVisible(dialog);
            },
            5000);
        if (!found)
            return;
        act(dialog);
        leftOpen = pollFor([dialog] { return !IsWindow(dialog); }, 2000) == false;
        if (leftOpen) {
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            pollFor([dialog] { return !IsWindow(dialog); }, 5000);
        }
    }

    const char* caption;
    Act act;
};

}  // namespace wine
