#include "gtkdesktop.h"

#include "gtkdialog.h"
#include "host.h"

#include "model/dialogs.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

namespace linuxhost {

namespace {

const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The widget name that carries a dialog font's style.
std::string styleName(const model::DialogTemplate& dialog)
{
    std::string name = "padOstrakin-";
    for (const char* c = dialog.fontName; *c != '\0'; ++c)
        name += g_ascii_isalnum(*c) ? *c : '-';
    return name + "-" + std::to_string(dialog.pointSize);
}

// The template's font on every widget of its dialogs, and widgets compact
// enough for the template's sizes, as Windows' controls are. "@" stands for
// the dialog's widget name.
const char DialogStyle[] = R"(
@, @ * { font-family: "FONT"; font-size: SIZEpt; }
@ button, @ entry, @ combobox button { min-height: 0; min-width: 0; padding: 0 4px; }
@ combobox arrow { min-height: 0; min-width: 12px; }
@ radiobutton radio, @ checkbutton check { min-width: 12px; min-height: 12px; margin: 0 4px 0 0; }
@ frame > label { margin: 0 2px; }
)";

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void installStyle(const model::DialogTemplate& dialog)
{
    std::string css = DialogStyle;
    replaceAll(css, "@", "#" + styleName(dialog));
    replaceAll(css, "FONT", dialog.fontName);
    replaceAll(css, "SIZE", std::to_string(dialog.pointSize));
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// How high a closed drop-down list of the dialog's style is.
LONG comboHeight(const model::DialogTemplate& dialog)
{
    GtkWidget* window = gtk_offscreen_window_new();
    gtk_widget_set_name(window, styleName(dialog).c_str());
    GtkWidget* combo = gtk_combo_box_text_new();
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), "DigitalPad");
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    gtk_container_add(GTK_CONTAINER(window), combo);
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(combo, &minimum, &natural);
    gtk_widget_destroy(window);
    return minimum;
}

// The display the dialogs are on, in the variable a host would hand over.
unsigned long dialogDisplay = 0;

HWND ownWindow(HWND window)
{
    return window != nullptr && model::desktop().isWindow(window) ? reinterpret_cast<HWND>(&dialogDisplay) : nullptr;
}

// Makes a window transient for another program's, unless that one is gone.
void belongTo(GtkWidget* toplevel, unsigned long owner)
{
    gtk_widget_realize(toplevel);
    GdkDisplay* display = gtk_widget_get_display(toplevel);
    gdk_x11_display_error_trap_push(display);
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, owner);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (foreign == nullptr)
        return;
    gdk_window_set_transient_for(gtk_widget_get_window(toplevel), foreign);
    g_object_unref(foreign);
}

}  // namespace

model::BaseUnits measureBaseUnits(const char* fontName, int pointSize)
{
    PangoContext* context = gdk_pango_context_get();
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, fontName);
    pango_font_description_set_size(font, pointSize * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, Letters, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    pango_font_description_free(font);
    g_object_unref(context);
    return model::BaseUnits{(width / 26 + 1) / 2, height};
}

GtkDesktop::GtkDesktop(const model::ResourceTable& resources) : resources{&resources}
{
    dialogDisplay = reinterpret_cast<unsigned long>(gdk_x11_display_get_xdisplay(gdk_display_get_default()));
    host().setOwnWindows(ownWindow);
    model::desktop().setHost(*this);
    model::desktop().setDialogUser([this](model::ModalDialog& dialog) { attend(dialog); });
}

GtkDesktop::~GtkDesktop()
{
    if (timerSource != 0)
        g_source_remove(timerSource);
    model::desktop().setDialogUser(nullptr);
    host().setOwnWindows(nullptr);
}

uint64_t GtkDesktop::ticks() const { return static_cast<uint64_t>(g_get_monotonic_time() / 1000); }

void GtkDesktop::idleUntil(uint64_t until)
{
    struct Alarm {
        bool rang = false;
    };
    while (ticks() < until) {
        Alarm alarm;
        const guint source = g_timeout_add(
            static_cast<guint>(until - ticks()),
            [](gpointer data) -> gboolean {
                static_cast<Alarm*>(data)->rang = true;
                return G_SOURCE_REMOVE;
            },
            &alarm);
        g_main_context_iteration(nullptr, TRUE);
        if (!alarm.rang)
            g_source_remove(source);
    }
}

