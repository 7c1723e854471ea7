// The desktop model on GTK, as the settings program shows it, on a real X
// server: the control checks that Windows (under Wine) and the simulated PC
// answer, the widgets showing what the controls hold, and a person's mouse
// and keyboard (xdotool) reaching the dialog as the user's actions.
#include "CheckTemplate.h"
#include "LinuxTestSupport.h"
#include "VirtualPad.h"

#include "PSEmuPro.h"
#include "gtkdesktop.h"
#include "host.h"
#include "resources/resource.h"
#include "model/dialogs.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>

namespace {

linuxhost::GtkDesktop* gtkDesktop = nullptr;

GtkWidget* widgetOf(HWND window) { return static_cast<GtkWidget*>(gtkDesktop->widget(window)); }

std::vector<std::string> rowsOf(GtkWidget* list)
{
    std::vector<std::string> rows;
    GtkTreeModel* lines = gtk_tree_view_get_model(GTK_TREE_VIEW(list));
    GtkTreeIter line;
    for (gboolean more = gtk_tree_model_get_iter_first(lines, &line); more; more = gtk_tree_model_iter_next(lines, &line)) {
        gchar* text = nullptr;
        gtk_tree_model_get(lines, &line, 0, &text, -1);
        rows.push_back(text != nullptr ? text : "");
        g_free(text);
    }
    return rows;
}

// Every control's widget shows what the control holds, where its window
// rectangle says.
void expectWidgetsShowTheControls(HWND dialog)
{
    // A widget takes its new size at the next frame.
    gtkDesktop->idleUntil(gtkDesktop->ticks() + 100);
    const model::Desktop& desktop = model::desktop();
    const model::Window& frame = *desktop.window(dialog);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(widgetOf(dialog))), frame.text.c_str());
    for (HWND handle : desktop.children(dialog)) {
        const model::Window& control = *desktop.window(handle);
        GtkWidget* widget = widgetOf(handle);
        ASSERT_NE(widget, nullptr) << control.id;
        EXPECT_EQ(gtk_widget_is_sensitive(widget) != FALSE, control.enabled) << control.id;
        if (GTK_IS_ENTRY(widget)) {
            EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(widget)), control.text) << control.id;
        } else if (GTK_IS_COMBO_BOX(widget)) {
            EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(widget)), control.selection) << control.id;
            GtkTreeModel* entries = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
            EXPECT_EQ(gtk_tree_model_iter_n_children(entries, nullptr), static_cast<int>(control.entries.size()));
        } else if (GTK_IS_CHECK_BUTTON(widget)) {
            EXPECT_EQ(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) != FALSE, control.check == BST_CHECKED)
                << control.id;
        } else if (GTK_IS_TREE_VIEW(widget)) {
            EXPECT_EQ(rowsOf(widget), control.entries) << control.id;
            GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget));
            for (size_t line = 0; line < control.selected.size(); ++line) {
                GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(line), -1);
                EXPECT_EQ(gtk_tree_selection_path_is_selected(selection, path) != FALSE, control.selected[line])
                    << control.id << " line " << line;
                gtk_tree_path_free(path);
            }
        } else if (GTK_IS_BUTTON(widget)) {
            EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(widget)), control.text) << control.id;
        }
        // A list box scrolls in a frame, a sunken static sits in one.
        if (GTK_IS_TREE_VIEW(widget) || GTK_IS_FRAME(gtk_widget_get_parent(widget)))
            widget = gtk_widget_get_parent(widget);
        GtkAllocation place{};
        gtk_widget_get_allocation(widget, &place);
        EXPECT_EQ(place.x, control.screen.left - frame.screen.left) << control.id;
        EXPECT_EQ(place.y, control.screen.top - frame.screen.top) << control.id;
        if (!GTK_IS_LABEL(widget)) {
            EXPECT_EQ(place.width, control.screen.right - control.screen.left) << control.id;
        }
    }
}

// The check dialog as the settings program shows it, with the checks run
// inside its modal loop.
class GtkDialogs : public ::testing::Test {
protected:
    template <class Body> void withDialog(Body body)
    {
        model::desktop().setDialogUser([&](model::ModalDialog& dialog) {
            gtkDesktop->show(dialog);
            running = &dialog;
            body(dialog.window());
            if (!dialog.ended())
                expectWidgetsShowTheControls(dialog.window());
            running = nullptr;
        });
        result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(controlchecks::ChecksDialog), nullptr,
                                 controlchecks::checkDialogProcedure, 0);
    }

    template <class Condition> bool idleUntil(Condition done)
    {
        for (DWORD waited = 0; !done(); waited += 10) {
            if (waited >= 5000 || running == nullptr || running->ended())
                return false;
            running->wait(10);
        }
        return true;
    }

    model::ModalDialog* running = nullptr;
    INT_PTR result = 0;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Gtk, ControlsTest, GtkDialogs);

using controlchecks::codesOf;
using controlchecks::Commands;
using controlchecks::seen;
using linuxtest::xdotool;

