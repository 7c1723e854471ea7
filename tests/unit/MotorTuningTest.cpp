// The motors' strengths and their swapping as each backend plays them: the
// gain and magnitude of DirectInput's effects, the speeds of an XInput
// pad's motors; and nothing changed when nothing is tuned.
#include "DIDeviceXInput.h"
#include "DIPSXDevice.h"

#include "DirectInputTest.h"

namespace {

MotorTuning motors(unsigned small, unsigned large, bool swapped = false)
{
    MotorTuning tuning;
    tuning.smallStrength = small;
    tuning.largeStrength = large;
    tuning.swapped = swapped;
    return tuning;
}

// Effects are made after the motors are tuned, as a start hands them over.
using EffectStrengthTest = ForceFeedbackPadTest;

struct StrengthCase {
    const char* name;
    MotorTuning tuning;
    DWORD smallGain;      // the small motor's effect as made
    DWORD largeGainAt128; // the large motor's effect while the game asks for 128
    DWORD largeGainAt255;
};

class EffectStrengthTableTest : public EffectStrengthTest, public ::testing::WithParamInterface<StrengthCase> {};

TEST_P(EffectStrengthTableTest, TheEffectsPlayAtTheMotorsStrengths)
{
    start(GetParam().tuning);
    EXPECT_EQ(smallEffect().gain(), GetParam().smallGain);
    EXPECT_EQ(smallEffect().periodic()->dwMagnitude, 10000u);
    EXPECT_TRUE(device().SmallVibration(1));
    EXPECT_TRUE(smallEffect().playing());
    EXPECT_TRUE(device().LargeVibration(128));
    EXPECT_EQ(largeEffect().gain(), GetParam().largeGainAt128);
    EXPECT_TRUE(device().LargeVibration(255));
    EXPECT_EQ(largeEffect().gain(), GetParam().largeGainAt255);
    EXPECT_EQ(largeEffect().constantForce()->lMagnitude, 10000);
    // The small motor's gain never changes once made.
    EXPECT_FALSE(smallEffect().gainChanged);
}

INSTANTIATE_TEST_SUITE_P(Strengths, EffectStrengthTableTest,
                         ::testing::Values(StrengthCase{"Untuned", MotorTuning(), 3000, 5019, 10000},
                                           StrengthCase{"Half", motors(50, 50), 1500, 2509, 5000},
                                           StrengthCase{"Double", motors(200, 200), 6000, 10000, 10000},
                                           StrengthCase{"SmallOff", motors(0, 100), 0, 5019, 10000},
                                           StrengthCase{"LargeOff", motors(100, 0), 3000, 0, 0}),
                         [](const ::testing::TestParamInfo<StrengthCase>& info) { return std::string(info.param.name); });

// Untuned, the calls are those the plugin made before it could be tuned:
// the large effect's gain set once per strength, the small effect never.
TEST_F(EffectStrengthTest, UntunedMotorsMakeTheCallsTheyAlwaysMade)
{
    start(MotorTuning());
    device().SmallVibration(1);
    device().LargeVibration(128);
    device().LargeVibration(255);
    device().SmallVibration(0);
    device().LargeVibration(0);
    EXPECT_EQ(pad.calls(model::Call::EffectSetParameters), 2u);
    EXPECT_EQ(pad.calls(model::Call::EffectStart), 2u);
    EXPECT_EQ(pad.calls(model::Call::CreateEffect), 2u);
}

// Swapped, the small motor plays on the large motor's effect at the small
// motor's gain, and the large motor on the small motor's effect: made with
// the most the large motor asks, its magnitude follows the strength, its
// gain stays.
TEST_F(EffectStrengthTest, SwappedMotorsPlayOnEachOthersEffects)
{
    start(motors(100, 50, true));
    EXPECT_EQ(smallEffect().gain(), 5000u);
    EXPECT_TRUE(device().SmallVibration(1));
    EXPECT_TRUE(largeEffect().playing());
    EXPECT_FALSE(smallEffect().playing());
    EXPECT_EQ(largeEffect().gain(), 3000u);
    EXPECT_EQ(largeEffect().constantForce()->lMagnitude, 10000);
    EXPECT_TRUE(device().LargeVibration(128));
    EXPECT_TRUE(smallEffect().playing());
    EXPECT_EQ(smallEffect().periodic()->dwMagnitude, 5018u);
    EXPECT_EQ(smallEffect().gain(), 5000u);
    EXPECT_FALSE(smallEffect().gainChanged);
    EXPECT_TRUE(device().LargeVibration(255));
    EXPECT_EQ(smallEffect().periodic()->dwMagnitude, 10000u);
    EXPECT_EQ(smallEffect().periodic()->dwPeriod, 16666u);
    EXPECT_TRUE(device().SmallVibration(0));
    EXPECT_FALSE(largeEffect().playing());
    EXPECT_TRUE(device().LargeVibration(0));
    EXPECT_FALSE(smallEffect().playing());
}

// New strengths let the effects go, to be made again with them.
TEST_F(EffectStrengthTest, NewStrengthsRemakeTheEffects)
{
    start(MotorTuning());
    device().setMotorTuning(motors(100, 100));
    EXPECT_EQ(pad.calls(model::Call::CreateEffect), 2u);
    device().setMotorTuning(motors(150, 100));
    EXPECT_FALSE(device().isVibration());
    ASSERT_TRUE(device().setSmallVibrationType(GUID_Sine));
    EXPECT_EQ(pad.effects().back()->gain(), 4500u);
}

class XInputStrengthTest : public DirectInputTest {
protected:
    // The pad in slot 0 with the motors tuned through the input source, as
    // a start hands them over.
    void start(const MotorTuning& tuning)
    {
        ASSERT_TRUE(source.init(instance));
        ASSERT_TRUE(source.addKeyConfig(14, DeviceKeyConfig{KeyConfigTag, slot, {{DIJOFS_BUTTON(0), 0}}}));
        const VibrationConfig effects{slot, GUID_Square, GUID_ConstantForce, nullptr};
        ASSERT_TRUE(source.setMotorTuning(slot, tuning));
        ASSERT_TRUE(source.addSmallVibrationConfig(effects));
        ASSERT_TRUE(source.addLargeVibrationConfig(effects));
        ASSERT_TRUE(source.open(window));
    }
    std::pair<WORD, WORD> speeds() const { return {pad.vibration().wLeftMotorSpeed, pad.vibration().wRightMotorSpeed}; }

