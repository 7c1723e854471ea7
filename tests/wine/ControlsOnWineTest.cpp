// How Windows' own dialog controls answer the calls the plugin's dialog
// makes, on a dialog built in memory. The native unit tests hold the
// simulated PC to the same answers; the checks here that need a modal loop
// or the mouse pin what those tests expect of the simulated user.
//
//   ControlsOnWineTest PLUGIN.DLL [gtest options]
#include "CheckMain.h"
#include "ControlChecks.h"
#include "WineDesktop.h"

#include <string>
#include <vector>

namespace {

const char* pluginPath = nullptr;

// A dialog template in memory, as the resource compiler lays one out.
class MemoryTemplate {
public:
    // Writes the parts in the fixed order CreateDialogIndirectParam expects: header, menu, class,
    // caption, font, then one record for each control. Nothing in the data marks where a part
    // begins, so one word too many or too few would shift all that follows.
    MemoryTemplate()
    {
        using namespace controlchecks;
        DLGTEMPLATE header = {};
        header.style = DialogStyle;
        // Has to match the number of records the loop below appends, because Windows reads exactly
        // that many.
        header.cdit = static_cast<WORD>(ControlCount);
        header.cx = DialogWidth;
        header.cy = DialogHeight;
        append(&header, sizeof header);
        word(0);  // no menu
        word(0);  // the dialog class
        text(Caption);
        // The point size and font name belong in a template only if its style has DS_SETFONT, so
        // DialogStyle and these two writes have to change together.
        word(static_cast<WORD>(PointSize));
        text(FontName);
        for (const Control& control : CheckControls) {
            // Each control record must start on a four-byte boundary, while the texts before it
            // end on any even offset. An offset of 18, for example, gets two zero bytes and
            // becomes 20.
            align();
            DLGITEMTEMPLATE item = {};
            item.style = control.style;
            item.x = control.x;
            item.y = control.y;
            item.cx = control.cx;
            item.cy = control.cy;
            item.id = static_cast<WORD>(control.id);
            append(&item, sizeof item);
            text(control.className);
            text(control.text);
            word(0);  // no creation data
        }
    }

    // Points into this object's own bytes, so it is valid only as long as the template lives; the
    // fixture keeps it as a member for that reason.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes.data()); }

private:
    void append(const void* data, size_t size)
    {
        const BYTE* from = static_cast<const BYTE*>(data);
        bytes.insert(bytes.end(), from, from + size);
    }
    void word(WORD value) { append(&value, sizeof value); }
    // Templates hold UTF-16 text, so each character is widened to a word and a zero word ends the
    // string: "OK" becomes 4F 00 4B 00 00 00. This holds for ASCII only. An empty text is the zero
    // word alone.
    void text(const char* ascii)
    {
        for (const char* c = ascii; *c != '\0'; ++c)
            word(static_cast<WORD>(*c));
        word(0);
    }
    void align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    std::vector<BYTE> bytes;
};

class WineDialogs : public ::testing::Test {
protected:
    // The check dialog, shown while `body` runs.
    template <class Body> void withDialog(Body body)
    {
        ASSERT_TRUE(wine::sharedWindow().handle() != nullptr);
        // Creates a modeless dialog, so the call returns at once and the body can send messages to
        // the controls from this same thread. A modal one would not return until it was closed.
        HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate.get(),
                                                 wine::sharedWindow().handle(), controlchecks::checkDialogProcedure, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        wine::pumpMessages();
        // A fatal assertion in the body returns from the body only, so the dialog is still
        // destroyed and its last messages are handled before the next test.
        body(dialog);
        DestroyWindow(dialog);
        wine::pumpMessages();
    }

    template <class Condition> bool idleUntil(Condition done) { return wine::waitFor(done); }

    MemoryTemplate dialogTemplate;
};

// Runs the shared control checks with this fixture as their type, on Wine's real controls.
INSTANTIATE_TYPED_TEST_SUITE_P(Wine, ControlsTest, WineDialogs);

using controlchecks::codesOf;
using controlchecks::Commands;
using controlchecks::seen;

class DialogsOnWine : public WineDialogs {
protected:
    // The check dialog's procedure records into this global, so it has to be emptied before each
    // test.
    void SetUp() override { seen = controlchecks::Seen(); }

