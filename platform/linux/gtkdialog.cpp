#include "gtkdialog.h"

#include "model/nocase.h"
#include "model/painting.h"

#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <chrono>

namespace linuxhost {

namespace {

model::Desktop& desktop() { return model::desktop(); }

LONG width(const RECT& rect) { return rect.right - rect.left; }
LONG height(const RECT& rect) { return rect.bottom - rect.top; }

bool isClass(const model::Window& window, const char* name) { return model::equalNoCase(window.className, name); }

// Keys and buttons pressed while an action held the dialog (a capture waits
// for one) were that action's: they do not reach the dialog afterwards.
Time heldUntil = 0;

// GDK reads keys and buttons through XInput 2 where the server has it.
bool heldInput(const XEvent& event)
{
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        return event.xkey.time <= heldUntil;
    case ButtonPress:
    case ButtonRelease:
        return event.xbutton.time <= heldUntil;
    case GenericEvent:
        break;
    default:
        return false;
    }
    const XGenericEventCookie& cookie = event.xcookie;
    if (cookie.data == nullptr)
        return false;
    switch (cookie.evtype) {
    case XI_KeyPress:
    case XI_KeyRelease:
    case XI_ButtonPress:
    case XI_ButtonRelease:
        return static_cast<const XIDeviceEvent*>(cookie.data)->time <= heldUntil;
    default:
        return false;
    }
}

GdkFilterReturn dropHeldInput(GdkXEvent* native, GdkEvent*, gpointer)
{
    return heldInput(*static_cast<XEvent*>(native)) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

constexpr auto HoldingAction = std::chrono::milliseconds(100);

}  // namespace

DialogView::DialogView(HWND dialog, const std::string& styleName, int lineHeight)
    : dialog(dialog), lineHeight(lineHeight)
{
    const model::Window& source = *desktop().window(dialog);
    toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(toplevel, styleName.c_str());
    gtk_window_set_resizable(GTK_WINDOW(toplevel), FALSE);
    gtk_window_set_title(GTK_WINDOW(toplevel), source.text.c_str());
    shownTitle = source.text;
    gtk_window_move(GTK_WINDOW(toplevel), source.screen.left, source.screen.top);
    layout = gtk_fixed_new();
    gtk_widget_set_size_request(layout, width(source.screen), height(source.screen));
    gtk_container_add(GTK_CONTAINER(toplevel), layout);
    for (HWND handle : desktop().children(dialog))
        create(handle, *desktop().window(handle));
    gdk_window_add_filter(nullptr, dropHeldInput, nullptr);
    g_signal_connect(toplevel, "delete-event", G_CALLBACK(closing), this);
    g_signal_connect(toplevel, "key-press-event", G_CALLBACK(keyPressed), this);
    g_signal_connect_after(toplevel, "set-focus", G_CALLBACK(focusMoved), this);
    g_signal_connect(toplevel, "configure-event", G_CALLBACK(configured), this);
}

DialogView::~DialogView()
{
    gdk_window_remove_filter(nullptr, dropHeldInput, nullptr);
    g_signal_handlers_disconnect_by_data(toplevel, this);
    gtk_widget_destroy(toplevel);
    for (Control* control : controls) {
        if (control->partner != nullptr) {
            gtk_widget_destroy(control->partner);
            g_object_unref(control->partner);
        }
        delete control;
    }
}

GtkWidget* DialogView::widget(HWND window) const
{
    if (window == dialog)
        return toplevel;
    const Control* control = find(window);
    return control != nullptr ? control->inner : nullptr;
}

DialogView::Control* DialogView::find(HWND window) const
{
    for (Control* control : controls) {
        if (control->handle == window)
            return control;
    }
    return nullptr;
}

// The control a widget belongs to: the widget itself or one it lies in.
DialogView::Control* DialogView::controlOf(GtkWidget* widget) const
{
    for (; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
        for (Control* control : controls) {
            if (control->outer == widget || control->inner == widget)
                return control;
        }
    }
    return nullptr;
}

// A list box: one column of text lines in a scrolled frame, each line
// selected only as the model says.
GtkWidget* DialogView::createList(Control& control, DWORD style)
{
    GtkListStore* lines = gtk_list_store_new(1, G_TYPE_STRING);
    control.inner = gtk_tree_view_new_with_model(GTK_TREE_MODEL(lines));
    g_object_unref(lines);
    GtkTreeView* view = GTK_TREE_VIEW(control.inner);
    gtk_tree_view_set_headers_visible(view, FALSE);
    gtk_tree_view_set_enable_search(view, FALSE);
    gtk_tree_view_append_column(
        view, gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0, nullptr));
    GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
    gtk_tree_selection_set_select_function(selection, lineSelectable, this, nullptr);
    GtkWidget* frame = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(frame), GTK_POLICY_NEVER,
                                   (style & WS_VSCROLL) != 0 ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(frame),
                                        (style & WS_BORDER) != 0 ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
    gtk_container_add(GTK_CONTAINER(frame), control.inner);
    return frame;
}

