// How dialog controls answer the calls the plugin's dialog makes, written
// once for real Windows (run under Wine) and for the simulated PC, so that
// the two are held to the same answers. `Dialogs` is a fixture that supplies
//   template <class Body> void withDialog(Body body);   // body(HWND) on the check dialog
//   template <class Condition> bool idleUntil(Condition done);  // the message loop runs
// and shows the dialog of CheckControls with checkDialogProcedure. Each
// build instantiates the checks with its desktop:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, ControlsTest, DesktopFixture);
#pragma once

#include "platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace controlchecks {

enum : int {
    RadioFirst = 100,  // the dialog's first control: its group starts there
    RadioSecond = 101,
    RadioThird = 102,
    GroupLabel = 103,  // WS_GROUP: ends the first group
    RadioOther = 104,  // alone in the group of GroupLabel
    RadioLast = 105,   // the dialog's last control: its group wraps round to the first
    Field = 110,       // WS_GROUP
    Combo = 120,
    TallCombo = 121,
    MultiList = 130,
    SingleList = 131,
    Push = 140,
    Check = 141,
};

// One control of the check dialog, as a template lays it out.
struct Control {
    const char* text;
    int id;
    const char* className;
    DWORD style;
    short x, y, cx, cy;
};

constexpr const char* Caption = "Controls";
constexpr DWORD DialogStyle = 0x80C800C0;  // popup, caption, system menu, modal frame, font
constexpr const char* FontName = "Terminal";
constexpr int PointSize = 10;
constexpr short DialogWidth = 300;
constexpr short DialogHeight = 200;

// The styles of the plugin's own template for the same kinds of control.
const Control CheckControls[] = {
    {"A", RadioFirst, "Button", 0x50010009, 10, 10, 30, 10},
    {"B", RadioSecond, "Button", 0x50010009, 40, 10, 30, 10},
    {"C", RadioThird, "Button", 0x50010009, 70, 10, 30, 10},
    {"Label", GroupLabel, "Static", 0x50020002, 100, 10, 40, 10},
    {"D", RadioOther, "Button", 0x50010009, 140, 10, 30, 10},
    {"", Field, "Edit", 0x50830102, 10, 30, 60, 11},
    {"", Combo, "ComboBox", 0x50010403, 10, 50, 80, 12},
    {"", TallCombo, "ComboBox", 0x50010403, 100, 50, 80, 100},
    {"", MultiList, "ListBox", 0x50A10009, 10, 80, 120, 44},
    {"", SingleList, "ListBox", 0x50A10001, 140, 80, 120, 44},
    {"Push", Push, "Button", 0x50012000, 10, 170, 40, 15},
    {"Cancel", IDCANCEL, "Button", 0x50012000, 60, 170, 40, 15},
    {"F", Check, "Button", 0x50012003, 10, 150, 60, 10},
    {"E", RadioLast, "Button", 0x50010009, 110, 170, 30, 10},
};
constexpr size_t ControlCount = sizeof CheckControls / sizeof CheckControls[0];

// What the check dialog's procedure saw.
struct Seen {
    std::vector<UINT> messages;
    std::vector<std::pair<int, int>> commands;  // control id, notification
    std::vector<UINT_PTR> timers;               // WM_TIMER ids
    UINT checkedWhenClicked = BST_UNCHECKED;    // BM_GETCHECK of a button as it reported BN_CLICKED
};
inline Seen seen;

inline INT_PTR CALLBACK checkDialogProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        seen.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        if (HIWORD(wParam) == BN_CLICKED)
            seen.checkedWhenClicked =
                static_cast<UINT>(SendMessageA(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0));
        return FALSE;
    case WM_TIMER:
        seen.timers.push_back(wParam);
        return TRUE;
    default:
        return FALSE;
    }
}

using Commands = std::vector<std::pair<int, int>>;

// The notifications one control sent, in order, without those left out
// (its focus changes, say).
inline std::vector<int> codesOf(int id, std::initializer_list<int> leftOut = {})
{
    std::vector<int> codes;
    for (const auto& command : seen.commands) {
        if (command.first == id && std::find(leftOut.begin(), leftOut.end(), command.second) == leftOut.end())
            codes.push_back(command.second);
    }
    return codes;
}