// The process has one module with dialogs, the plugin; a test adds its own.
const model::DialogTemplate* GtkDesktop::dialogTemplate(HINSTANCE, int id) const
{
    for (const model::ResourceTable* table : resources) {
        if (const model::DialogTemplate* found = table->dialog(id))
            return found;
    }
    return nullptr;
}

const GtkDesktop::FontMeasure& GtkDesktop::measure(const model::DialogTemplate& dialog) const
{
    const std::string name = styleName(dialog);
    auto found = fonts.find(name);
    if (found == fonts.end()) {
        installStyle(dialog);
        found = fonts.emplace(name, FontMeasure{measureBaseUnits(dialog.fontName, dialog.pointSize), comboHeight(dialog)})
                    .first;
    }
    return found->second;
}

model::BaseUnits GtkDesktop::baseUnits(const model::DialogTemplate& dialog) const { return measure(dialog).units; }

LONG GtkDesktop::closedComboHeight(const model::DialogTemplate& dialog) const { return measure(dialog).comboHeight; }

// A dialog opened from another keeps to it, as its modal child.
void GtkDesktop::dialogCreated(HWND dialog, const model::DialogTemplate& source)
{
    DialogView* owner = viewOf(model::desktop().window(dialog)->owner);
    auto& view = views[dialog] = std::make_unique<DialogView>(dialog, styleName(source), measure(source).units.y);
    if (owner != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(view->window()), GTK_WINDOW(owner->window()));
        gtk_window_set_modal(GTK_WINDOW(view->window()), TRUE);
    }
}

void GtkDesktop::dialogDestroyed(HWND dialog) { views.erase(dialog); }

DialogView* GtkDesktop::viewOf(HWND window) const
{
    for (const auto& view : views) {
        if (view.second->shows(window))
            return view.second.get();
    }
    return nullptr;
}

void GtkDesktop::windowChanged(HWND window)
{
    if (DialogView* view = viewOf(window))
        view->sync(window);
}

void* GtkDesktop::widget(HWND window) const
{
    DialogView* view = viewOf(window);
    return view != nullptr ? view->widget(window) : nullptr;
}

void GtkDesktop::show(model::ModalDialog& dialog)
{
    DialogView* view = viewOf(dialog.window());
    if (view == nullptr)
        return;
    if (owner != 0)
        belongTo(view->window(), owner);
    view->show(dialog);
    // Until the window is on the screen, its widgets have no place there.
    const uint64_t limit = ticks() + 5000;
    while (!gtk_widget_get_mapped(view->window()) && ticks() < limit)
        idleUntil(ticks() + 10);
    while (gtk_events_pending())
        gtk_main_iteration();
}

void GtkDesktop::attend(model::ModalDialog& dialog)
{
    show(dialog);
    while (!dialog.ended()) {
        armTimer();
        g_main_context_iteration(nullptr, TRUE);
    }
    if (timerSource != 0)
        g_source_remove(timerSource);
    timerSource = 0;
}

void GtkDesktop::armTimer()
{
    uint64_t due = 0;
    const bool running = model::desktop().nextTimerDue(due);
    if (timerSource != 0 && (!running || due != timerDue)) {
        g_source_remove(timerSource);
        timerSource = 0;
    }
    if (!running || timerSource != 0)
        return;
    timerDue = due;
    const uint64_t now = ticks();
    timerSource = g_timeout_add(static_cast<guint>(due > now ? due - now : 0), timerFired, this);
}

int GtkDesktop::timerFired(void* self)
{
    auto* desktop = static_cast<GtkDesktop*>(self);
    desktop->timerSource = 0;
    while (model::desktop().deliverTimer(desktop->ticks())) {
    }
    return G_SOURCE_REMOVE;
}

int GtkDesktop::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    DialogView* view = viewOf(owner);
    GtkWidget* box = gtk_message_dialog_new(view != nullptr ? GTK_WINDOW(view->window()) : nullptr, GTK_DIALOG_MODAL,
                                            GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    return IDOK;
}

}  // namespace linuxhost
