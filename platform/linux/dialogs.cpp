// Windows and dialogs on Linux, until the settings dialog runs here: the
// About box prints what it shows on standard output; the settings dialog
// cannot be shown, which the plugin reports as the Windows build does when a
// dialog fails (-1), and says on stderr where the settings file is. No other
// window exists, so the control calls find nothing.
#include "settings.h"

#include "platform.h"
#include "resources/resource.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// The About box while its procedure fills it in.
HWND const ConsoleDialog = reinterpret_cast<HWND>(static_cast<intptr_t>(0xAB0));
std::map<int, std::string> consoleTexts;

INT_PTR showAbout(DLGPROC procedure, LPARAM parameter)
{
    consoleTexts.clear();
    procedure(ConsoleDialog, WM_INITDIALOG, 0, parameter);
    for (const auto& text : consoleTexts)
        std::printf("%s\n", text.second.c_str());
    std::fflush(stdout);
    consoleTexts.clear();
    return IDC_ABOUT_OK;
}

}  // namespace

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND, DLGPROC procedure, LPARAM parameter)
{
    if (procedure != nullptr && IS_INTRESOURCE(templateName) && LOWORD(templateName) == IDD_ABOUT)
        return showAbout(procedure, parameter);
    std::fprintf(stderr,
                 "padOstrakin: the settings dialog is not available on Linux yet; the settings are in %s "
                 "(REGEDIT4 text, see the README)\n",
                 linuxhost::settingsPath().c_str());
    return -1;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    if (dialog != ConsoleDialog || text == nullptr)
        return FALSE;
    consoleTexts[id] = text;
    return TRUE;
}

BOOL WINAPI EndDialog(HWND, INT_PTR) { return FALSE; }
HWND WINAPI GetDlgItem(HWND, int) { return nullptr; }
UINT WINAPI GetDlgItemTextA(HWND, int, LPSTR text, int size)
{
    if (text != nullptr && size > 0)
        text[0] = '\0';
    return 0;
}
LRESULT WINAPI SendDlgItemMessageA(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
LRESULT WINAPI SendMessageA(HWND, UINT, WPARAM, LPARAM) { return 0; }
UINT WINAPI GetDlgItemInt(HWND, int, BOOL* translated, BOOL)
{
    if (translated != nullptr)
        *translated = FALSE;
    return 0;
}
BOOL WINAPI SetDlgItemInt(HWND, int, UINT, BOOL) { return FALSE; }
BOOL WINAPI EnableWindow(HWND, BOOL) { return FALSE; }
BOOL WINAPI InvalidateRect(HWND, const RECT*, BOOL) { return FALSE; }
BOOL WINAPI GetWindowRect(HWND, LPRECT) { return FALSE; }
BOOL WINAPI SetWindowPos(HWND, HWND, int, int, int, int, UINT) { return FALSE; }
int WINAPI GetWindowTextA(HWND, LPSTR text, int size)
{
    if (text != nullptr && size > 0)
        text[0] = '\0';
    return 0;
}
BOOL WINAPI SetWindowTextA(HWND, LPCSTR) { return FALSE; }
UINT_PTR WINAPI SetTimer(HWND, UINT_PTR, UINT, TIMERPROC) { return 0; }
BOOL WINAPI KillTimer(HWND, UINT_PTR) { return FALSE; }

// A message box has no window to show in: its text goes to stderr.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "padOstrakin", text != nullptr ? text : "");
    return IDOK;
}

HWND WINAPI GetActiveWindow(void) { return nullptr; }
HWND WINAPI GetForegroundWindow(void) { return nullptr; }
}