// The notifications a mouse pick in a drop-down list sends, in order, once
// the list has the focus: the selection change comes after the list closed.
inline Commands mousePick(int id)
{
    return {{id, CBN_DROPDOWN}, {id, CBN_SELENDOK}, {id, CBN_CLOSEUP}, {id, CBN_SELCHANGE}};
}

struct NumberCase {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
};

const NumberCase NumberCases[] = {
    {"", FALSE, 0, FALSE},
    {"7", FALSE, 7, TRUE},
    {"  7", FALSE, 7, TRUE},
    {"7 ", FALSE, 7, TRUE},
    {"12abc", FALSE, 12, TRUE},
    {"abc", FALSE, 0, FALSE},
    {" ", FALSE, 0, FALSE},
    {"4294967295", FALSE, 4294967295u, TRUE},
    {"4294967296", FALSE, 0, FALSE},
    {"-5", FALSE, static_cast<UINT>(-5), TRUE},  // the unsigned form takes a sign too
    {"+5", FALSE, 5, TRUE},
    {"-5", TRUE, static_cast<UINT>(-5), TRUE},
    {"+5", TRUE, 5, TRUE},
    {"2147483648", TRUE, 0, FALSE},
    {"-2147483649", TRUE, 0, FALSE},
    {"- 5", TRUE, 0, FALSE},
    // Not here: the signed form's limits 2147483647 and -2147483648 themselves,
    // which Wine refuses once an earlier conversion has overflowed (it looks
    // at a stale errno) and Windows converts.
};

struct FormatCase {
    const char* format;
    UINT value;
    const char* text;
};

const FormatCase FormatCases[] = {
    {"0x%3X", 0x378, "0x378"}, {"0x%3X", 0x2BC, "0x2BC"}, {"0x%3X", 0x5, "0x  5"}, {"0x%3X", 0x1234, "0x1234"},
    {"%d", 10, "10"},          {"%d", static_cast<UINT>(-5), "-5"}, {"%d", 0x80000000u, "-2147483648"},
    {"%u", 0xFFFFFFFFu, "4294967295"}, {"%05d", 42, "00042"}, {"%-4d|", 7, "7   |"}, {"%x", 0xBEEF, "beef"},
    {"%lu%%", 7, "7%"},
};

inline std::string itemText(HWND dialog, int id)
{
    char text[64];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

inline LRESULT sendItem(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

inline void fill(HWND dialog, int id, UINT add, std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        sendItem(dialog, id, add, 0, reinterpret_cast<LPARAM>(text));
}

inline LONG height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace controlchecks

template <class Dialogs> class ControlsTest : public Dialogs {
protected:
    ControlsTest() { controlchecks::seen = controlchecks::Seen(); }
};

TYPED_TEST_SUITE_P(ControlsTest);

TYPED_TEST_P(ControlsTest, GetDlgItemIntConvertsAsWindowsDoes)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        for (const NumberCase& number : NumberCases) {
            SetDlgItemTextA(dialog, Field, number.text);
            BOOL translated = 2;
            EXPECT_EQ(GetDlgItemInt(dialog, Field, &translated, number.isSigned), number.value)
                << '"' << number.text << "\" signed " << number.isSigned;
            EXPECT_EQ(translated, number.translated) << '"' << number.text << "\" signed " << number.isSigned;
        }
        EXPECT_EQ(GetDlgItemInt(dialog, Field, nullptr, FALSE), 0u);
    });
}

TYPED_TEST_P(ControlsTest, SettingAnEditFieldsTextReportsAChange)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        const Commands change = {{Field, EN_UPDATE}, {Field, EN_CHANGE}};
        seen.commands.clear();
        EXPECT_TRUE(SetDlgItemInt(dialog, Field, 4294967295u, FALSE));
        EXPECT_EQ(itemText(dialog, Field), "4294967295");
        EXPECT_EQ(seen.commands, change);

        seen.commands.clear();
        EXPECT_TRUE(SetDlgItemInt(dialog, Field, static_cast<UINT>(-12), TRUE));
        EXPECT_EQ(itemText(dialog, Field), "-12");
        EXPECT_TRUE(SetDlgItemTextA(dialog, Field, "-12"));
        EXPECT_TRUE(SetWindowTextA(GetDlgItem(dialog, Field), ""));
        EXPECT_EQ(seen.commands, (Commands{change[0], change[1], change[0], change[1], change[0], change[1]}));
    });
}

