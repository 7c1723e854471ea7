// The motors on a pad that only rumbles (an SDL virtual joystick with a
// rumble callback, as most gamepads on SDL's HIDAPI drivers): the plugin's
// motor effects of every kind reach SDL's rumble, the large motor on the
// low-frequency motor and the small one on the high-frequency motor, and
// such a pad is a force-feedback device of the dialog's list; a pad that
// neither rumbles nor has haptic effects is not.
#include "LinuxTestSupport.h"
#include "VirtualPad.h"
#include "sdlinput.h"

#include "DIPSXDevice.h"
#include "DInput.h"

#include <algorithm>

using namespace linuxtest;

namespace {

PadModel rumblingPad(bool rumbles)
{
    PadModel model{rumbles ? "Rumbling Pad" : "Silent Pad"};
    model.rumbles = rumbles;
    return model;
}

char moduleTag;

class RumbleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(emulator.display, nullptr);
        ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    }

    HWND window() { return static_cast<HWND>(emulator.hostWindow()); }
    GUID instance(const VirtualPad& of) const { return linuxhost::instanceGuid(of.guid(), 0); }

    XClient emulator;
    VirtualPad pad{rumblingPad(true)};
    HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleTag);
};

const GUID* const kinds[] = {&GUID_ConstantForce, &GUID_Square,     &GUID_Sine,
                             &GUID_Triangle,      &GUID_SawtoothUp, &GUID_SawtoothDown};

// Strength 255 is the large effect's full gain, 128 a gain of 5019; the
// small motor plays at its fixed gain of 3000.
TEST_F(RumbleTest, EachMotorsEffectOfEveryKindRumblesItsOwnMotorWithItsStrength)
{
    for (const GUID* kind : kinds) {
        DInput dInput;
        ASSERT_TRUE(dInput.init(module));
        DIDevice* device = dInput.getDIDevicePointer(instance(pad));
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->isFFB());
        ASSERT_TRUE(device->setSmallVibrationType(*kind));
        ASSERT_TRUE(device->setLargeVibrationType(*kind));
        dInput.selectAllDIDevice();
        ASSERT_TRUE(dInput.open(window()));
        ASSERT_TRUE(device->Poll());

        const struct {
            bool large;
            unsigned char value;
            Uint16 low, high;
        } commands[] = {{true, 255, 65535, 0}, {false, 1, 65535, 19660}, {true, 128, 32892, 19660},
                        {false, 0, 32892, 0},  {true, 0, 0, 0}};
        for (const auto& command : commands) {
            if (command.large)
                device->LargeVibration(command.value);
            else
                device->SmallVibration(command.value);
            EXPECT_EQ(pad.rumble.low, command.low) << (command.large ? "large " : "small ") << int(command.value);
            EXPECT_EQ(pad.rumble.high, command.high) << (command.large ? "large " : "small ") << int(command.value);
        }
    }
}

// Each read renews the rumble of a held motor (SDL ends a rumble after the
// length it was given) without sending the pad anything new.
TEST_F(RumbleTest, ReadsKeepAHeldMotorRumblingUnchanged)
{
    DInput dInput;
    ASSERT_TRUE(dInput.init(module));
    DIDevice* device = dInput.getDIDevicePointer(instance(pad));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->setLargeVibrationType(GUID_Sine));
    dInput.selectAllDIDevice();
    ASSERT_TRUE(dInput.open(window()));
    ASSERT_TRUE(device->Poll());
    ASSERT_TRUE(device->LargeVibration(200));
    const unsigned changes = pad.rumble.changes;
    for (int read = 0; read < 100; ++read) {
        ASSERT_TRUE(device->Poll());
        ASSERT_TRUE(device->LargeVibration(200));
    }
    EXPECT_EQ(pad.rumble.changes, changes);
    EXPECT_EQ(pad.rumble.low, 200 * 10000 / 255 * 65535 / 10000);
    dInput.close();
}

TEST_F(RumbleTest, APadThatRumblesIsListedForForceFeedbackAndOneThatCannotIsNot)
{
    VirtualPad silent(rumblingPad(false));
    ASSERT_NE(silent.joystick, nullptr) << SDL_GetError();
    DIPSXDevice source;
    ASSERT_TRUE(source.initConfig(module, window()));
    std::vector<VibrationConfig> listed;
    ASSERT_TRUE(source.getVibrationConfigVector(listed));
    const auto has = [&](const GUID& guid) {
        return std::any_of(listed.begin(), listed.end(), [&](const VibrationConfig& c) { return c.guid == guid; });
    };
    EXPECT_TRUE(has(instance(pad)));
    EXPECT_FALSE(has(instance(silent)));
    source.termConfig();
}

}  // namespace