    // The check dialog in the foreground, for the mouse and the keyboard.
    template <class Body> void withForegroundDialog(Body body)
    {
        withDialog([&](HWND dialog) {
            SetForegroundWindow(dialog);
            // The change of foreground window may not be finished when the call returns, and keys
            // sent too early would go to another window.
            ASSERT_TRUE(wine::waitFor([dialog] { return GetForegroundWindow() == dialog; }));
            body(dialog);
        });
        wine::sharedWindow().takeFocus();
    }
};

// What a modal dialog's procedure saw of its activation, closing and owner.
struct ModalRecord {
    std::vector<std::pair<UINT, WPARAM>> messages;
    HWND owner = nullptr;
    BOOL ownerEnabled = TRUE;
    bool focusOnFirstTabStop = false;  // once the dialog is up
};
// The way the dialog procedure finds the test's record. It points at a local variable of the test
// and is set only while the modal dialog runs.
ModalRecord* modalRecord = nullptr;

INT_PTR CALLBACK modalProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
    case WM_CLOSE:
    case WM_COMMAND:
        modalRecord->messages.emplace_back(message, wParam);
        break;
    case WM_ACTIVATE:
        // Only the low word tells how the window was activated; the high word holds its minimised
        // state and would spoil the comparison.
        modalRecord->messages.emplace_back(message, LOWORD(wParam));
        break;
    default:
        return FALSE;
    }
    // The dialog closes itself as soon as it is activated, so the modal call returns without a
    // user. The message is posted, not sent, so that the activation is finished and the focus set
    // before WM_CLOSE looks at it.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_ACTIVE) {
        modalRecord->ownerEnabled = IsWindowEnabled(modalRecord->owner);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
    if (message == WM_CLOSE)
        modalRecord->focusOnFirstTabStop = GetFocus() == GetDlgItem(dialog, controlchecks::RadioFirst);
    // WM_CLOSE goes unhandled here, and Windows' default dialog handling answers it with a
    // WM_COMMAND for IDCANCEL. Passing that id on makes it the result of the modal call.
    if (message == WM_COMMAND)
        EndDialog(dialog, LOWORD(wParam));
    // TRUE for WM_INITDIALOG lets Windows set the focus to the first tab stop, which the test
    // checks.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DialogsOnWine, ActivatedAfterInitialisingWithItsOwnerDisabledAndTheFocusOnTheFirstTabStop)
{
    ModalRecord record;
    record.owner = wine::sharedWindow().handle();
    modalRecord = &record;
    const INT_PTR result =
        DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate.get(), record.owner, modalProcedure, 0);
    modalRecord = nullptr;
    EXPECT_EQ(result, IDCANCEL);
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_INITDIALOG, 0}, {WM_ACTIVATE, WA_ACTIVE}, {WM_CLOSE, 0}, {WM_COMMAND, IDCANCEL}, {WM_ACTIVATE, WA_INACTIVE},
    };
    ASSERT_FALSE(record.messages.empty());
    // WM_INITDIALOG carries a window handle that differs from run to run, so it is cleared to
    // match the 0 in the expected list.
    record.messages[0].second = 0;  // the control that gets the focus
    EXPECT_EQ(record.messages, expected);
    EXPECT_FALSE(record.ownerEnabled);
    EXPECT_TRUE(record.focusOnFirstTabStop);
    EXPECT_TRUE(IsWindowEnabled(record.owner));
    wine::sharedWindow().takeFocus();
}

// The centre of a rectangle of screen pixels, as xdotool arguments.
std::string pointAt(const RECT& rect)
{
    // A rectangle from 10 to 30 across and 40 to 60 down gives "20 50".
    return std::to_string((rect.left + rect.right) / 2) + " " + std::to_string((rect.top + rect.bottom) / 2);
}

// Opens a drop-down list with a click, points at an entry, which highlights
// it, and clicks it; true once the list has closed.
bool pickWithMouse(HWND dialog, int id, int index)
{
    RECT closed{};
    GetWindowRect(GetDlgItem(dialog, id), &closed);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    // The opened list is a window of its own, and hwndList is its handle. The steps run from left
    // to right and stop at the first that fails, so nothing is clicked unless the list has opened.
    if (!GetComboBoxInfo(GetDlgItem(dialog, id), &info) ||
        !wine::xdotool("mousemove " + pointAt(closed) + " click 1") ||
        !wine::waitFor([&] { return IsWindowVisible(info.hwndList) != FALSE; }))
        return false;
    RECT entry{};
    if (SendMessageA(info.hwndList, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&entry)) == LB_ERR)
        return false;
    // The entry's rectangle is relative to the list, but xdotool needs screen pixels. A RECT is
    // converted as its two corner points.
    MapWindowPoints(info.hwndList, nullptr, reinterpret_cast<POINT*>(&entry), 2);
    // Waits for the first click's button to be up before moving, so the move is not taken as a
    // drag, and clicks only once the entry is highlighted.
    return wine::waitFor([] { return !wine::isKeyDown(VK_LBUTTON); }) &&
           wine::xdotool("mousemove " + pointAt(entry)) &&
           wine::waitFor([&] { return SendMessageA(info.hwndList, LB_GETCURSEL, 0, 0) == index; }) &&
           wine::xdotool("click 1") &&
           wine::waitFor([&] { return IsWindowVisible(info.hwndList) == FALSE && !wine::isKeyDown(VK_LBUTTON); });
}