TYPED_TEST_P(ControlsTest, ReplacingAnEditFieldsSelectionReportsOneChange)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, Field, "12345");
        sendItem(dialog, Field, EM_SETSEL, 1, 3);
        seen.commands.clear();
        sendItem(dialog, Field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("xy"));
        EXPECT_EQ(itemText(dialog, Field), "1xy45");
        EXPECT_EQ(sendItem(dialog, Field, EM_GETSEL), MAKELRESULT(3, 3));
        EXPECT_EQ(seen.commands, (Commands{{Field, EN_UPDATE}, {Field, EN_CHANGE}}));
    });
}

TYPED_TEST_P(ControlsTest, EditFieldSelection)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, Field, "12345");
        DWORD start = 9;
        DWORD end = 9;
        EXPECT_EQ(sendItem(dialog, Field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)),
                  MAKELRESULT(0, 0));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 0u);
        const struct {
            int start;
            int end;
            LRESULT selection;
        } cases[] = {
            {0, -1, MAKELRESULT(0, 5)}, {1, 3, MAKELRESULT(1, 3)},  {2, 99, MAKELRESULT(2, 5)},
            {-1, 0, MAKELRESULT(5, 5)}, {4, 1, MAKELRESULT(1, 4)},  {-1, 3, MAKELRESULT(1, 1)},
            {0, 0, MAKELRESULT(0, 0)},
        };
        for (const auto& select : cases) {
            sendItem(dialog, Field, EM_SETSEL, static_cast<WPARAM>(select.start), select.end);
            EXPECT_EQ(sendItem(dialog, Field, EM_GETSEL), select.selection) << select.start << ", " << select.end;
        }
    });
}

TYPED_TEST_P(ControlsTest, DropDownListEntriesAndSelection)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETCURSEL), CB_ERR);
        EXPECT_EQ(itemText(dialog, Combo), "");
        EXPECT_EQ(sendItem(dialog, Combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("0x378")), 0);
        EXPECT_EQ(sendItem(dialog, Combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("0x278")), 1);
        EXPECT_EQ(sendItem(dialog, Combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("10")), 2);
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETCOUNT), 3);
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETLBTEXTLEN, 1), 5);
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETLBTEXTLEN, 3), CB_ERR);
        char text[16] = "x";
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 2);
        EXPECT_STREQ(text, "10");
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)), CB_ERR);

        const struct {
            WPARAM index;
            LRESULT answer;
            LRESULT selection;
            const char* text;
        } cases[] = {
            {1, 1, 1, "0x278"}, {static_cast<WPARAM>(-1), CB_ERR, CB_ERR, ""}, {0, 0, 0, "0x378"},
            {3, CB_ERR, 0, "0x378"}, {2, 2, 2, "10"}, {static_cast<WPARAM>(-2), CB_ERR, 2, "10"},
        };
        seen.commands.clear();
        for (const auto& select : cases) {
            EXPECT_EQ(sendItem(dialog, Combo, CB_SETCURSEL, select.index), select.answer) << select.index;
            EXPECT_EQ(sendItem(dialog, Combo, CB_GETCURSEL), select.selection) << select.index;
            EXPECT_EQ(itemText(dialog, Combo), select.text) << select.index;
        }
        EXPECT_TRUE(seen.commands.empty()) << "a selection by the program is not reported";

        // A drop-down list shows only its entries: a text set on it changes nothing.
        EXPECT_EQ(sendItem(dialog, Combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0x278")), CB_ERR);
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETCURSEL), 2);
        EXPECT_EQ(itemText(dialog, Combo), "10");

        sendItem(dialog, Combo, CB_SETCURSEL, 1);
        EXPECT_EQ(sendItem(dialog, Combo, CB_RESETCONTENT), TRUE);
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETCOUNT), 0);
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETCURSEL), CB_ERR);
        EXPECT_EQ(itemText(dialog, Combo), "");
    });
}

