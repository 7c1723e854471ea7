// The DirectInput model tells its platform of every change an effect goes
// through, so that a real backend can play and stop it: parameters, start,
// stop, a solo start stopping the others, the device let go, the release.
#include "platform.h"

#include "model/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingHost final : public model::InputHost {
public:
    DWORD now() const override { return 0; }
    bool isWindow(HWND window) const override { return window != nullptr; }
    HWND foreground() const override { return nullptr; }
    void effectChanged(model::Device&, const model::Effect& effect) override
    {
        heard.push_back(std::string(effect.released ? "released" : effect.started ? "playing" : "stopped"));
    }

    std::vector<std::string> heard;
};

class EffectNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = &model::input().host();
        model::input().setHost(host);
        model::DeviceSpec layout = model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(77), "Wheel");
        layout.forceFeedback = true;
        model::input().attach(layout);
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<LPVOID*>(&directInput), nullptr),
                  DI_OK);
        ASSERT_EQ(directInput->CreateDevice(layout.instance, &device, nullptr), DI_OK);
        ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
        ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        ASSERT_EQ(device->Acquire(), DI_OK);
    }

    void TearDown() override
    {
        directInput->Release();
        model::input().find(model::testGuid(77))->unplug();
        model::input().setHost(*previous);
    }

    LPDIRECTINPUTEFFECT createEffect()
    {
        DICONSTANTFORCE force{5000};
        DIEFFECT params{};
        params.dwSize = sizeof params;
        params.dwDuration = INFINITE;
        params.dwGain = 10000;
        params.cbTypeSpecificParams = sizeof force;
        params.lpvTypeSpecificParams = &force;
        LPDIRECTINPUTEFFECT effect = nullptr;
        EXPECT_EQ(device->CreateEffect(GUID_ConstantForce, &params, &effect, nullptr), DI_OK);
        return effect;
    }

    model::InputHost* previous = nullptr;
    RecordingHost host;
    HWND window = reinterpret_cast<HWND>(0x1234);
    LPDIRECTINPUT8A directInput = nullptr;
    LPDIRECTINPUTDEVICE8A device = nullptr;
};

TEST_F(EffectNotificationTest, StartStopAndReleaseAreEachHeard)
{
    LPDIRECTINPUTEFFECT effect = createEffect();
    ASSERT_EQ(effect->Start(1, 0), DI_OK);
    ASSERT_EQ(effect->Stop(), DI_OK);
    DICONSTANTFORCE force{8000};
    DIEFFECT params{};
    params.dwSize = sizeof params;
    params.cbTypeSpecificParams = sizeof force;
    params.lpvTypeSpecificParams = &force;
    ASSERT_EQ(effect->SetParameters(&params, DIEP_TYPESPECIFICPARAMS | DIEP_START), DI_OK);
    effect->Release();
    device->Release();
    EXPECT_EQ(host.heard, (std::vector<std::string>{"playing", "stopped", "playing", "released"}));
}

TEST_F(EffectNotificationTest, ASoloStartAndLettingTheDeviceGoStopTheOthersAudibly)
{
    LPDIRECTINPUTEFFECT small = createEffect();
    LPDIRECTINPUTEFFECT large = createEffect();
    ASSERT_EQ(small->Start(1, 0), DI_OK);
    host.heard.clear();
    ASSERT_EQ(large->Start(1, DIES_SOLO), DI_OK);
    EXPECT_EQ(host.heard, (std::vector<std::string>{"stopped", "stopped", "playing"}));
    host.heard.clear();
    ASSERT_EQ(device->Unacquire(), DI_OK);
    EXPECT_EQ(host.heard, (std::vector<std::string>{"stopped", "stopped"}));
    small->Release();
    large->Release();
    device->Release();
}

}  // namespace
