// The simulated dialog manager: modal dialogs from a module's templates,
// their controls and messages, and the scripted user.
#include "CheckTemplate.h"
#include "SimTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int TestDialog = 7;
constexpr int IdOK = IDOK;
constexpr int IdCancel = IDCANCEL;
constexpr int IdLabel = 100;
constexpr int IdDisabled = 101;

constexpr int IdGroup = 102;

// Each row gives text, id, class, style, then left, top, width and height. The class is spelled in
// two ways on purpose, since a later test expects the template's own spelling back. The Return
// test relies on OK being the default push button.
const model::ControlTemplate Controls[] = {
    {"OK", IdOK, "Button", 0x50010001, 10, 80, 40, 14},
    {"Cancel", IdCancel, "BUTTON", 0x50010000, 60, 80, 40, 14},
    {"Label", IdLabel, "Static", 0x50000000, 10, 10, 100, 10},
    {"Off", IdDisabled, "Button", 0x50010000 | WS_DISABLED, 10, 30, 40, 14},
    {"Group", IdGroup, "Button", 0x50000007, 5, 5, 110, 40},
};
// The 5 is the number of rows in Controls and must be changed along with them.
const model::DialogTemplate Dialogs[] = {
    {TestDialog, "Test", 0x80C800C0, "Terminal", 10, 0, 0, 120, 100, Controls, 5},
};
const model::ResourceTable Resources = {Dialogs, 1};

// What the dialog procedure saw, and how it answers.
struct Script {
    // Messages are kept in order of arrival, including those the procedure does not handle.
    std::vector<UINT> messages;
    std::vector<std::pair<int, int>> commands;  // control id, notification
    LPARAM initParameter = 0;
    HWND commandControl = nullptr;
    // When false, a command is only recorded and the dialog stays open, so a test can send
    // several.
    bool endOnCommand = true;
    // When true, the procedure claims WM_CLOSE for itself and the usual cancel command does not
    // follow.
    bool handleClose = false;
};
// Points to the running test's record, since the dialog procedure is a plain function. The fixture
// sets it and clears it again; the procedure uses it without a check, so it must run only while a
// fixture exists.
Script* script = nullptr;

INT_PTR CALLBACK testProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    script->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
        // The last argument of DialogBoxParamA arrives here, which lets a test see that it was
        // passed through.
        script->initParameter = lParam;
        SetDlgItemTextA(dialog, IdLabel, "Set at start");
        return TRUE;
    case WM_COMMAND:
        script->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        script->commandControl = reinterpret_cast<HWND>(lParam);
        if (!script->endOnCommand)
            return FALSE;
        // The id of the control becomes the dialog's result, so run() returns the id of the button
        // that ended it.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        // FALSE leaves WM_CLOSE to the dialog manager, which then sends the command of the Cancel
        // button.
        return script->handleClose ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

class SimDialogTest : public SimTest {
protected:
    SimDialogTest()
    {
        // The module carries the templates, so it has to be loaded before run() can find the
        // dialog.
        module = machine().kernel.loadModule("test", Resources);
        script = &seen;
    }
    ~SimDialogTest() override
    {
        script = nullptr;
        machine().kernel.unloadModule(module);
    }

    // Blocks until the dialog has ended. The scripted user set by user() acts inside this call, so
    // the user must be set first.
    INT_PTR run(HWND owner = nullptr, LPARAM parameter = 0)
    {
        return DialogBoxParamA(module, MAKEINTRESOURCEA(TestDialog), owner, testProcedure, parameter);
    }
    // The callback plays the person in front of the dialog. Once it returns, a dialog that is
    // still open is closed.
    void user(model::Desktop::DialogUser act) { machine().desktop.setDialogUser(std::move(act)); }

    HINSTANCE module;
    Script seen;
};

