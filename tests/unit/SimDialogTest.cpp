// The simulated dialog manager: modal dialogs from a module's templates,
// their controls and messages, and the scripted user.
#include "SimTest.h"

#include <string>
#include <vector>

namespace {

constexpr int TestDialog = 7;
constexpr int IdOK = IDOK;
constexpr int IdCancel = IDCANCEL;
constexpr int IdLabel = 100;
constexpr int IdDisabled = 101;

const sim::ControlTemplate Controls[] = {
    {"OK", IdOK, "Button", 0x50010001, 10, 80, 40, 14},
    {"Cancel", IdCancel, "BUTTON", 0x50010000, 60, 80, 40, 14},
    {"Label", IdLabel, "Static", 0x50000000, 10, 10, 100, 10},
    {"Off", IdDisabled, "Button", 0x50010000 | WS_DISABLED, 10, 30, 40, 14},
};
const sim::DialogTemplate Dialogs[] = {
    {TestDialog, "Test", 0x80C800C0, "Terminal", 10, 0, 0, 120, 100, Controls, 4},
};
const sim::ResourceTable Resources = {Dialogs, 1};

// What the dialog procedure saw, and how it answers.
struct Script {
    std::vector<UINT> messages;
    std::vector<std::pair<int, int>> commands;  // control id, notification
    LPARAM initParameter = 0;
    HWND commandControl = nullptr;
    bool endOnCommand = true;
    bool handleClose = false;
};
Script* script = nullptr;

INT_PTR CALLBACK testProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    script->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
        script->initParameter = lParam;
        SetDlgItemTextA(dialog, IdLabel, "Set at start");
        return TRUE;
    case WM_COMMAND:
        script->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        script->commandControl = reinterpret_cast<HWND>(lParam);
        if (!script->endOnCommand)
            return FALSE;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        return script->handleClose ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

class SimDialogTest : public SimTest {
protected:
    SimDialogTest()
    {
        module = machine().kernel.loadModule("test", Resources);
        script = &seen;
    }
    ~SimDialogTest() override
    {
        script = nullptr;
        machine().kernel.unloadModule(module);
    }

    INT_PTR run(HWND owner = nullptr, LPARAM parameter = 0)
    {
        return DialogBoxParamA(module, MAKEINTRESOURCEA(TestDialog), owner, testProcedure, parameter);
    }
    void user(sim::Desktop::DialogUser act) { machine().desktop.setDialogUser(std::move(act)); }

    HINSTANCE module;
    Script seen;
};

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
    user([&](sim::ModalDialog& dialog) {
        EXPECT_EQ(dialog.templateId(), TestDialog);
        EXPECT_EQ(dialog.owner(), owner);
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
    user([](sim::ModalDialog& dialog) { dialog.close(); });
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(seen.commands, (std::vector<std::pair<int, int>>{{IdCancel, BN_CLICKED}}));
}

TEST_F(SimDialogTest, WithoutAUserTheDialogIsClosedAtOnce)
{
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(seen.messages, (std::vector<UINT>{WM_INITDIALOG, WM_ACTIVATE, WM_CLOSE, WM_COMMAND, WM_ACTIVATE}));
}

TEST_F(SimDialogTest, DialogThatWillNotCloseEndsWithMinusOne)
{
    seen.handleClose = true;
    seen.endOnCommand = false;
    user([](sim::ModalDialog& dialog) {
        dialog.click(IdOK);
        dialog.close();
        EXPECT_FALSE(dialog.ended());
    });
    EXPECT_EQ(run(), -1);
}

TEST_F(SimDialogTest, DisabledButtonsAndEndedDialogsIgnoreTheUser)
{
    user([](sim::ModalDialog& dialog) {
        dialog.click(IdDisabled);
        dialog.click(IdLabel);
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
    user([](sim::ModalDialog& dialog) {
        HWND window = dialog.window();
        EXPECT_EQ(dialog.text(IdLabel), "Set at start");
        EXPECT_EQ(dialog.text(IdCancel), "Cancel");
        EXPECT_EQ(dialog.caption(), "Test");

        char text[8];
        EXPECT_EQ(GetDlgItemTextA(window, IdLabel, text, sizeof text), 7u);
        EXPECT_STREQ(text, "Set at ");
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
        SendMessageA(GetDlgItem(window, IdLabel), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sent"));
        EXPECT_EQ(dialog.text(IdLabel), "sent");
        dialog.click(IdOK);
    });
    EXPECT_EQ(run(), IDOK);
}

TEST_F(SimDialogTest, ControlsCarryTheirTemplate)
{
    user([](sim::ModalDialog& dialog) {
        const sim::Window* cancel = dialog.control(IdCancel);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->className, "BUTTON");
        EXPECT_EQ(cancel->style, 0x50010000u);
        EXPECT_EQ(cancel->rect.left, 60);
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
    user([&](sim::ModalDialog& dialog) {
        EXPECT_EQ(GetActiveWindow(), dialog.window());
        EXPECT_EQ(GetForegroundWindow(), dialog.window());
    });
    run(host);
    EXPECT_EQ(GetActiveWindow(), host);
}

TEST_F(SimDialogTest, EndDialogOutsideAModalDialogFails)
{
    HWND host = machine().desktop.createWindow("host");
    EXPECT_FALSE(EndDialog(host, 1));
    EXPECT_FALSE(EndDialog(nullptr, 1));
    EXPECT_EQ(GetDlgItem(nullptr, 0), nullptr);
}

}  // namespace
