// The DirectInput model tells its platform of every change an effect goes
// through, so that a real backend can play and stop it: parameters, start,
// stop, a solo start stopping the others, the device let go, the release;
// and it creates no effect of a kind the platform cannot play.
#include "platform.h"

#include "model/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records, in order, one word for each effect change the input model reports, and gives fixed
// answers to its other questions. Any window handle but null counts as a window, which is why the
// fixture can use a made-up one.
class RecordingHost final : public model::InputHost {
public:
    DWORD now() const override { return 0; }
    bool isWindow(HWND window) const override { return window != nullptr; }
    HWND foreground() const override { return nullptr; }
    void effectChanged(model::Device&, const model::Effect& effect) override
    {
        // Release outranks the playing state, so an effect released while it plays is heard once,
        // as "released".
        heard.push_back(std::string(effect.released ? "released" : effect.started ? "playing" : "stopped"));
    }
    // Refuses just the one kind held in refused; constant forces and sines are accepted.
    bool playsEffect(model::Device&, REFGUID kind) override { return kind != refused; }

    std::vector<std::string> heard;
    GUID refused = GUID_Square;
};

// Attaches a force-feedback device to the model and acquires it through the DirectInput interface,
// with RecordingHost listening. Each test releases the device and the effects it was given;
// TearDown releases only the DirectInput object.
class EffectNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host set here is a member of the fixture, so the earlier one is kept and put back
        // before this one is destroyed.
        previous = &model::input().host();
        model::input().setHost(host);
        model::DeviceSpec layout = model::DeviceSpec::gameController(DI8DEVTYPE_GAMEPAD, model::testGuid(77), "Wheel");
        layout.forceFeedback = true;
        wheel = &model::input().attach(layout);
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<LPVOID*>(&directInput), nullptr),
                  DI_OK);
        ASSERT_EQ(directInput->CreateDevice(layout.instance, &device, nullptr), DI_OK);
        ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
        // DirectInput wants exclusive access for force feedback, and background access does not
        // depend on the window being in front. The format and this level both have to be set
        // before Acquire.
        ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        ASSERT_EQ(device->Acquire(), DI_OK);
    }

    void TearDown() override
    {
        directInput->Release();
        wheel->unplug();
        model::input().setHost(*previous);
    }

    // Creates an effect and checks the result against expected. A refused one comes back as null,
    // because the pointer starts out null.
    LPDIRECTINPUTEFFECT createEffect(const GUID& kind = GUID_ConstantForce, HRESULT expected = DI_OK)
    {
        DICONSTANTFORCE force{5000};
        DIPERIODIC wave{5000, 0, 0, 16666};
        DIEFFECT params{};
        params.dwSize = sizeof params;
        // An endless effect never runs out by itself, so each "stopped" that is heard has another
        // cause.
        params.dwDuration = INFINITE;
        params.dwGain = 10000;
        // Size and pointer must describe the same structure. Every kind except the constant force
        // is treated as periodic here.
        params.cbTypeSpecificParams = kind == GUID_ConstantForce ? sizeof force : sizeof wave;
        params.lpvTypeSpecificParams = kind == GUID_ConstantForce ? static_cast<void*>(&force) : &wave;
        LPDIRECTINPUTEFFECT effect = nullptr;
        EXPECT_EQ(device->CreateEffect(kind, &params, &effect, nullptr), expected);
        return effect;
    }

    model::InputHost* previous = nullptr;
    model::Device* wheel = nullptr;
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
    // DIEP_START starts the effect along with the new parameters, giving the second "playing"
    // without a call to Start.
    ASSERT_EQ(effect->SetParameters(&params, DIEP_TYPESPECIFICPARAMS | DIEP_START), DI_OK);
    effect->Release();
    device->Release();
    // The effect was still playing when released, yet no "stopped" comes before "released", and
    // releasing the device adds nothing.
    EXPECT_EQ(host.heard, (std::vector<std::string>{"playing", "stopped", "playing", "released"}));
}

TEST_F(EffectNotificationTest, ASoloStartAndLettingTheDeviceGoStopTheOthersAudibly)
{
    LPDIRECTINPUTEFFECT small = createEffect();
    LPDIRECTINPUTEFFECT large = createEffect();
    ASSERT_EQ(small->Start(1, 0), DI_OK);
    host.heard.clear();
    ASSERT_EQ(large->Start(1, DIES_SOLO), DI_OK);
    // Only the small effect was playing, but two stops are heard before the start: one for each
    // effect on the device, whatever its state.
    EXPECT_EQ(host.heard, (std::vector<std::string>{"stopped", "stopped", "playing"}));
    host.heard.clear();
    ASSERT_EQ(device->Unacquire(), DI_OK);
    // Again one stop per effect, although only the large one was playing.
    EXPECT_EQ(host.heard, (std::vector<std::string>{"stopped", "stopped"}));
    small->Release();
    large->Release();
    device->Release();
}

// DirectInput answers so for an effect the device does not list; the
// plugin then knows that the motor has no effect.
TEST_F(EffectNotificationTest, AKindThePlatformCannotPlayIsNotCreated)
{
    EXPECT_EQ(createEffect(GUID_Square, DIERR_DEVICENOTREG), nullptr);
    // A sine uses the same periodic parameters as the square, so the refusal above must come from
    // the kind.
    LPDIRECTINPUTEFFECT sine = createEffect(GUID_Sine);
    ASSERT_NE(sine, nullptr);
    sine->Release();
    device->Release();
}

// What the platform needs to tell the motors apart: the large motor's
// effect has its gain changed as its strength changes.
TEST_F(EffectNotificationTest, AnEffectRemembersThatItsGainWasChanged)
{
    LPDIRECTINPUTEFFECT fixed = createEffect();
    LPDIRECTINPUTEFFECT followed = createEffect();
    // Only the member named by DIEP_GAIN is applied, so the others can stay zero.
    DIEFFECT gain{};
    gain.dwSize = sizeof gain;
    gain.dwGain = 5019;
    ASSERT_EQ(followed->SetParameters(&gain, DIEP_GAIN), DI_OK);
    DICONSTANTFORCE force{8000};
    DIEFFECT params{};
    params.dwSize = sizeof params;
    params.cbTypeSpecificParams = sizeof force;
    params.lpvTypeSpecificParams = &force;
    // This effect is changed as well, but not in its gain, so the mark cannot come from just any
    // SetParameters. The gain passed at creation must not set it either.
    ASSERT_EQ(fixed->SetParameters(&params, DIEP_TYPESPECIFICPARAMS), DI_OK);
    // The list follows the order of creation, fixed first and followed second, and is read before
    // either is released.
    const auto& effects = wheel->effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_FALSE(effects[0]->gainChanged);
    EXPECT_TRUE(effects[1]->gainChanged);
    fixed->Release();
    followed->Release();
    device->Release();
}

}  // namespace