// Five ways to fail: a module without templates, an unknown id, a name instead of a number, no
// dialog procedure, and an owner that is no window. The failure must come before anything is
// created, so no message reaches the procedure and no dialog is recorded as shown.
TEST_F(SimDialogTest, DialogThatCannotBeCreatedReturnsMinusOne)
{
    HINSTANCE bare = machine().kernel.loadModule("bare");
    EXPECT_EQ(DialogBoxParamA(bare, MAKEINTRESOURCEA(TestDialog), nullptr, testProcedure, 0), -1);
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(8), nullptr, testProcedure, 0), -1);
    EXPECT_EQ(DialogBoxParamA(module, "Test", nullptr, testProcedure, 0), -1);
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(TestDialog), nullptr, nullptr, 0), -1);
    EXPECT_EQ(run(reinterpret_cast<HWND>(0x4242)), -1);
    machine().kernel.unloadModule(bare);
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_TRUE(machine().desktop.dialogsShown().empty());
}

TEST_F(SimDialogTest, UserPressesAButton)
{
    HWND owner = machine().desktop.createWindow("host");
    HWND pressed = nullptr;
    user([&](model::ModalDialog& dialog) {
        EXPECT_EQ(dialog.templateId(), TestDialog);
        EXPECT_EQ(dialog.owner(), owner);
        // The handle is kept for after the run: the command must have carried it in lParam, and by
        // then it must no longer be a window.
        pressed = dialog.control(IdOK) != nullptr ? GetDlgItem(dialog.window(), IdOK) : nullptr;
        dialog.click(IdOK);
    });
    EXPECT_EQ(run(owner, 0x55), IDOK);
    EXPECT_EQ(seen.initParameter, 0x55);
    EXPECT_EQ(seen.commands, (std::vector<std::pair<int, int>>{{IdOK, BN_CLICKED}}));
    EXPECT_EQ(seen.commandControl, pressed);
    ASSERT_EQ(machine().desktop.dialogsShown().size(), 1u);
    EXPECT_EQ(machine().desktop.dialogsShown()[0].result, IDOK);
    EXPECT_EQ(machine().desktop.dialogsShown()[0].owner, owner);
    EXPECT_FALSE(machine().desktop.isWindow(pressed));
}

TEST_F(SimDialogTest, CloseBoxActsAsCancelUnlessTheDialogHandlesIt)
{
    // The procedure declines WM_CLOSE, so the manager turns it into a click on Cancel, and that
    // command ends the dialog with IDCANCEL.
    user([](model::ModalDialog& dialog) { dialog.close(); });
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(seen.commands, (std::vector<std::pair<int, int>>{{IdCancel, BN_CLICKED}}));
}

TEST_F(SimDialogTest, WithoutAUserTheDialogIsClosedAtOnce)
{
    EXPECT_EQ(run(), IDCANCEL);
    // The full order of a run without a user: the dialog is set up and activated, the close
    // request becomes a command, and ending the dialog deactivates it.
    EXPECT_EQ(seen.messages, (std::vector<UINT>{WM_INITDIALOG, WM_ACTIVATE, WM_CLOSE, WM_COMMAND, WM_ACTIVATE}));
}

// The procedure swallows both the click and the close, so nothing would ever end this dialog. Once
// the user is done the call gives up with -1 instead of waiting forever.
TEST_F(SimDialogTest, DialogThatWillNotCloseEndsWithMinusOne)
{
    seen.handleClose = true;
    seen.endOnCommand = false;
    user([](model::ModalDialog& dialog) {
        dialog.click(IdOK);
        dialog.close();
        EXPECT_FALSE(dialog.ended());
    });
    EXPECT_EQ(run(), -1);
}

TEST_F(SimDialogTest, DisabledButtonsAndEndedDialogsIgnoreTheUser)
{
    // A disabled button, a label, a group box and an id that does not exist all leave the dialog
    // open. Once enabled, the same button ends it, and the two actions after that are dropped,
    // which is why exactly one command is expected.
    user([](model::ModalDialog& dialog) {
        dialog.click(IdDisabled);
        dialog.click(IdLabel);
        dialog.click(IdGroup);
        dialog.click(999);
        EXPECT_FALSE(dialog.ended());
        EnableWindow(GetDlgItem(dialog.window(), IdDisabled), TRUE);
        dialog.click(IdDisabled);
        EXPECT_TRUE(dialog.ended());
        dialog.click(IdOK);
        dialog.close();
    });
    EXPECT_EQ(run(), IdDisabled);
    EXPECT_EQ(seen.commands, (std::vector<std::pair<int, int>>{{IdDisabled, BN_CLICKED}}));
}

