// The motor effects of a force-feedback game controller, on the simulated clock.
#include "DirectInputTest.h"

namespace {

class VibrationTest : public ForceFeedbackPadTest {
protected:
    void SetUp() override { start(); }

    unsigned starts() const { return pad.calls(model::Call::EffectStart); }
};

TEST_F(VibrationTest, EffectsAreDescribedAsTheMotorsNeed)
{
    ASSERT_EQ(pad.effects().size(), 2u);
    const model::Effect& small = smallEffect();
    EXPECT_EQ(small.type, GUID_Sine);
    EXPECT_EQ(small.params.dwFlags, DWORD(DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS));
    EXPECT_EQ(small.params.dwDuration, 3000000u);
    EXPECT_EQ(small.gain(), 3000u);
    EXPECT_EQ(small.params.dwTriggerButton, DIEB_NOTRIGGER);
    ASSERT_EQ(small.params.cAxes, 1u);
    EXPECT_EQ(small.axes[0], DWORD(DIJOFS_X));
    EXPECT_EQ(small.directions[0], 0);
    EXPECT_EQ(small.params.lpEnvelope, nullptr);
    ASSERT_NE(small.periodic(), nullptr);
    EXPECT_EQ(small.periodic()->dwMagnitude, 10000u);
    EXPECT_EQ(small.periodic()->dwPeriod, 16666u);
    EXPECT_EQ(small.periodic()->lOffset, 0);

    EXPECT_EQ(largeEffect().gain(), 10000u);
    ASSERT_NE(largeEffect().constantForce(), nullptr);
    EXPECT_EQ(largeEffect().constantForce()->lMagnitude, 10000);
    EXPECT_TRUE(device().isVibration());
}

TEST_F(VibrationTest, SmallMotorStartsAtOnceAfterOpenAndPlaysThreeSeconds)
{
    EXPECT_TRUE(device().SmallVibration(1));
    EXPECT_EQ(starts(), 1u);
    EXPECT_TRUE(smallEffect().playing());
    EXPECT_EQ(smallEffect().iterations, 1u);
    wait(2999);
    EXPECT_TRUE(smallEffect().playing());
    wait(1);
    EXPECT_FALSE(smallEffect().playing());
}

TEST_F(VibrationTest, RepeatedCommandWhilePlayingOnlyAsksTheStatus)
{
    ASSERT_TRUE(device().SmallVibration(1));
    wait(1000);
    const unsigned stops = pad.calls(model::Call::EffectStop);
    EXPECT_TRUE(device().SmallVibration(1));
    EXPECT_TRUE(device().SmallVibration(1));
    EXPECT_EQ(starts(), 1u);
    EXPECT_EQ(pad.calls(model::Call::EffectStop), stops);
    EXPECT_EQ(pad.calls(model::Call::EffectGetEffectStatus), 2u);
}

TEST_F(VibrationTest, MotorThatStaysOnRestartsWhenTheEffectEnds)
{
    ASSERT_TRUE(device().SmallVibration(1));
    wait(3100);
    EXPECT_TRUE(device().SmallVibration(1));
    EXPECT_EQ(starts(), 2u);
    EXPECT_TRUE(smallEffect().playing());
}

TEST_F(VibrationTest, SmallMotorStaysSilentWithin2000msOfItsStart)
{
    ASSERT_TRUE(device().SmallVibration(1));
    wait(500);
    EXPECT_TRUE(device().SmallVibration(0));
    EXPECT_FALSE(smallEffect().playing());
    wait(500);
    EXPECT_TRUE(device().SmallVibration(1));
    EXPECT_EQ(starts(), 1u);
    EXPECT_FALSE(smallEffect().playing());
    wait(1001);
    EXPECT_TRUE(device().SmallVibration(1));
    EXPECT_EQ(starts(), 2u);
    EXPECT_TRUE(smallEffect().playing());
}

TEST_F(VibrationTest, SmallMotorStartIsPrecededByStopAndDownload)
{
    ASSERT_TRUE(device().SmallVibration(200));
    EXPECT_EQ(pad.calls(model::Call::EffectStop), 1u);
    EXPECT_EQ(pad.calls(model::Call::EffectDownload), 1u);
    EXPECT_TRUE(smallEffect().downloaded);
}

TEST_F(VibrationTest, SwitchingOffStopsTheEffectOnce)
{
    ASSERT_TRUE(device().LargeVibration(255));
    const unsigned stops = pad.calls(model::Call::EffectStop);
    EXPECT_TRUE(device().LargeVibration(0));
    EXPECT_EQ(pad.calls(model::Call::EffectStop), stops + 1);
    EXPECT_FALSE(largeEffect().playing());
    EXPECT_EQ(starts(), 1u);
}

TEST_F(VibrationTest, LargeMotorGainFollowsTheStrength)
{
    struct Case {
        unsigned char strength;
        DWORD gain;
    };
    for (const Case& c : {Case{255, 10000}, Case{128, 5019}, Case{1, 39}}) {
        EXPECT_TRUE(device().LargeVibration(c.strength));
        EXPECT_EQ(largeEffect().gain(), c.gain) << int(c.strength);
    }
    EXPECT_EQ(pad.calls(model::Call::EffectSetParameters), 3u);
    EXPECT_EQ(starts(), 1u);
}

TEST_F(VibrationTest, LargeMotorRestartsAtOnceWhenItWasOff)
{
    ASSERT_TRUE(device().LargeVibration(200));
    wait(300);
    ASSERT_TRUE(device().LargeVibration(0));
    wait(300);
    EXPECT_TRUE(device().LargeVibration(200));
    EXPECT_EQ(starts(), 2u);
    EXPECT_TRUE(largeEffect().playing());
    EXPECT_EQ(largeEffect().gain(), 200u * 10000 / 255);
}

TEST_F(VibrationTest, FailedStartIsReported)
{
    pad.fail(model::Call::EffectStart, E_FAIL, 2);
    EXPECT_FALSE(device().LargeVibration(90));
    EXPECT_FALSE(device().SmallVibration(1));
}

TEST_F(VibrationTest, RequestingTheSameKindKeepsTheEffect)
{
    EXPECT_TRUE(device().setSmallVibrationType(GUID_Sine));
    EXPECT_EQ(pad.calls(model::Call::CreateEffect), 2u);
    EXPECT_FALSE(smallEffect().released);
}

TEST_F(VibrationTest, AnotherKindReplacesTheEffect)
{
    EXPECT_TRUE(device().setSmallVibrationType(GUID_SawtoothDown));
    ASSERT_EQ(pad.effects().size(), 3u);
    EXPECT_TRUE(smallEffect().released);
    EXPECT_EQ(pad.effects()[2]->type, GUID_SawtoothDown);
    VibrationConfig config = {};
    EXPECT_TRUE(device().getVibrationConfig(config));
    EXPECT_EQ(config.guid, model::testGuid(1));
    EXPECT_EQ(config.smallGuid, GUID_SawtoothDown);
    EXPECT_EQ(config.largeGuid, GUID_ConstantForce);
    EXPECT_STREQ(config.name, "Pad 1");
}

TEST_F(VibrationTest, NoneOrAnUnknownKindRemovesTheEffect)
{
    for (const GUID& kind : {GUID(), GUID_RampForce}) {
        ASSERT_TRUE(device().setSmallVibrationType(GUID_Triangle));
        EXPECT_FALSE(device().setSmallVibrationType(kind));
        VibrationConfig config = {};
        EXPECT_FALSE(device().getVibrationConfig(config));
        EXPECT_EQ(config.smallGuid, GUID());
        EXPECT_EQ(config.largeGuid, GUID_ConstantForce);
        EXPECT_FALSE(device().SmallVibration(1));
    }
    EXPECT_EQ(pad.calls(model::Call::EffectUnload), 3u);
}

TEST_F(VibrationTest, FailedCreationLeavesNoEffect)
{
    pad.fail(model::Call::CreateEffect, E_OUTOFMEMORY);
    EXPECT_FALSE(device().setLargeVibrationType(GUID_Square));
    EXPECT_FALSE(device().LargeVibration(10));
    EXPECT_TRUE(device().isVibration());
}

TEST_F(VibrationTest, DestructionUnloadsSmallThenLargeBeforeTheDevice)
{
    dInput.reset();
    EXPECT_TRUE(smallEffect().released);
    EXPECT_TRUE(largeEffect().released);
    EXPECT_EQ(pad.calls(model::Call::EffectUnload), 2u);
    EXPECT_EQ(pad.connection(), nullptr);
}

class NoForceFeedbackTest : public DirectInputTest {};

TEST_F(NoForceFeedbackTest, DeviceWithoutForceFeedbackRefusesMotorsAndEffects)
{
    attachPad(1);
    DInput dInput;
    ASSERT_TRUE(dInput.init(instance));
    DIDevice& device = *dInput.getDIDevicePointer(model::testGuid(1));
    EXPECT_FALSE(device.SmallVibration(1));
    EXPECT_FALSE(device.LargeVibration(1));
    EXPECT_FALSE(device.setSmallVibrationType(GUID_Sine));
    EXPECT_FALSE(device.isVibration());
}

}  // namespace
