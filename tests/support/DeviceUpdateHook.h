// The platform behind the DirectInput model, with a test's action run each
// time the plugin is about to acquire, poll or read a device: where the
// Linux backend reads its X connection and attaches the controllers plugged
// back, and so where Xlib may end the process or memory may run out. Every
// other answer stays the simulated PC's.
#pragma once

#include "model/input.h"

#include <functional>
#include <utility>

class DeviceUpdateHook final : public model::InputHost {
public:
    using Action = std::function<void(model::Device&)>;

    explicit DeviceUpdateHook(Action action) : platform(model::input().host()), action(std::move(action))
    {
        model::input().setHost(*this);
    }
    ~DeviceUpdateHook() { model::input().setHost(platform); }
    DeviceUpdateHook(const DeviceUpdateHook&) = delete;
    DeviceUpdateHook& operator=(const DeviceUpdateHook&) = delete;

    DWORD now() const override { return platform.now(); }
    bool isWindow(HWND window) const override { return platform.isWindow(window); }
    HWND foreground() const override { return platform.foreground(); }
    void updateDevices(model::Input& input, bool gameControllers) override
    {
        platform.updateDevices(input, gameControllers);
    }
    void updateDevice(model::Device& device) override
    {
        platform.updateDevice(device);
        action(device);
    }
    void effectChanged(model::Device& device, const model::Effect& effect) override
    {
        platform.effectChanged(device, effect);
    }

private:
    model::InputHost& platform;
    Action action;
};