TEST_F(SimDialogTest, TextsOfControlsAndCaption)
{
    user([](model::ModalDialog& dialog) {
        HWND window = dialog.window();
        EXPECT_EQ(dialog.text(IdLabel), "Set at start");
        EXPECT_EQ(dialog.text(IdCancel), "Cancel");
        EXPECT_EQ(dialog.caption(), "Test");

        // Room for seven characters and the terminator, so "Set at start" is cut to "Set at " and
        // the returned length is that of the copied part.
        char text[8];
        EXPECT_EQ(GetDlgItemTextA(window, IdLabel, text, sizeof text), 7u);
        EXPECT_STREQ(text, "Set at ");
        // A control that does not exist gives length 0 and also empties the buffer, so the earlier
        // text is not left behind.
        EXPECT_EQ(GetDlgItemTextA(window, 999, text, sizeof text), 0u);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(SendDlgItemMessageA(window, IdOK, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 2);
        EXPECT_STREQ(text, "OK");
        EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 4);
        EXPECT_STREQ(text, "Test");

        EXPECT_TRUE(SetWindowTextA(window, "Renamed"));
        EXPECT_EQ(dialog.caption(), "Renamed");
        EXPECT_FALSE(SetDlgItemTextA(window, 999, "none"));
        dialog.setText(IdLabel, "typed");
        EXPECT_EQ(dialog.text(IdLabel), "typed");
        // WM_SETTEXT sent straight to the control must change the same text that SetDlgItemTextA
        // and the user's setText change.
        SendMessageA(GetDlgItem(window, IdLabel), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sent"));
        EXPECT_EQ(dialog.text(IdLabel), "sent");
        dialog.click(IdOK);
    });
    EXPECT_EQ(run(), IDOK);
}

TEST_F(SimDialogTest, ControlsCarryTheirTemplate)
{
    user([](model::ModalDialog& dialog) {
        const model::Window* cancel = dialog.control(IdCancel);
        // ASSERT leaves only this lambda, not the test. That is enough to keep the lines below
        // from using a null pointer.
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->className, "BUTTON");
        EXPECT_EQ(cancel->style, 0x50010000u);
        EXPECT_EQ(cancel->rect.left, 60);
        // Top 80 plus height 14: the rectangle holds edges, while the template holds sizes.
        EXPECT_EQ(cancel->rect.bottom, 94);
        EXPECT_EQ(cancel->parent, dialog.window());
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.window(), IdDisabled)));
        EXPECT_EQ(dialog.control(999), nullptr);
    });
    run();
}

TEST_F(SimDialogTest, DialogHasTheFocusWhileItRuns)
{
    HWND host = machine().desktop.createWindow("host");
    machine().desktop.setForeground(host);
    // The user does nothing but look, so the dialog is closed right after. The active window must
    // then be the host again.
    user([&](model::ModalDialog& dialog) {
        EXPECT_EQ(GetActiveWindow(), dialog.window());
        EXPECT_EQ(GetForegroundWindow(), dialog.window());
    });
    run(host);
    EXPECT_EQ(GetActiveWindow(), host);
}

TEST_F(SimDialogTest, EndDialogOutsideAModalDialogFails)
{
    // An ordinary window has no modal loop to end, so EndDialog refuses it just as it refuses a
    // null handle.
    HWND host = machine().desktop.createWindow("host");
    EXPECT_FALSE(EndDialog(host, 1));
    EXPECT_FALSE(EndDialog(nullptr, 1));
    EXPECT_EQ(GetDlgItem(nullptr, 0), nullptr);
}

// --- the controls, held to the answers Windows gives (ControlsOnWineTest) ---

using controlchecks::ChecksDialog;
using controlchecks::ChecksResources;

// The check dialog as a modal dialog of the simulated PC, with the user
// running each check inside it.
class SimulatedDialogs : public SimTest {
protected:
    SimulatedDialogs() { module = machine().kernel.loadModule("checks", ChecksResources); }
    ~SimulatedDialogs() override { machine().kernel.unloadModule(module); }