TYPED_TEST_P(ControlsTest, DropDownListKeepsItsClosedHeightWhenItsListIsSized)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        RECT low{};
        RECT tall{};
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, Combo), &low));
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, TallCombo), &tall));
        EXPECT_EQ(height(low), height(tall)) << "the template's height is that of the opened list";

        const LONG width = low.right - low.left;
        ASSERT_TRUE(SetWindowPos(GetDlgItem(dialog, Combo), nullptr, 0, 0, width + 10, height(low) * 6, 0x276));
        RECT sized{};
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, Combo), &sized));
        EXPECT_EQ(sized.left, low.left);
        EXPECT_EQ(sized.top, low.top);
        EXPECT_EQ(sized.right - sized.left, width + 10);
        EXPECT_EQ(height(sized), height(low));
    });
}

TYPED_TEST_P(ControlsTest, AutomaticRadioButtonsCheckWithinTheirGroup)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        for (int id : {RadioFirst, RadioSecond, RadioThird, RadioOther, RadioLast}) {
            EXPECT_EQ(sendItem(dialog, id, BM_GETCHECK), BST_UNCHECKED) << id;
            sendItem(dialog, id, BM_SETCHECK, BST_CHECKED);
        }
        EXPECT_EQ(sendItem(dialog, RadioThird, BM_GETCHECK), BST_CHECKED) << "BM_SETCHECK leaves the others";

        seen.commands.clear();
        sendItem(dialog, RadioSecond, BM_CLICK);
        EXPECT_EQ(seen.commands, (Commands{{RadioSecond, BN_CLICKED}}));
        EXPECT_EQ(seen.checkedWhenClicked, static_cast<UINT>(BST_CHECKED)) << "checked before it reports the click";
        EXPECT_EQ(sendItem(dialog, RadioFirst, BM_GETCHECK), BST_UNCHECKED);
        EXPECT_EQ(sendItem(dialog, RadioSecond, BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(sendItem(dialog, RadioThird, BM_GETCHECK), BST_UNCHECKED);
        EXPECT_EQ(sendItem(dialog, RadioOther, BM_GETCHECK), BST_CHECKED) << "another group";
        EXPECT_EQ(sendItem(dialog, RadioLast, BM_GETCHECK), BST_UNCHECKED) << "the group wraps round";

        // A disabled radio button of the group keeps its check.
        sendItem(dialog, RadioThird, BM_SETCHECK, BST_CHECKED);
        EnableWindow(GetDlgItem(dialog, RadioThird), FALSE);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, RadioThird)));
        sendItem(dialog, RadioFirst, BM_CLICK);
        EXPECT_EQ(sendItem(dialog, RadioThird, BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(sendItem(dialog, RadioFirst, BM_GETCHECK), BST_CHECKED);

        sendItem(dialog, RadioFirst, BM_CLICK);
        EXPECT_EQ(sendItem(dialog, RadioFirst, BM_GETCHECK), BST_CHECKED) << "clicking a checked one keeps it";

        // A push button has no check.
        sendItem(dialog, Push, BM_SETCHECK, BST_CHECKED);
        EXPECT_EQ(sendItem(dialog, Push, BM_GETCHECK), BST_UNCHECKED);
    });
}

TYPED_TEST_P(ControlsTest, AutomaticCheckBoxTogglesAtEveryClick)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        EXPECT_EQ(sendItem(dialog, Check, BM_GETCHECK), BST_UNCHECKED);
        seen.commands.clear();
        sendItem(dialog, Check, BM_CLICK);
        EXPECT_EQ(seen.commands, (Commands{{Check, BN_CLICKED}}));
        EXPECT_EQ(seen.checkedWhenClicked, static_cast<UINT>(BST_CHECKED)) << "checked before it reports the click";
        EXPECT_EQ(sendItem(dialog, RadioFirst, BM_GETCHECK), BST_UNCHECKED) << "no radio button of its group";
        sendItem(dialog, Check, BM_CLICK);
        EXPECT_EQ(sendItem(dialog, Check, BM_GETCHECK), BST_UNCHECKED);
        EXPECT_EQ(seen.checkedWhenClicked, static_cast<UINT>(BST_UNCHECKED));

        seen.commands.clear();
        sendItem(dialog, Check, BM_SETCHECK, BST_CHECKED);
        EXPECT_EQ(sendItem(dialog, Check, BM_GETCHECK), BST_CHECKED);
        EXPECT_TRUE(seen.commands.empty()) << "BM_SETCHECK reports nothing";
    });
}

