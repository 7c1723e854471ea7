// One modal dialog of the desktop model on GTK 3: a window with a widget for
// each control at the place its template gives, showing the model's state;
// the person's clicks, picks, typing and keys go to the model as the user's
// actions.
#pragma once

#include "model/desktop.h"
#include "model/dialogs.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace linuxhost {

class DialogView {
public:
    // `styleName` names the widget that carries the dialog's font, whose
    // lines are `lineHeight` pixels high.
    DialogView(HWND dialog, const std::string& styleName, int lineHeight);
    ~DialogView();
    DialogView(const DialogView&) = delete;
    DialogView& operator=(const DialogView&) = delete;

    GtkWidget* window() const { return toplevel; }
    // The widget of a control, or the window for the dialog; null otherwise.
    GtkWidget* widget(HWND window) const;
    bool shows(HWND window) const { return window == dialog || find(window) != nullptr; }

    // Shows the window; what the person does from now on is `user`'s.
    void show(model::ModalDialog& user);
    void sync(HWND window);
    void syncAll();

private:
    enum class Kind { PushButton, RadioButton, CheckBox, GroupBox, Static, Drawn, Edit, Combo, List };
    struct Control {
        DialogView* view;
        HWND handle;
        int id;
        Kind kind;
        GtkWidget* outer;    // what the layout places
        GtkWidget* inner;    // what shows the state
        GtkWidget* partner;  // a radio button's hidden partner, checked when it is not
        std::vector<std::string> shownEntries;
        RECT shownRect;
    };

    Control* find(HWND window) const;
    Control* controlOf(GtkWidget* widget) const;
    void create(HWND handle, const model::Window& source);
    GtkWidget* createButton(Control& control, const std::string& text, DWORD style);
    GtkWidget* createList(Control& control, DWORD style);
    GtkWidget* createStatic(Control& control, const std::string& text, DWORD style);
    void connect(Control& control);
    void syncButton(Control& control, const model::Window& source);
    void syncControl(Control& control, const model::Window& source);
    void syncEntries(Control& control, const model::Window& source);
    void syncFocus();
    void place(Control& control, const model::Window& source);
    void movedTo(int left, int top);
    // Runs a user's action with the widgets brought back to the model after it.
    template <class Action> void act(Action action);

    static void clicked(GtkButton* button, Control* control);
    static gboolean drawn(GtkWidget* area, cairo_t* cairo, Control* control);
    static void picked(GtkComboBox* combo, Control* control);
    static void edited(GtkEditable* editable, Control* control);
    static gboolean pressedLine(GtkWidget* list, GdkEventButton* event, Control* control);
    static gboolean keyOnList(GtkWidget* list, GdkEventKey* event, Control* control);
    static gboolean lineSelectable(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean, gpointer view);
    static gboolean closing(GtkWidget*, GdkEvent*, DialogView* view);
    static gboolean keyPressed(GtkWidget*, GdkEventKey* event, DialogView* view);
    static void focusMoved(GtkWindow*, GtkWidget* widget, DialogView* view);
    static gboolean configured(GtkWidget*, GdkEventConfigure* event, DialogView* view);
    void toggleLine(Control& control, int line);

    HWND dialog;
    GtkWidget* toplevel;
    GtkWidget* layout;
    std::vector<Control*> controls;
    model::ModalDialog* user = nullptr;
    int lineHeight;
    int syncing = 0;
    std::string shownTitle;
};

}  // namespace linuxhost