    // Runs body inside the dialog's modal loop, as its user. The call returns only after the
    // dialog has ended, so the lambda may hold body by reference.
    template <class Body> void withDialog(Body body)
    {
        machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
            // Valid only while body runs; idleUntil() needs it and so can be called only from
            // inside body.
            running = &dialog;
            body(dialog.window());
            running = nullptr;
        });
        DialogBoxParamA(module, MAKEINTRESOURCEA(ChecksDialog), nullptr, controlchecks::checkDialogProcedure, 0);
    }

    template <class Condition> bool idleUntil(Condition done)
    {
        // Lets simulated time pass in steps of 10 ms, during which timers are delivered. The
        // condition is checked before each wait and once more at 5000 ms, so one that comes true
        // in the last step still counts.
        for (DWORD waited = 0; !done(); waited += 10) {
            if (waited >= 5000)
                return false;
            running->wait(10);
        }
        return true;
    }

    HINSTANCE module = nullptr;
    model::ModalDialog* running = nullptr;
};

// Runs the shared control checks with this fixture as their type, so what they demand of Windows'
// controls is demanded of the simulated ones too.
INSTANTIATE_TYPED_TEST_SUITE_P(SimulatedPC, ControlsTest, SimulatedDialogs);

// --- the scripted user on the check dialog ---

using controlchecks::codesOf;
using controlchecks::Commands;
using controlchecks::seen;
namespace ids = controlchecks;

class SimUserTest : public SimulatedDialogs {
protected:
    // The record is shared by the tests that use the check dialog, so each test starts with a
    // fresh one.
    SimUserTest() { seen = controlchecks::Seen(); }

    // Runs `act` as the user of the check dialog, after `prepare` has filled
    // it, with what the dialog saw so far forgotten.
    template <class Prepare, class Act> void play(Prepare prepare, Act act)
    {
        // The order matters: filling the controls sends messages of its own, and so does opening
        // the dialog. Forgetting them just before act leaves only what the user caused.
        machine().desktop.setDialogUser([&](model::ModalDialog& dialog) {
            prepare(dialog.window());
            seen = controlchecks::Seen();
            act(dialog);
        });
        DialogBoxParamA(module, MAKEINTRESOURCEA(ChecksDialog), nullptr, controlchecks::checkDialogProcedure, 0);
    }
    template <class Act> void play(Act act)
    {
        // For tests that need no filling; the record is still cleared before act.
        play([](HWND) {}, act);
    }

    static void fillCombo(HWND dialog)
    {
        // The entries keep this order, and the tests count on it: index 0 is "DigitalPad", 1
        // "Mouse" and 2 "AnalogPad".
        ids::fill(dialog, ids::Combo, CB_ADDSTRING, {"DigitalPad", "Mouse", "AnalogPad"});
    }
    static void fillList(HWND dialog)
    {
        // Three lines, so 2 is the last valid index.
        ids::fill(dialog, ids::MultiList, LB_ADDSTRING, {"X : Keyboard", "Y : Keyboard", "Button 1 : Pad"});
    }
};

TEST_F(SimUserTest, ChoosingAnEntrySendsWhatAMousePickSends)
{
    play(fillCombo, [](model::ModalDialog& dialog) {
        dialog.choose(ids::Combo, 1);
        EXPECT_EQ(dialog.selection(ids::Combo), 1);
        EXPECT_EQ(dialog.text(ids::Combo), "Mouse");
        // The first pick also moves the focus to the list, which is notified ahead of the pick
        // itself. Later picks find the focus there and send the pick alone.
        Commands expected = {{ids::Combo, CBN_SETFOCUS}};
        for (const auto& command : ids::mousePick(ids::Combo))
            expected.push_back(command);
        EXPECT_EQ(seen.commands, expected);

        seen.commands.clear();
        EXPECT_TRUE(dialog.choose(ids::Combo, std::string("AnalogPad")));
        EXPECT_EQ(dialog.selection(ids::Combo), 2);
        EXPECT_EQ(seen.commands, ids::mousePick(ids::Combo)) << "the list has the focus already";
        seen.commands.clear();
        // Picking the entry that is already selected still sends the whole sequence, so a program
        // cannot take the notification as proof of a change.
        dialog.choose(ids::Combo, 2);
        EXPECT_EQ(seen.commands, ids::mousePick(ids::Combo)) << "the same entry again";
        EXPECT_EQ(dialog.entries(ids::Combo), (std::vector<std::string>{"DigitalPad", "Mouse", "AnalogPad"}));
    });
}

