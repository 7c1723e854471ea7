// The desktop model shown on GTK 3 in the settings program: each modal
// dialog becomes a window of real widgets laid out as its template says,
// which show the model's controls as they change; what the person in front
// of it does (clicks, picks, typing, the close box, Return and Escape) goes
// to the model as the user's actions, as the simulated PC's scripted user's
// do. Window timers run on the monotonic clock in GLib's main loop.
#pragma once

#include "model/desktop.h"
#include "model/resources.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace linuxhost {

class DialogView;

class GtkDesktop final : public model::DesktopHost {
public:
    // Installs itself behind the process's desktop, with the templates of a
    // module; gtk_init must have run.
    explicit GtkDesktop(const model::ResourceTable& resources);
    // The templates of another module.
    void addResources(const model::ResourceTable& more) { resources.push_back(&more); }
    ~GtkDesktop();
    GtkDesktop(const GtkDesktop&) = delete;
    GtkDesktop& operator=(const GtkDesktop&) = delete;

    // The person in front of the screen: shows the dialog and runs the main
    // loop until the dialog ends.
    void attend(model::ModalDialog& dialog);
    // Shows the dialog and lets GTK draw it, without waiting for anyone.
    void show(model::ModalDialog& dialog);

    // The widget that shows a control, or a dialog's window; null for none.
    void* widget(HWND window) const;

    // The window of another program's (an X window id) that the dialogs
    // belong to and stay above; 0 for none.
    void setOwner(unsigned long window) { owner = window; }

    uint64_t ticks() const override;
    void idleUntil(uint64_t until) override;
    const model::DialogTemplate* dialogTemplate(HINSTANCE instance, int id) const override;
    model::BaseUnits baseUnits(const model::DialogTemplate& dialog) const override;
    LONG closedComboHeight(const model::DialogTemplate& dialog) const override;
    void dialogCreated(HWND dialog, const model::DialogTemplate& source) override;
    void dialogDestroyed(HWND dialog) override;
    void windowChanged(HWND window) override;
    int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT style) override;

private:
    struct FontMeasure {
        model::BaseUnits units;
        LONG comboHeight;
    };
    const FontMeasure& measure(const model::DialogTemplate& dialog) const;
    DialogView* viewOf(HWND window) const;
    // Delivers the window timers due by now; arms GLib for the next one.
    void armTimer();
    static int timerFired(void* self);

    std::vector<const model::ResourceTable*> resources;
    mutable std::map<std::string, FontMeasure> fonts;
    std::map<HWND, std::unique_ptr<DialogView>> views;
    unsigned timerSource = 0;
    uint64_t timerDue = 0;
    unsigned long owner = 0;
};

// A font's base units as the dialog manager measures them: the average width
// of the 52 letters, and the font's height.
model::BaseUnits measureBaseUnits(const char* fontName, int pointSize);

}  // namespace linuxhost
