// The Linux desktop behind the DirectInput model: the system keyboard and
// mouse (with the instance GUIDs DirectInput gives them) read from X11 on the
// emulator's display, the game controllers from SDL2, the monotonic clock.
#pragma once

#include "sdlinput.h"
#include "x11desktop.h"

#include "model/input.h"

namespace linuxhost {

class LinuxHost final : public model::InputHost, private InputFeed::Receiver {
public:
    // A window of the process's own (the settings dialog) given as the
    // handle a host would give for it: a pointer to the variable that holds
    // its display. Null for any other window.
    using OwnWindows = HWND (*)(HWND window);
    void setOwnWindows(OwnWindows lookup) { ownWindows = lookup; }

    DWORD now() const override;
    bool isWindow(HWND window) const override;
    bool readsWith(const model::Device& device, HWND window) const override;
    HWND foreground() const override;
    void updateDevices(model::Input& input, bool gameControllers) override;
    void updateDevice(model::Device& device) override;
    bool playsEffect(model::Device& device, REFGUID kind) override;
    void effectChanged(model::Device& device, const model::Effect& effect) override;
    void connectionChanged(model::Device& device) override;

    // The X keysym of the key with this DirectInput code, 0 if none.
    unsigned long keysymOf(BYTE scanCode) const;

    // Ends the threads of the plugin's own, leaving everything else as it is.
    void stopThreads() { x11.stopReader(); }

private:
    // What the X display sends, into the system keyboard and mouse.
    void keyChanged(BYTE scanCode, bool down) override;
    void buttonChanged(unsigned button, bool down) override;
    void mouseMoved(LONG dx, LONG dy) override;
    void focusLost() override;
    size_t keyEventsWanted() override { return keyboard != nullptr ? keyboard->eventsWanted() : 0; }
    size_t buttonEventsWanted() override { return mouse != nullptr ? mouse->eventsWanted() : 0; }

    OwnWindows ownWindows = nullptr;
    mutable HWND window = nullptr;  // as the plugin named it
    mutable X11Desktop x11{*this};
    SdlControllers controllers;
    model::Device* keyboard = nullptr;
    model::Device* mouse = nullptr;
};

// The host of the process, installed behind the model on first use.
LinuxHost& host();
// An unloading that let go of everything: the host goes, with what it holds
// (the X connection, the controllers and SDL), the parallel ports the port
// driver claimed and the model's devices, so that a host that loads the
// library again and again keeps nothing of each load.
void releaseHost();

}  // namespace linuxhost