TEST_F(SimUserTest, ChoosingWhatIsNotThereOrOnADisabledListDoesNothing)
{
    play(fillCombo, [](model::ModalDialog& dialog) {
        // A valid pick first, so the list has both the focus and a selection. Any command or
        // changed selection after this would come from the picks that must do nothing.
        dialog.choose(ids::Combo, 0);
        seen.commands.clear();
        EXPECT_FALSE(dialog.choose(ids::Combo, std::string("Dualshock")));
        // One past the last entry, then one before the first. The tall combo box was never filled,
        // so even index 0 is missing there.
        dialog.choose(ids::Combo, 3);
        dialog.choose(ids::Combo, -1);
        dialog.choose(ids::TallCombo, 0);
        EnableWindow(GetDlgItem(dialog.window(), ids::Combo), FALSE);
        EXPECT_FALSE(dialog.enabled(ids::Combo));
        // The answer tells whether the entry exists, not whether it was picked: the list is
        // disabled, so this is true while the selection stays at 0.
        EXPECT_TRUE(dialog.choose(ids::Combo, std::string("Mouse")));
        EXPECT_TRUE(seen.commands.empty());
        EXPECT_EQ(dialog.selection(ids::Combo), 0);
        EXPECT_EQ(dialog.selection(ids::TallCombo), -1);
    });
}