// The centre of a control on the screen, as xdotool arguments.
std::string centreOf(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    return std::to_string((rect.left + rect.right) / 2) + " " + std::to_string((rect.top + rect.bottom) / 2);
}

class PersonOnGtk : public GtkDialogs {
protected:
    void SetUp() override { seen = controlchecks::Seen(); }
};

TEST_F(PersonOnGtk, ClickingARadioButtonChecksItWithinItsGroup)
{
    using namespace controlchecks;
    withDialog([this](HWND dialog) {
        sendItem(dialog, RadioFirst, BM_SETCHECK, BST_CHECKED);
        seen.commands.clear();
        xdotool("mousemove " + centreOf(dialog, RadioSecond) + " click 1");
        ASSERT_TRUE(idleUntil([] { return !codesOf(RadioSecond).empty(); }));
        EXPECT_EQ(codesOf(RadioSecond), (std::vector<int>{BN_CLICKED}));
        EXPECT_EQ(sendItem(dialog, RadioSecond, BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(sendItem(dialog, RadioFirst, BM_GETCHECK), BST_UNCHECKED);
    });
}

TEST_F(PersonOnGtk, ClickingACheckBoxTogglesIt)
{
    using namespace controlchecks;
    withDialog([this](HWND dialog) {
        seen.commands.clear();
        xdotool("mousemove " + centreOf(dialog, Check) + " click 1");
        ASSERT_TRUE(idleUntil([] { return !codesOf(Check).empty(); }));
        EXPECT_EQ(sendItem(dialog, Check, BM_GETCHECK), BST_CHECKED);
        xdotool("click 1");
        ASSERT_TRUE(idleUntil([] { return codesOf(Check).size() == 2; }));
        EXPECT_EQ(codesOf(Check), (std::vector<int>{BN_CLICKED, BN_CLICKED}));
        EXPECT_EQ(sendItem(dialog, Check, BM_GETCHECK), BST_UNCHECKED);
    });
}

TEST_F(PersonOnGtk, TypingIntoAnEditFieldReportsEachChange)
{
    using namespace controlchecks;
    withDialog([this](HWND dialog) {
        SetDlgItemTextA(dialog, Field, "25");
        xdotool("mousemove " + centreOf(dialog, Field) + " click 1");
        ASSERT_TRUE(idleUntil([dialog] { return model::desktop().keyboardFocus() == GetDlgItem(dialog, Field); }));
        xdotool("key End");
        seen.commands.clear();
        xdotool("type 0");
        ASSERT_TRUE(idleUntil([dialog] { return itemText(dialog, Field) == "250"; }));
        xdotool("key BackSpace BackSpace");
        ASSERT_TRUE(idleUntil([dialog] { return itemText(dialog, Field) == "2"; }));
        EXPECT_EQ(codesOf(Field), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    });
}

TEST_F(PersonOnGtk, ClickingLinesOfAMultipleSelectionListBoxTogglesThem)
{
    using namespace controlchecks;
    withDialog([this](HWND dialog) {
        fill(dialog, MultiList, LB_ADDSTRING, {"X : Keyboard", "Y : Keyboard", "Button 1 : Pad"});
        while (gtk_events_pending())
            gtk_main_iteration();
        GtkTreeView* list = GTK_TREE_VIEW(widgetOf(GetDlgItem(dialog, MultiList)));
        const auto clickLine = [&](int line) {
            seen.commands.clear();
            GtkTreePath* path = gtk_tree_path_new_from_indices(line, -1);
            GdkRectangle area{};
            gtk_tree_view_get_cell_area(list, path, nullptr, &area);
            gtk_tree_path_free(path);
            gint left = 0, top = 0;
            gdk_window_get_origin(gtk_tree_view_get_bin_window(list), &left, &top);
            xdotool("mousemove " + std::to_string(left + area.x + 10) + " " +
                    std::to_string(top + area.y + area.height / 2) + " click 1");
            return idleUntil([] { return !codesOf(MultiList).empty(); });
        };
        ASSERT_TRUE(clickLine(1));
        EXPECT_EQ(codesOf(MultiList), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
        ASSERT_TRUE(clickLine(0));
        EXPECT_EQ(codesOf(MultiList), (std::vector<int>{LBN_SELCHANGE}));
        EXPECT_GT(sendItem(dialog, MultiList, LB_GETSEL, 0), 0);
        EXPECT_GT(sendItem(dialog, MultiList, LB_GETSEL, 1), 0);
        ASSERT_TRUE(clickLine(1));
        EXPECT_EQ(sendItem(dialog, MultiList, LB_GETSEL, 1), 0);
    });
}

TEST_F(PersonOnGtk, PickingADropDownEntryWithTheWheelReportsAPick)
{
    using namespace controlchecks;
    withDialog([this](HWND dialog) {
        fill(dialog, Combo, CB_ADDSTRING, {"DigitalPad", "Mouse", "AnalogPad"});
        sendItem(dialog, Combo, CB_SETCURSEL, 0);
        while (gtk_events_pending())
            gtk_main_iteration();
        seen.commands.clear();
        xdotool("mousemove " + centreOf(dialog, Combo) + " click 5");
        ASSERT_TRUE(idleUntil([] { return codesOf(Combo).size() >= 4; }));
        EXPECT_EQ(sendItem(dialog, Combo, CB_GETCURSEL), 1);
        Commands picks;
        for (const auto& command : seen.commands) {
            if (command.first == Combo && command.second != CBN_SETFOCUS)
                picks.push_back(command);
        }
        EXPECT_EQ(picks, mousePick(Combo));
    });
}

bool cancelled()
{
    return std::find(seen.commands.begin(), seen.commands.end(), std::make_pair(IDCANCEL, 0)) != seen.commands.end();
}

TEST_F(PersonOnGtk, EscapeAndTheCloseBoxActAsCancel)
{
    withDialog([this](HWND) {
        xdotool("key Escape");
        EXPECT_TRUE(idleUntil(cancelled));
    });

    seen = controlchecks::Seen();
    withDialog([this](HWND dialog) {
        linuxtest::pressCloseBox(gdk_x11_window_get_xid(gtk_widget_get_window(widgetOf(dialog))));
        EXPECT_TRUE(idleUntil([] { return std::count(seen.messages.begin(), seen.messages.end(), WM_CLOSE) > 0; }));
        EXPECT_TRUE(cancelled());
    });
}

// The plugin's About box: the library's name and version on its template.
TEST(AboutOnGtk, ShowsTheLibrarysNameAndVersionAndClosesWithOK)
{
    gtkDesktop->addResources(model::pluginResources);
    std::vector<std::string> texts;
    model::desktop().setDialogUser([&](model::ModalDialog& dialog) {
        gtkDesktop->show(dialog);
        EXPECT_EQ(dialog.templateId(), IDD_ABOUT);
        expectWidgetsShowTheControls(dialog.window());
        for (int id : {IDC_ABOUT_NAME, IDC_ABOUT_VERSION, IDC_ABOUT_AUTHOR})
            texts.push_back(gtk_label_get_text(GTK_LABEL(widgetOf(GetDlgItem(dialog.window(), id)))));
        xdotool("mousemove " + centreOf(dialog.window(), IDC_ABOUT_OK) + " click 1");
        for (int waited = 0; !dialog.ended() && waited < 5000; waited += 10)
            dialog.wait(10);
        EXPECT_TRUE(dialog.ended());
    });
    PADabout();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Ostrakin Pad Plugin");
    EXPECT_EQ(texts[1], "Version 1.1.2");
    EXPECT_EQ(texts[2].rfind("Written by ", 0), 0u) << texts[2];
    ASSERT_FALSE(model::desktop().dialogsShown().empty());
    EXPECT_EQ(model::desktop().dialogsShown().back().result, IDC_ABOUT_OK);
}

// "Test" plays the chosen effect on the chosen pad until the dialog's
// one-second timer, which GLib's loop delivers, stops it.
TEST(SettingsDialogOnGtk, TestPlaysTheChosenEffectForOneSecond)
{
    linuxtest::ConfigHome home;
    home.write(std::string("REGEDIT4\n\n") + linuxtest::PluginKey + "\n\"P1PadType\"=dword:00000004\n");
    gtkDesktop->addResources(model::pluginResources);
    linuxtest::PadModel rumbling{"Rumbling Pad"};
    rumbling.rumbles = true;
    linuxtest::VirtualPad pad(rumbling);
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    struct Seen {
        Uint16 before = 1;
        Uint16 during = 0;
        Uint16 after = 1;
    } seen;
    struct Moment {
        std::function<void()> check;
    };
    model::desktop().setDialogUser([&](model::ModalDialog& dialog) {
        ASSERT_EQ(dialog.entries(IDC_COMBO_DI_FFB_DEVICE), (std::vector<std::string>{"Rumbling Pad"}));
        // The analog pad's force-feedback group: a sine on the small motor.
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog.window(), IDC_COMBO_SMALL_MOTOR)));
        SendDlgItemMessageA(dialog.window(), IDC_COMBO_SMALL_MOTOR, CB_SETCURSEL, 3, 0);
        dialog.command(IDC_COMBO_SMALL_MOTOR, CBN_SELENDOK);
        seen.before = pad.rumble.high;
        dialog.command(IDC_BUTTON_SMALL_TEST, BN_CLICKED);
        Moment during{[&] { seen.during = pad.rumble.high; }};
        Moment after{[&] {
            seen.after = pad.rumble.high;
            dialog.close();
        }};
        const auto run = [](gpointer moment) -> gboolean {
            static_cast<Moment*>(moment)->check();
            return G_SOURCE_REMOVE;
        };
        g_timeout_add(800, run, &during);
        g_timeout_add(1400, run, &after);
        gtkDesktop->attend(dialog);
    });
    EXPECT_EQ(PADconfigure(), 0);
    EXPECT_EQ(seen.before, 0);
    EXPECT_GT(seen.during, 0);
    EXPECT_EQ(seen.after, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    linuxhost::host();
    linuxhost::GtkDesktop desktop(controlchecks::ChecksResources);
    gtkDesktop = &desktop;
    return RUN_ALL_TESTS();
}
