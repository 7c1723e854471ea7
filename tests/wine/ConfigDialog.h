// The plugin's settings dialog as its user sees and works it from a thread
// of its own, by the control ids of the dialog's template: reads and changes
// go through the controls' messages, which the dialog's thread answers in
// its modal loop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace wine {

// Control ids of the dialog's template.
constexpr int OkButton = 1003;
constexpr int CancelButton = 2;
constexpr int Radio1P = 1005;
constexpr int Radio2P = 1006;
constexpr int PadTypeList = 1008;
constexpr int LptPortList = 1011;
constexpr int DatList = 1016;
constexpr int SelList = 1019;
constexpr int AckList = 1022;
constexpr int WaitField = 1024;
constexpr int KeyList = 1026;
constexpr int AddButton = 1027;
constexpr int DeleteButton = 1028;
constexpr int BindingList = 1029;
constexpr int AxisDeviceList = 1032;
constexpr int DeadZoneField = 1034;
constexpr int SaturationField = 1036;
constexpr int FfbDeviceList = 1039;
constexpr int SmallMotorList = 1041;
constexpr int SmallTestButton = 1042;
constexpr int LargeMotorList = 1044;
constexpr int LargeTestButton = 1045;
constexpr int AutoDeviceList = 1046;
constexpr int AutoButton = 1047;

class ConfigDialog {
public:
    explicit ConfigDialog(HWND dialog) : dialog(dialog) {}

    HWND control(int id) const { return GetDlgItem(dialog, id); }

    std::string className(int id) const
    {
        char name[64] = "";
        GetClassNameA(control(id), name, sizeof name);
        return name;
    }
    std::string text(int id) const
    {
        char text[256] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    // The caption without a message to the dialog, so that it can be read
    // while the dialog's thread is busy capturing.
    std::string title() const
    {
        wchar_t text[256] = L"";
        const int length = InternalGetWindowText(dialog, text, 256);
        return std::string(text, text + length);
    }
    bool enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }
    bool checked(int id) const { return send(id, BM_GETCHECK) == BST_CHECKED; }

    std::vector<std::string> items(int id) const { return texts(id, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT); }
    std::vector<std::string> lines(int id) const { return texts(id, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT); }
    // The selected entry of a drop-down list; empty when none is selected.
    std::string selected(int id) const
    {
        const LRESULT position = send(id, CB_GETCURSEL);
        return position < 0 ? std::string() : items(id)[position];
    }

    // A selection in a drop-down list, as the list reports it to the dialog.
    bool choose(int id, const std::string& entry)
    {
        const LRESULT position = send(id, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(entry.c_str()));
        if (position < 0)
            return false;
        send(id, CB_SETCURSEL, position);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(control(id)));
        return true;
    }
    void click(int id) { send(id, BM_CLICK); }
    // A click whose handling may take long: the user does not wait for it.
    void clickLater(int id) { PostMessageA(control(id), BM_CLICK, 0, 0); }
    void type(int id, const char* text) { SetDlgItemTextA(dialog, id, text); }
    void selectLine(int id, int line) { send(id, LB_SETSEL, TRUE, line); }

private:
    LRESULT send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageA(control(id), message, wParam, lParam);
    }

    std::vector<std::string> texts(int id, UINT countMessage, UINT lengthMessage, UINT textMessage) const
    {
        std::vector<std::string> result;
        const LRESULT count = send(id, countMessage);
        for (LRESULT i = 0; i < count; ++i) {
            std::string entry(send(id, lengthMessage, i) + 1, '\0');
            send(id, textMessage, i, reinterpret_cast<LPARAM>(&entry[0]));
            result.push_back(entry.c_str());
        }
        return result;
    }

    HWND dialog;
};

}  // namespace wine