TEST_F(SimUserTest, TypingChangesTheFieldOneCharacterAtATime)
{
    play([](HWND dialog) { SetDlgItemTextA(dialog, ids::Field, "25"); },
         [](model::ModalDialog& dialog) {
             // The field goes from "25" through "250", "25", "2" and "21" to "21x". Each of the
             // five keys, backspaces included, sends its own EN_UPDATE and EN_CHANGE.
             dialog.type(ids::Field, "0\b\b1x");
             EXPECT_EQ(dialog.text(ids::Field), "21x");
             EXPECT_EQ(codesOf(ids::Field, {EN_SETFOCUS}),
                       (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                         EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
             // Start and end are equal, so nothing is selected and the caret stands after the
             // third character.
             EXPECT_EQ(ids::sendItem(dialog.window(), ids::Field, EM_GETSEL), MAKELRESULT(3, 3));

             seen.commands.clear();
             // Emptying the field is one change however long the text was, unlike erasing it with
             // backspaces.
             dialog.clear(ids::Field);
             EXPECT_EQ(dialog.text(ids::Field), "");
             EXPECT_EQ(seen.commands, (Commands{{ids::Field, EN_UPDATE}, {ids::Field, EN_CHANGE}}));

             seen.commands.clear();
             dialog.clear(ids::Field);
             dialog.type(ids::Field, "\b");
             EXPECT_TRUE(seen.commands.empty()) << "nothing to erase";
         });
}

// What a real user's edit leaves in a field arrives as one change that
// replaces only the part that differs.
TEST_F(SimUserTest, AnEditReplacesThePartThatDiffersInOneChange)
{
    play([](HWND dialog) { SetDlgItemTextA(dialog, ids::Field, "2500"); },
         [](model::ModalDialog& dialog) {
             const struct {
                 const char* text;
                 LRESULT caret;
             } edits[] = {{"25100", 3}, {"2100", 1}, {"9", 1}, {"", 0}, {"77", 2}};
             for (const auto& edit : edits) {
                 seen.commands.clear();
                 dialog.edit(ids::Field, edit.text);
                 EXPECT_EQ(dialog.text(ids::Field), edit.text);
                 EXPECT_EQ(codesOf(ids::Field, {EN_SETFOCUS}), (std::vector<int>{EN_UPDATE, EN_CHANGE})) << edit.text;
                 EXPECT_EQ(ids::sendItem(dialog.window(), ids::Field, EM_GETSEL), MAKELRESULT(edit.caret, edit.caret))
                     << edit.text;
             }
             seen.commands.clear();
             dialog.edit(ids::Field, "77");
             EXPECT_TRUE(seen.commands.empty()) << "the same text is no change";
         });
}

// Return presses the default push button, Escape "Cancel", as clicks.
TEST_F(SimUserTest, ReturnAndEscapePressTheDefaultButtonAndCancel)
{
    // The dialog stays open after Return, so Escape still reaches it. A letter key presses no
    // button and sends no command.
    play([](model::ModalDialog& dialog) {
        dialog.press(VK_RETURN);
        dialog.press(VK_ESCAPE);
        dialog.press('A');
        EXPECT_EQ(seen.commands, (Commands{{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}))
            << "the check dialog has no default push button: Return is IDOK";
    });
}

TEST_F(SimDialogTest, ReturnPressesTheDefaultPushButtonUnlessItIsDisabled)
{
    // The dialog has to stay open after the first Return, so that the second one can meet the
    // disabled button.
    seen.endOnCommand = false;
    user([](model::ModalDialog& dialog) {
        dialog.press(VK_RETURN);
        EnableWindow(GetDlgItem(dialog.window(), IdOK), FALSE);
        dialog.press(VK_RETURN);
    });
    run();
    ASSERT_FALSE(seen.commands.empty());
    // Closing the dialog at the end adds a cancel command, so the list is not compared as a whole:
    // OK must come first and appear only once.
    EXPECT_EQ(seen.commands.front(), std::make_pair(IdOK, 0));
    EXPECT_EQ(std::count(seen.commands.begin(), seen.commands.end(), std::make_pair(IdOK, 0)), 1);
}

TEST_F(SimUserTest, TheControlActedOnTakesTheFocus)
{
    play([](model::ModalDialog& dialog) {
        EXPECT_EQ(sim::machine().desktop.keyboardFocus(), GetDlgItem(dialog.window(), ids::RadioFirst))
            << "the first tab stop, as WM_INITDIALOG answered TRUE";
        dialog.type(ids::Field, "1");
        dialog.click(ids::Push);
        EXPECT_EQ(sim::machine().desktop.keyboardFocus(), GetDlgItem(dialog.window(), ids::Push));
        // No line changes, yet the list box still takes the focus and says so. The empty combo box
        // after it has nothing to choose, so the focus does not move on and no LBN_KILLFOCUS
        // follows.
        dialog.selectLines(ids::MultiList, {});
        dialog.choose(ids::Combo, 0);
        EXPECT_EQ(seen.commands, (Commands{{ids::Field, EN_SETFOCUS},
                                           {ids::Field, EN_UPDATE},
                                           {ids::Field, EN_CHANGE},
                                           {ids::Field, EN_KILLFOCUS},
                                           {ids::Push, BN_CLICKED},
                                           {ids::MultiList, LBN_SETFOCUS}}))
            << "the list box notifies, the push button does not; the empty combo box is not reached";
    });
}

TEST_F(SimUserTest, SelectingLinesClicksOnlyThoseThatChange)
{
    play(fillList, [](model::ModalDialog& dialog) {
        dialog.selectLines(ids::MultiList, {0, 2, 7});
        EXPECT_EQ(dialog.selectedLines(ids::MultiList), (std::vector<int>{0, 2}));
        EXPECT_EQ(codesOf(ids::MultiList), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE}));

        seen.commands.clear();
        dialog.selectLines(ids::MultiList, {1, 2});
        EXPECT_EQ(dialog.selectedLines(ids::MultiList), (std::vector<int>{1, 2}));
        EXPECT_EQ(codesOf(ids::MultiList), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE}));
        EXPECT_EQ(dialog.entries(ids::MultiList).size(), 3u);
    });
}

TEST_F(SimUserTest, ClickingARadioButtonChecksItsGroup)
{
    play([](model::ModalDialog& dialog) {
        // The last and second buttons share a group, so checking the second clears the last. The
        // other button belongs to a different group and stays checked.
        dialog.click(ids::RadioLast);
        dialog.click(ids::RadioOther);
        dialog.click(ids::RadioSecond);
        EXPECT_TRUE(dialog.checked(ids::RadioSecond));
        EXPECT_FALSE(dialog.checked(ids::RadioLast));
        EXPECT_TRUE(dialog.checked(ids::RadioOther));
        // A push button and an id that does not exist both count as unchecked.
        EXPECT_FALSE(dialog.checked(ids::Push));
        EXPECT_FALSE(dialog.checked(999));
    });
}