TYPED_TEST_P(ControlsTest, MultipleSelectionListBox)
{
    using namespace controlchecks;
    this->withDialog([](HWND dialog) {
        EXPECT_EQ(sendItem(dialog, MultiList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("X : Keyboard")), 0);
        fill(dialog, MultiList, LB_ADDSTRING, {"Y : Keyboard", "Button 1 : Pad"});
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETCOUNT), 3);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETTEXTLEN, 2), 14);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETTEXTLEN, 3), LB_ERR);
        char text[32] = "x";
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 12);
        EXPECT_STREQ(text, "Y : Keyboard");
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), LB_ERR);

        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETSEL, 0), 0);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETSEL, 3), LB_ERR);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_SETSEL, TRUE, 0), LB_OKAY);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_SETSEL, TRUE, 2), LB_OKAY);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_SETSEL, TRUE, 3), LB_ERR);
        EXPECT_GT(sendItem(dialog, MultiList, LB_GETSEL, 0), 0);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETSEL, 1), 0);
        EXPECT_GT(sendItem(dialog, MultiList, LB_GETSEL, 2), 0);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_SETSEL, FALSE, -1), LB_OKAY);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETSEL, 0), 0);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_SETSEL, TRUE, -1), LB_OKAY);
        EXPECT_GT(sendItem(dialog, MultiList, LB_GETSEL, 1), 0);

        EXPECT_EQ(sendItem(dialog, MultiList, LB_RESETCONTENT), LB_OKAY);
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETCOUNT), 0);

        // A single-selection list box takes it as a selection of that line.
        fill(dialog, SingleList, LB_ADDSTRING, {"one", "two"});
        EXPECT_EQ(sendItem(dialog, SingleList, LB_SETSEL, TRUE, 1), LB_OKAY);
        EXPECT_GT(sendItem(dialog, SingleList, LB_GETSEL, 1), 0);
    });
}

TYPED_TEST_P(ControlsTest, WindowTimersRepeatUntilKilled)
{
    using namespace controlchecks;
    this->withDialog([this](HWND dialog) {
        EXPECT_EQ(SetTimer(dialog, 0, 20, nullptr), 1u);
        EXPECT_EQ(SetTimer(dialog, 7, 30, nullptr), 7u);
        EXPECT_FALSE(KillTimer(dialog, 8));
        EXPECT_TRUE(this->idleUntil([] {
            size_t zeros = 0;
            for (UINT_PTR id : seen.timers)
                zeros += id == 0 ? 1 : 0;
            return zeros >= 2 && seen.timers.size() >= 3;
        }));
        EXPECT_TRUE(KillTimer(dialog, 0));
        EXPECT_FALSE(KillTimer(dialog, 0));
        EXPECT_TRUE(KillTimer(dialog, 7));
        EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4242)), 1, 20, nullptr), 0u);
    });
}

TYPED_TEST_P(ControlsTest, WsprintfFormatsAsWindowsDoes)
{
    using namespace controlchecks;
    char text[64];
    for (const FormatCase& format : FormatCases) {
        EXPECT_EQ(wsprintfA(text, format.format, format.value), lstrlenA(format.text)) << format.format;
        EXPECT_STREQ(text, format.text) << format.format;
    }
    EXPECT_EQ(wsprintfA(text, "%s %d.....", "Config", 10), 14);
    EXPECT_STREQ(text, "Config 10.....");
    wsprintfA(text, "%s", static_cast<const char*>(nullptr));
    EXPECT_STREQ(text, "(null)");
    EXPECT_EQ(lstrcmpA("Mouse", "Mouse"), 0);
    EXPECT_NE(lstrcmpA("Mouse", "mouse"), 0);
    EXPECT_EQ(lstrcpyA(text, "PSXLPT"), text);
    EXPECT_STREQ(text, "PSXLPT");
}

REGISTER_TYPED_TEST_SUITE_P(ControlsTest, GetDlgItemIntConvertsAsWindowsDoes, WsprintfFormatsAsWindowsDoes,
                            SettingAnEditFieldsTextReportsAChange, ReplacingAnEditFieldsSelectionReportsOneChange,
                            EditFieldSelection, DropDownListEntriesAndSelection,
                            DropDownListKeepsItsClosedHeightWhenItsListIsSized,
                            AutomaticRadioButtonsCheckWithinTheirGroup, AutomaticCheckBoxTogglesAtEveryClick,
                            MultipleSelectionListBox,
                            WindowTimersRepeatUntilKilled);