    const GUID slot = DIDeviceXInput::slotGuid(0);
    sim::XInputPad& pad = machine().xinput.connect(0);
    DIPSXDevice source;
};

struct SpeedCase {
    const char* name;
    MotorTuning tuning;
    std::pair<WORD, WORD> small;     // left and right with the small motor on
    std::pair<WORD, WORD> largeAt128;
};

class XInputSpeedTest : public XInputStrengthTest, public ::testing::WithParamInterface<SpeedCase> {};

// The large motor on the left (low-frequency) motor, the small one on the
// right, unless swapped; each at its strength, at most full speed.
TEST_P(XInputSpeedTest, TheMotorsRunAtTheirStrengthsOnTheirSide)
{
    start(GetParam().tuning);
    source.SmallVibration(1);
    EXPECT_EQ(speeds(), GetParam().small);
    source.SmallVibration(0);
    source.LargeVibration(128);
    EXPECT_EQ(speeds(), GetParam().largeAt128);
    source.LargeVibration(0);
    EXPECT_EQ(speeds(), (std::pair<WORD, WORD>{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Strengths, XInputSpeedTest,
    ::testing::Values(SpeedCase{"Untuned", MotorTuning(), {0, 19660}, {32892, 0}},
                      SpeedCase{"Half", motors(50, 50), {0, 9830}, {16442, 0}},
                      SpeedCase{"Double", motors(200, 200), {0, 39321}, {65535, 0}},
                      SpeedCase{"Swapped", motors(100, 100, true), {19660, 0}, {0, 32892}},
                      SpeedCase{"SwappedAndStrong", motors(200, 150, true), {39321, 0}, {0, 49341}}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

TEST_F(XInputStrengthTest, AnAbsentDeviceTakesNoTuning)
{
    ASSERT_TRUE(source.init(instance));
    EXPECT_FALSE(source.setMotorTuning(DIDeviceXInput::slotGuid(3), motors(50, 50)));
}

}  // namespace