// A static: its text at the top, aligned as its style says, wrapped; a
// sunken one in a frame.
GtkWidget* DialogView::createStatic(Control& control, const std::string& text, DWORD style)
{
    const DWORD alignment = style & SS_TYPEMASK;
    control.inner = gtk_label_new(text.c_str());
    GtkLabel* label = GTK_LABEL(control.inner);
    gtk_label_set_xalign(label, alignment == SS_CENTER ? 0.5f : alignment == SS_RIGHT ? 1.0f : 0.0f);
    gtk_label_set_yalign(label, 0.0f);
    gtk_label_set_line_wrap(label, TRUE);
    gtk_label_set_justify(label, alignment == SS_CENTER ? GTK_JUSTIFY_CENTER
                                 : alignment == SS_RIGHT ? GTK_JUSTIFY_RIGHT
                                                         : GTK_JUSTIFY_LEFT);
    if ((style & SS_SUNKEN) == 0)
        return control.inner;
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(frame), control.inner);
    return frame;
}

GtkWidget* DialogView::createButton(Control& control, const std::string& text, DWORD style)
{
    const DWORD type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) {
        control.kind = Kind::GroupBox;
        control.inner = gtk_frame_new(text.c_str());
    } else if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
        control.kind = Kind::RadioButton;
        control.partner = gtk_radio_button_new(nullptr);
        g_object_ref_sink(control.partner);
        control.inner = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(control.partner), text.c_str());
    } else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
        control.kind = Kind::CheckBox;
        control.inner = gtk_check_button_new_with_label(text.c_str());
    } else {
        control.kind = Kind::PushButton;
        control.inner = gtk_button_new_with_label(text.c_str());
    }
    return control.inner;
}

void DialogView::create(HWND handle, const model::Window& source)
{
    auto* control = new Control{this, handle, source.id, Kind::Static, nullptr, nullptr, nullptr, {}, {}};
    const DWORD style = source.style;
    if (isClass(source, "Button")) {
        control->outer = createButton(*control, source.text, style);
    } else if (isClass(source, "Edit")) {
        control->kind = Kind::Edit;
        control->inner = control->outer = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(control->inner), 1);
        gtk_entry_set_has_frame(GTK_ENTRY(control->inner), (style & WS_BORDER) != 0);
        gtk_entry_set_alignment(GTK_ENTRY(control->inner), (style & ES_RIGHT) != 0 ? 1.0f : 0.0f);
    } else if (isClass(source, "ComboBox")) {
        control->kind = Kind::Combo;
        control->inner = control->outer = gtk_combo_box_text_new();
        // An empty list keeps the height of a line of text.
        gtk_widget_set_size_request(gtk_bin_get_child(GTK_BIN(control->inner)), -1, lineHeight);
    } else if (isClass(source, "ListBox")) {
        control->kind = Kind::List;
        control->outer = createList(*control, style);
    } else if ((style & SS_TYPEMASK) == SS_OWNERDRAW) {
        control->kind = Kind::Drawn;
        control->inner = control->outer = gtk_drawing_area_new();
    } else {
        control->outer = createStatic(*control, source.text, style);
    }
    if (control->kind != Kind::GroupBox && control->kind != Kind::Static && control->kind != Kind::Drawn)
        gtk_widget_set_can_focus(control->inner, (style & WS_TABSTOP) != 0 || control->kind == Kind::Edit);
    const model::Window& frame = *desktop().window(dialog);
    gtk_fixed_put(GTK_FIXED(layout), control->outer, source.screen.left - frame.screen.left,
                  source.screen.top - frame.screen.top);
    controls.push_back(control);
    if (control->kind == Kind::PushButton && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        gtk_widget_set_can_default(control->inner, TRUE);
        gtk_window_set_default(GTK_WINDOW(toplevel), control->inner);
    }
    connect(*control);
    syncControl(*control, source);
}