TEST_F(SimUserTest, WindowTimersArriveOnlyWhileTheModalLoopRuns)
{
    play([](model::ModalDialog& dialog) {
        SetTimer(dialog.window(), 1, 1000, nullptr);
        // Sleep moves the clock past five periods, but no message is taken meanwhile. The timer
        // stays overdue and does not pile up.
        Sleep(5000);
        EXPECT_TRUE(seen.timers.empty()) << "a program that sleeps takes no messages";
        EXPECT_TRUE(dialog.timerRunning(1));

        // The overdue tick is delivered as the wait begins, and the next period counts from there:
        // 1 + 998 + 1 ms is exactly the 1000 ms to the second tick.
        dialog.wait(1);
        EXPECT_EQ(seen.timers, (std::vector<UINT_PTR>{1})) << "an overdue timer arrives once";
        dialog.wait(998);
        EXPECT_EQ(seen.timers.size(), 1u);
        dialog.wait(1);
        EXPECT_EQ(seen.timers.size(), 2u);

        SetTimer(dialog.window(), 0, 500, nullptr);
        SetTimer(dialog.window(), 1, 500, nullptr);  // restarts it
        dialog.wait(2000);
        // The first two entries are the ticks from before. Both timers now fall due together every
        // 500 ms, four times in 2000 ms, and each time 0 arrives ahead of 1.
        EXPECT_EQ(seen.timers, (std::vector<UINT_PTR>{1, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
        KillTimer(dialog.window(), 1);
        EXPECT_FALSE(dialog.timerRunning(1));
        EXPECT_TRUE(dialog.timerRunning(0));
        seen.timers.clear();
        dialog.wait(500);
        EXPECT_EQ(seen.timers, (std::vector<UINT_PTR>{0}));
    });
}

// A dialog whose procedure ends it from a timer: the loop stops there.
INT_PTR CALLBACK endOnTimer(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // The timer is started with the dialog, so the end comes after 100 ms of the user's waiting
    // and not from a command.
    if (message == WM_INITDIALOG)
        SetTimer(dialog, 3, 100, nullptr);
    if (message == WM_TIMER)
        EndDialog(dialog, 77);
    // TRUE only for the two messages dealt with here; the rest is left to the dialog manager.
    return message == WM_INITDIALOG || message == WM_TIMER;
}

TEST_F(SimUserTest, TimersOfAnEndedDialogStopWithIt)
{
    const DWORD start = GetTickCount();
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        // The dialog ends after 100 ms, but the wait still runs its full 1000 ms. Opening and
        // closing take no simulated time, so the tick count differs by exactly that.
        dialog.wait(1000);
        EXPECT_TRUE(dialog.ended());
    });
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(ChecksDialog), nullptr, endOnTimer, 0), 77);
    EXPECT_EQ(GetTickCount() - start, 1000u) << "the user's time passes all the same";
    // Without a window the requested id 5 is ignored and the system chooses one, here 1.
    EXPECT_EQ(SetTimer(nullptr, 5, 100, nullptr), 1u) << "a thread timer gets an id of its own";
}

TEST_F(SimUserTest, RedrawFlagsAndInvalidations)
{
    play([](model::ModalDialog& dialog) {
        HWND window = dialog.window();
        SendMessageA(window, WM_SETREDRAW, FALSE, 0);
        SendDlgItemMessageA(window, ids::Combo, WM_SETREDRAW, FALSE, 0);
        // The flag belongs to one window: clearing it on the dialog and on one control leaves the
        // list box drawing.
        EXPECT_FALSE(sim::machine().desktop.window(window)->redraw);
        EXPECT_FALSE(dialog.control(ids::Combo)->redraw);
        EXPECT_TRUE(dialog.control(ids::MultiList)->redraw);
        SendMessageA(window, WM_SETREDRAW, TRUE, 0);
        EXPECT_TRUE(sim::machine().desktop.window(window)->redraw);

        EXPECT_TRUE(InvalidateRect(window, nullptr, FALSE));
        EXPECT_TRUE(InvalidateRect(window, nullptr, TRUE));
        EXPECT_TRUE(InvalidateRect(GetDlgItem(window, ids::Combo), nullptr, FALSE));
        // Both calls for the dialog count, whatever their erase flag. The one for the combo box
        // counts on the combo box only and not on its parent.
        EXPECT_EQ(sim::machine().desktop.window(window)->invalidations, 2u);
        EXPECT_EQ(dialog.control(ids::Combo)->invalidations, 1u);
        EXPECT_FALSE(InvalidateRect(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4242)), nullptr, FALSE));
    });
}