TEST_F(DialogsOnWine, MousePickInADropDownList)
{
    using namespace controlchecks;
    withForegroundDialog([](HWND dialog) {
        // The tall one, whose opened list shows every entry.
        fill(dialog, TallCombo, CB_ADDSTRING, {"DigitalPad", "Mouse", "AnalogPad"});
        sendItem(dialog, TallCombo, CB_SETCURSEL, 0);
        seen.commands.clear();
        ASSERT_TRUE(pickWithMouse(dialog, TallCombo, 1));
        // The first pick also gives the combo box the focus, so CBN_SETFOCUS comes before the
        // codes of a plain mouse pick.
        std::vector<int> expected = {CBN_SETFOCUS};
        for (const auto& command : mousePick(TallCombo))
            expected.push_back(command.second);
        EXPECT_TRUE(wine::waitFor([&] { return codesOf(TallCombo).size() >= expected.size(); }));
        EXPECT_EQ(sendItem(dialog, TallCombo, CB_GETCURSEL), 1);
        EXPECT_EQ(codesOf(TallCombo), expected);

        // Picking the selected entry again reports a change all the same.
        seen.commands.clear();
        ASSERT_TRUE(pickWithMouse(dialog, TallCombo, 1));
        // The box still has the focus from the first pick, so the second one reports no
        // CBN_SETFOCUS.
        expected.erase(expected.begin());
        EXPECT_TRUE(wine::waitFor([&] { return codesOf(TallCombo).size() >= expected.size(); }));
        EXPECT_EQ(codesOf(TallCombo), expected);
    });
}

TEST_F(DialogsOnWine, ClickingLinesOfAMultipleSelectionListBox)
{
    using namespace controlchecks;
    withForegroundDialog([](HWND dialog) {
        fill(dialog, MultiList, LB_ADDSTRING, {"X : Keyboard", "Y : Keyboard", "Button 1 : Pad"});
        HWND list = GetDlgItem(dialog, MultiList);
        const auto clickLine = [list](int index) {
            RECT line{};
            SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&line));
            MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&line), 2);
            // Cleared before every click, so the codes compared afterwards belong to that click
            // alone.
            seen.commands.clear();
            return wine::waitFor([] { return !wine::isKeyDown(VK_LBUTTON); }) &&
                   wine::xdotool("mousemove " + pointAt(line) + " click 1") &&
                   wine::waitFor([] { return !codesOf(MultiList).empty() && !wine::isKeyDown(VK_LBUTTON); });
        };
        // Each click toggles its line; lines a pointer's width apart make no double click.
        ASSERT_TRUE(clickLine(1));
        EXPECT_EQ(codesOf(MultiList), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
        ASSERT_TRUE(clickLine(0));
        EXPECT_EQ(codesOf(MultiList), (std::vector<int>{LBN_SELCHANGE}));
        EXPECT_GT(SendMessageA(list, LB_GETSEL, 0, 0), 0);
        EXPECT_GT(SendMessageA(list, LB_GETSEL, 1, 0), 0);
        ASSERT_TRUE(clickLine(1));
        EXPECT_EQ(codesOf(MultiList), (std::vector<int>{LBN_SELCHANGE}));
        EXPECT_EQ(SendMessageA(list, LB_GETSEL, 1, 0), 0);
    });
}

TEST_F(DialogsOnWine, TypingIntoAnEditField)
{
    using namespace controlchecks;
    withForegroundDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, Field, "25");
        RECT field{};
        GetWindowRect(GetDlgItem(dialog, Field), &field);
        seen.commands.clear();
        ASSERT_TRUE(wine::xdotool("mousemove " + pointAt(field) + " click 1"));
        ASSERT_TRUE(wine::waitFor([dialog] { return GetFocus() == GetDlgItem(dialog, Field); }));
        // The click puts the caret wherever the pointer was. Position 2 is behind "25", so that
        // typing 0 gives "250" and not "025" or "205".
        sendItem(dialog, Field, EM_SETSEL, 2, 2);  // the caret at the end
        ASSERT_TRUE(wine::xdotool("type 0"));
        ASSERT_TRUE(wine::waitFor([dialog] { return itemText(dialog, Field) == "250"; }));
        ASSERT_TRUE(wine::xdotool("key BackSpace BackSpace"));
        ASSERT_TRUE(wine::waitFor([dialog] { return itemText(dialog, Field) == "2"; }));
        // The focus, then an update and a change for each of the three keystrokes, the 0 and two
        // BackSpaces: 1 + 3 * 2 = 7 codes. Setting "25" is not among them, as the commands were
        // cleared after it.
        const std::vector<int> expected = {EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE,
                                           EN_CHANGE,   EN_UPDATE, EN_CHANGE};
        EXPECT_EQ(codesOf(Field), expected);
    });
}

}  // namespace

int main(int argc, char** argv) { return wine::runChecks(argc, argv, {&pluginPath}, "PLUGIN.DLL"); }