void DialogView::connect(Control& control)
{
    switch (control.kind) {
    case Kind::PushButton:
    case Kind::RadioButton:
    case Kind::CheckBox:
        g_signal_connect(control.inner, "clicked", G_CALLBACK(clicked), &control);
        break;
    case Kind::Drawn:
        g_signal_connect(control.inner, "draw", G_CALLBACK(drawn), &control);
        break;
    case Kind::Edit:
        g_signal_connect(control.inner, "changed", G_CALLBACK(edited), &control);
        break;
    case Kind::Combo:
        g_signal_connect(control.inner, "changed", G_CALLBACK(picked), &control);
        break;
    case Kind::List:
        g_signal_connect(control.inner, "button-press-event", G_CALLBACK(pressedLine), &control);
        g_signal_connect(control.inner, "key-press-event", G_CALLBACK(keyOnList), &control);
        break;
    default:
        break;
    }
}

void DialogView::show(model::ModalDialog& person)
{
    user = &person;
    gtk_widget_show_all(toplevel);
    syncAll();
    gtk_window_present(GTK_WINDOW(toplevel));
}

template <class Action> void DialogView::act(Action action)
{
    if (syncing > 0 || user == nullptr)
        return;
    const auto start = std::chrono::steady_clock::now();
    action(*user);
    if (!desktop().isWindow(dialog))
        return;
    syncAll();
    GdkWindow* window = gtk_widget_get_window(toplevel);
    if (window != nullptr && std::chrono::steady_clock::now() - start > HoldingAction)
        heldUntil = gdk_x11_get_server_time(window);
}

void DialogView::sync(HWND window)
{
    const model::Window* source = desktop().window(window);
    if (source == nullptr)
        return;
    if (window == dialog) {
        if (source->text != shownTitle) {
            shownTitle = source->text;
            gtk_window_set_title(GTK_WINDOW(toplevel), shownTitle.c_str());
            // The title counts a capture down while the dialog's loop waits:
            // it must reach the window manager at once.
            gdk_display_flush(gtk_widget_get_display(toplevel));
        }
        return;
    }
    Control* control = find(window);
    if (control == nullptr)
        return;
    syncControl(*control, *source);
    // Checking an automatic radio button unchecks the others of its group.
    if (control->kind == Kind::RadioButton) {
        for (Control* other : controls) {
            if (other->kind == Kind::RadioButton && other != control)
                syncControl(*other, *desktop().window(other->handle));
        }
    }
}

void DialogView::syncAll()
{
    sync(dialog);
    for (Control* control : controls)
        sync(control->handle);
    syncFocus();
}

// A radio button shows its check through its hidden partner: checking that
// one unchecks the button seen.
void DialogView::syncButton(Control& control, const model::Window& source)
{
    if (source.text != gtk_button_get_label(GTK_BUTTON(control.inner)))
        gtk_button_set_label(GTK_BUTTON(control.inner), source.text.c_str());
    const bool checked = source.check == BST_CHECKED;
    if (control.kind == Kind::RadioButton)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(checked ? control.inner : control.partner), TRUE);
    else if (control.kind == Kind::CheckBox)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.inner), checked ? TRUE : FALSE);
}