TEST_F(SimUserTest, SizingADropDownListSetsTheHeightOfItsOpenedList)
{
    play([](model::ModalDialog& dialog) {
        HWND combo = GetDlgItem(dialog.window(), ids::Combo);
        EXPECT_EQ(dialog.control(ids::Combo)->droppedHeight, 12 * sim::Machine::PixelsPerUnitY) << "from the template";
        RECT closed{};
        GetWindowRect(combo, &closed);
        // The template's height is that of the opened list; the window itself is only as tall as
        // the closed box.
        EXPECT_EQ(closed.bottom - closed.top, sim::Machine::ClosedComboHeight);
        // The same rule holds for later sizing: the height of 100 by four closed boxes goes to the
        // opened list.
        SetWindowPos(combo, nullptr, 0, 0, 100, 4 * sim::Machine::ClosedComboHeight, 0x276);
        EXPECT_EQ(dialog.control(ids::Combo)->droppedHeight, 4 * sim::Machine::ClosedComboHeight);

        HWND field = GetDlgItem(dialog.window(), ids::Field);
        SetWindowPos(field, nullptr, 5, 6, 70, 30, SWP_NOZORDER);
        RECT moved{};
        RECT client{};
        GetWindowRect(field, &moved);
        GetWindowRect(dialog.window(), &client);
        // GetWindowRect answers in screen coordinates, so the dialog's own corner is taken off to
        // get back the position that was set.
        EXPECT_EQ(moved.left - client.left, 5);
        EXPECT_EQ(moved.top - client.top, 6);
        EXPECT_EQ(moved.bottom - moved.top, 30);
        EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 1, 1, 0));
    });
}

TEST_F(SimUserTest, TheOwnerIsDisabledWhileTheDialogRuns)
{
    HWND owner = machine().desktop.createWindow("host");
    // IsWindowEnabled is asked from inside the loop, the only time the owner is disabled. After
    // the call it must accept input again.
    machine().desktop.setDialogUser([&](model::ModalDialog&) { EXPECT_FALSE(IsWindowEnabled(owner)); });
    DialogBoxParamA(module, MAKEINTRESOURCEA(ChecksDialog), owner, controlchecks::checkDialogProcedure, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(SimUserTest, FailingDialogsCreateNothing)
{
    machine().desktop.failDialogs(true);
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(ChecksDialog), nullptr, controlchecks::checkDialogProcedure, 0),
              -1);
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_TRUE(machine().desktop.dialogsShown().empty());
    // The setting stays until it is switched off. The next call has no user and so closes at once,
    // but it must start with WM_INITDIALOG and be recorded as the only dialog shown.
    machine().desktop.failDialogs(false);
    DialogBoxParamA(module, MAKEINTRESOURCEA(ChecksDialog), nullptr, controlchecks::checkDialogProcedure, 0);
    EXPECT_EQ(seen.messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(machine().desktop.dialogsShown().size(), 1u);
}

TEST_F(SimUserTest, AnEndedDialogIgnoresTheUser)
{
    play(fillCombo, [](model::ModalDialog& dialog) {
        dialog.click(IDCANCEL);
        // Ends the dialog directly, so the test does not depend on what the check dialog does with
        // a cancel command.
        EndDialog(dialog.window(), 5);
        // Forgets the messages of the ending itself. The actions below must then add none and
        // leave the combo box without a selection.
        seen = controlchecks::Seen();
        dialog.choose(ids::Combo, 1);
        dialog.type(ids::Field, "1");
        dialog.clear(ids::Field);
        dialog.selectLines(ids::MultiList, {0});
        dialog.click(ids::RadioFirst);
        EXPECT_TRUE(seen.messages.empty());
        EXPECT_EQ(dialog.selection(ids::Combo), -1);
    });
}

}  // namespace