void DialogView::syncControl(Control& control, const model::Window& source)
{
    ++syncing;
    if (gtk_widget_get_sensitive(control.outer) != (source.enabled ? TRUE : FALSE))
        gtk_widget_set_sensitive(control.outer, source.enabled ? TRUE : FALSE);
    place(control, source);
    switch (control.kind) {
    case Kind::PushButton:
    case Kind::RadioButton:
    case Kind::CheckBox:
        syncButton(control, source);
        break;
    // Each change the model reports (an invalidation among them) draws it anew.
    case Kind::Drawn:
        gtk_widget_queue_draw(control.inner);
        break;
    case Kind::GroupBox:
        gtk_frame_set_label(GTK_FRAME(control.inner), source.text.empty() ? nullptr : source.text.c_str());
        break;
    case Kind::Static:
        if (source.text != gtk_label_get_text(GTK_LABEL(control.inner)))
            gtk_label_set_text(GTK_LABEL(control.inner), source.text.c_str());
        break;
    case Kind::Edit: {
        if (source.text != gtk_entry_get_text(GTK_ENTRY(control.inner)))
            gtk_entry_set_text(GTK_ENTRY(control.inner), source.text.c_str());
        gint start = 0, end = 0;
        gtk_editable_get_selection_bounds(GTK_EDITABLE(control.inner), &start, &end);
        const gint first = static_cast<gint>(std::min(source.anchor, source.caret));
        const gint last = static_cast<gint>(std::max(source.anchor, source.caret));
        if (start != first || end != last || gtk_editable_get_position(GTK_EDITABLE(control.inner)) !=
                                                 static_cast<gint>(source.caret))
            gtk_editable_select_region(GTK_EDITABLE(control.inner), static_cast<gint>(source.anchor),
                                       static_cast<gint>(source.caret));
        break;
    }
    case Kind::Combo:
        syncEntries(control, source);
        if (gtk_combo_box_get_active(GTK_COMBO_BOX(control.inner)) != source.selection)
            gtk_combo_box_set_active(GTK_COMBO_BOX(control.inner), source.selection);
        break;
    case Kind::List: {
        syncEntries(control, source);
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(control.inner));
        for (size_t line = 0; line < source.selected.size(); ++line) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(line), -1);
            if (source.selected[line])
                gtk_tree_selection_select_path(selection, path);
            else
                gtk_tree_selection_unselect_path(selection, path);
            gtk_tree_path_free(path);
        }
        break;
    }
    }
    --syncing;
}

void DialogView::syncEntries(Control& control, const model::Window& source)
{
    if (control.shownEntries == source.entries)
        return;
    control.shownEntries = source.entries;
    if (control.kind == Kind::Combo) {
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(control.inner));
        for (const std::string& entry : source.entries)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(control.inner), entry.c_str());
        return;
    }
    GtkListStore* lines = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(control.inner)));
    gtk_list_store_clear(lines);
    for (const std::string& entry : source.entries)
        gtk_list_store_insert_with_values(lines, nullptr, -1, 0, entry.c_str(), -1);
}

// A control's place and size are its window rectangle's, inside the
// dialog's client area; a drop-down list is as high as it is closed.
void DialogView::place(Control& control, const model::Window& source)
{
    const RECT& shown = control.shownRect;
    if (shown.left == source.screen.left && shown.top == source.screen.top && shown.right == source.screen.right &&
        shown.bottom == source.screen.bottom)
        return;
    control.shownRect = source.screen;
    const model::Window& frame = *desktop().window(dialog);
    gtk_fixed_move(GTK_FIXED(layout), control.outer, source.screen.left - frame.screen.left,
                   source.screen.top - frame.screen.top);
    gtk_widget_set_size_request(control.outer, width(source.screen), height(source.screen));
}

// The widget with the keyboard focus is the model's focus control.
void DialogView::syncFocus()
{
    Control* focused = find(desktop().keyboardFocus());
    if (focused == nullptr || controlOf(gtk_window_get_focus(GTK_WINDOW(toplevel))) == focused)
        return;
    ++syncing;
    gtk_widget_grab_focus(focused->inner);
    --syncing;
}

void DialogView::clicked(GtkButton*, Control* control)
{
    control->view->act([control](model::ModalDialog& user) { user.click(control->id); });
}

// An owner-drawn control shows what its dialog draws for it, as it draws it.
gboolean DialogView::drawn(GtkWidget*, cairo_t* cairo, Control* control)
{
    for (const model::Paint& paint : model::paint(control->handle)) {
        const uint32_t color = model::systemColor(paint.color);
        cairo_set_source_rgb(cairo, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0);
        const RECT& r = paint.rect;
        if (paint.frame) {
            cairo_set_line_width(cairo, 1.0);
            cairo_rectangle(cairo, r.left + 0.5, r.top + 0.5, width(r) - 1.0, height(r) - 1.0);
            cairo_stroke(cairo);
        } else {
            cairo_rectangle(cairo, r.left, r.top, width(r), height(r));
            cairo_fill(cairo);
        }
    }
    return TRUE;
}

void DialogView::picked(GtkComboBox* combo, Control* control)
{
    const int entry = gtk_combo_box_get_active(combo);
    control->view->act([control, entry](model::ModalDialog& user) { user.choose(control->id, entry); });
}

void DialogView::edited(GtkEditable* editable, Control* control)
{
    const std::string text = gtk_entry_get_text(GTK_ENTRY(editable));
    control->view->act([control, &text](model::ModalDialog& user) { user.edit(control->id, text); });
}

// In a multiple-selection list box a click toggles its line; a line is
// selected only as the model says.
gboolean DialogView::lineSelectable(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean, gpointer view)
{
    return static_cast<DialogView*>(view)->syncing > 0 ? TRUE : FALSE;
}

void DialogView::toggleLine(Control& control, int line)
{
    act([&](model::ModalDialog& person) {
        std::vector<int> lines = person.selectedLines(control.id);
        const auto found = std::find(lines.begin(), lines.end(), line);
        if (found != lines.end())
            lines.erase(found);
        else
            lines.push_back(line);
        person.selectLines(control.id, lines);
    });
}

gboolean DialogView::pressedLine(GtkWidget* list, GdkEventButton* event, Control* control)
{
    if (event->type != GDK_BUTTON_PRESS || event->button != 1)
        return event->type != GDK_BUTTON_PRESS ? TRUE : FALSE;
    gtk_widget_grab_focus(list);
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(list), static_cast<gint>(event->x), static_cast<gint>(event->y),
                                       &path, nullptr, nullptr, nullptr))
        return TRUE;
    const int line = gtk_tree_path_get_indices(path)[0];
    control->view->syncing++;
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(list), path, nullptr, FALSE);
    control->view->syncing--;
    gtk_tree_path_free(path);
    control->view->toggleLine(*control, line);
    return TRUE;
}

gboolean DialogView::keyOnList(GtkWidget* list, GdkEventKey* event, Control* control)
{
    if (event->keyval != GDK_KEY_space)
        return FALSE;
    GtkTreePath* path = nullptr;
    gtk_tree_view_get_cursor(GTK_TREE_VIEW(list), &path, nullptr);
    if (path != nullptr) {
        control->view->toggleLine(*control, gtk_tree_path_get_indices(path)[0]);
        gtk_tree_path_free(path);
    }
    return TRUE;
}

gboolean DialogView::closing(GtkWidget*, GdkEvent*, DialogView* view)
{
    view->act([](model::ModalDialog& user) { user.close(); });
    return TRUE;
}

// The dialog manager's keys, before the focused widget sees them: a focused
// push button takes Return itself.
gboolean DialogView::keyPressed(GtkWidget*, GdkEventKey* event, DialogView* view)
{
    UINT key = 0;
    if (event->keyval == GDK_KEY_Escape)
        key = VK_ESCAPE;
    else if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter)
        key = VK_RETURN;
    else
        return FALSE;
    const Control* focused = view->controlOf(gtk_window_get_focus(GTK_WINDOW(view->toplevel)));
    if (key == VK_RETURN && focused != nullptr && focused->kind == Kind::PushButton)
        return FALSE;
    view->act([key](model::ModalDialog& user) { user.press(key); });
    return TRUE;
}

void DialogView::focusMoved(GtkWindow*, GtkWidget* widget, DialogView* view)
{
    Control* control = view->controlOf(widget);
    if (view->syncing > 0 || control == nullptr || desktop().keyboardFocus() == control->handle)
        return;
    ++view->syncing;
    desktop().setKeyboardFocus(control->handle);
    --view->syncing;
    view->syncAll();
}

// Where the window manager put the dialog is where its controls are.
gboolean DialogView::configured(GtkWidget* window, GdkEventConfigure*, DialogView* view)
{
    GdkWindow* client = gtk_widget_get_window(view->layout);
    if (client == nullptr)
        client = gtk_widget_get_window(window);
    gint left = 0, top = 0;
    gdk_window_get_origin(client, &left, &top);
    view->movedTo(left, top);
    return FALSE;
}

void DialogView::movedTo(int left, int top)
{
    model::Window& frame = *desktop().window(dialog);
    const LONG dx = left - frame.screen.left;
    const LONG dy = top - frame.screen.top;
    if (dx == 0 && dy == 0)
        return;
    const auto shift = [dx, dy](RECT& rect) { rect = RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy}; };
    shift(frame.screen);
    for (Control* control : controls) {
        shift(desktop().window(control->handle)->screen);
        shift(control->shownRect);
    }
}

}  // namespace linuxhost
