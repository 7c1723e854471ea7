// DirectInput effects as SDL plays them: each kind the plugin offers, the
// effect's gain applied to its strength, and its timing; and as the rumble
// of a pad without haptic effects, motor by motor as time passes.
#include "sdlforce.h"

#include <gtest/gtest.h>

namespace {

// Fills the effect through setParameters with a half-second wave at full gain whose direction is
// zero on both axes, then returns the same object so that a call can be nested in another. The
// wave, axes and direction are locals that are gone on return, while the tests use the effect
// afterwards, so setParameters has to keep copies of its own.
model::Effect& periodic(model::Effect& effect, const GUID& type, DWORD magnitude, DWORD periodMicroseconds)
{
    DIPERIODIC wave{magnitude, 0, 0, periodMicroseconds};
    LONG direction[2] = {0, 0};
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};
    DIEFFECT params{sizeof(DIEFFECT), DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS, 500000, 0, 10000, DIEB_NOTRIGGER, 0, 2,
                    axes, direction, nullptr, sizeof wave, &wave, 0};
    effect.type = type;
    effect.setParameters(params, DIEP_DURATION | DIEP_GAIN | DIEP_AXES | DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS);
    return effect;
}

struct KindCase {
    const GUID* type;
    Uint16 sdlType;
};

// A square wave is expected to play as a sine, so two rows share one SDL type.
const KindCase kinds[] = {
    {&GUID_Sine, SDL_HAPTIC_SINE},
    {&GUID_Triangle, SDL_HAPTIC_TRIANGLE},
    {&GUID_SawtoothUp, SDL_HAPTIC_SAWTOOTHUP},
    {&GUID_SawtoothDown, SDL_HAPTIC_SAWTOOTHDOWN},
    {&GUID_Square, SDL_HAPTIC_SINE},  // SDL 2 has no square wave
};

TEST(HapticEffect, EachPeriodicKindPlaysWithItsStrengthPeriodAndLength)
{
    for (const KindCase& kind : kinds) {
        model::Effect effect;
        SDL_HapticEffect haptic;
        // The assertion ends the test on a refusal, so the checks below never read a structure
        // that was not filled in.
        ASSERT_TRUE(linuxhost::toHapticEffect(periodic(effect, *kind.type, 10000, 100000), haptic));
        EXPECT_EQ(haptic.type, kind.sdlType);
        // Full magnitude at full gain, 10000 of 10000 each, is SDL's largest level, 32767.
        // DirectInput's microseconds become SDL's milliseconds: a period of 100000 gives 100 and a
        // duration of 500000 gives 500.
        EXPECT_EQ(haptic.periodic.magnitude, 32767);
        EXPECT_EQ(haptic.periodic.period, 100);
        EXPECT_EQ(haptic.periodic.length, 500u);
        EXPECT_EQ(haptic.periodic.direction.type, SDL_HAPTIC_CARTESIAN);
    }
}

TEST(HapticEffect, AConstantForceTakesTheGainAndAnEndlessLength)
{
    model::Effect effect;
    DICONSTANTFORCE force{-10000};
    DIEFFECT params{};
    params.dwSize = sizeof params;
    params.dwDuration = INFINITE;
    params.dwGain = 5000;
    params.cbTypeSpecificParams = sizeof force;
    params.lpvTypeSpecificParams = &force;
    effect.type = GUID_ConstantForce;
    effect.setParameters(params, DIEP_DURATION | DIEP_GAIN | DIEP_TYPESPECIFICPARAMS);
    SDL_HapticEffect haptic;
    ASSERT_TRUE(linuxhost::toHapticEffect(effect, haptic));
    EXPECT_EQ(haptic.type, SDL_HAPTIC_CONSTANT);
    // Half the gain halves the level and the sign survives: -32767 * 5000 / 10000 is -16383.5, cut
    // towards zero.
    EXPECT_EQ(haptic.constant.level, -16383);
    EXPECT_EQ(haptic.constant.length, SDL_HAPTIC_INFINITY);
}

TEST(HapticEffect, AKindWithoutItsParametersOrUnknownToSdlIsNotPlayed)
{
    model::Effect unset;
    unset.type = GUID_ConstantForce;
    model::Effect ramp;
    // The ramp is given parameters in periodic form, so it is not refused for having none; the
    // constant force above never had setParameters called.
    periodic(ramp, GUID_RampForce, 10000, 100000);
    SDL_HapticEffect haptic;
    EXPECT_FALSE(linuxhost::toHapticEffect(unset, haptic));
    EXPECT_FALSE(linuxhost::toHapticEffect(ramp, haptic));
}

// An effect as the plugin plays a motor: magnitude 10000 for three seconds.
model::Effect& motor(model::Effect& effect, DWORD gain, bool gainFollowsStrength, DWORD startTime)
{
    periodic(effect, GUID_Sine, 10000, 16666);
    // These fields are written after periodic(), which would otherwise put back its own half
    // second and full gain.
    effect.params.dwDuration = 3000000;
    effect.params.dwGain = gain;
    // This flag decides which motor the tests expect to turn: the low-frequency one when the gain
    // follows the strength, the high-frequency one when it is fixed.
    effect.gainChanged = gainFollowsStrength;
    effect.started = true;
    effect.startTime = startTime;
    effect.iterations = 1;
    return effect;
}

struct RumbleCase {
    DWORD now;
    Uint16 low;
    Uint16 high;
    Uint32 length;
};

// The small motor plays at its fixed gain of 3000 from t = 1000, the large
// one (its gain follows its strength, here 128 of 255) from t = 2000.
TEST(Rumble, EachMotorsEffectRumblesItsOwnMotorForItsLengthAndAGrace)
{
    model::Effect small, large;
    const std::vector<const model::Effect*> effects = {&motor(small, 3000, false, 1000),
                                                       &motor(large, 5019, true, 2000)};
    // The small effect runs from 1000 to 4000 ms and the large one from 2000 to 5000, each with
    // 100 ms of grace, so high falls silent at 4100 and low at 5100. The length is what remains of
    // the later end: 5100 - 2000 = 3100. The levels are the gain's share of 65535: 3000 gives
    // 19660 and 5019 gives 32892, fractions dropped.
    const RumbleCase cases[] = {
        {2000, 32892, 19660, 3100}, {3999, 32892, 19660, 1101}, {4050, 32892, 19660, 1050},
        {4100, 32892, 0, 1000},     {5099, 32892, 0, 1},        {5100, 0, 0, 0},
    };
    for (const RumbleCase& c : cases) {
        const linuxhost::RumbleMotors motors = linuxhost::rumbleMotors(effects, c.now);
        EXPECT_EQ(motors.low, c.low) << c.now;
        EXPECT_EQ(motors.high, c.high) << c.now;
        EXPECT_EQ(motors.length, c.length) << c.now;
    }
}

TEST(Rumble, StoppedEffectsAreSilentEndlessOnesRenewedAndTheStrongerOfAMotorsWins)
{
    model::Effect weak, strong, endless, stopped;
    motor(weak, 2000, true, 0);
    motor(strong, 8000, true, 0);
    motor(endless, 10000, false, 0).params.dwDuration = INFINITE;
    motor(stopped, 10000, false, 0).stop();
    // At 60000 ms the two finite effects are long past their 3100, so only the endless one counts,
    // with 0xFFFF as its length.
    const linuxhost::RumbleMotors motors = linuxhost::rumbleMotors({&weak, &strong, &endless, &stopped}, 60000);
    EXPECT_EQ(motors.low, 0u) << "the large motor's effects ended long ago";
    EXPECT_EQ(motors.high, 65535u);
    EXPECT_EQ(motors.length, 0xFFFFu);
    const linuxhost::RumbleMotors early = linuxhost::rumbleMotors({&weak, &strong, &stopped}, 10);
    // The stronger gain alone sets the motor: 8000 gives 52428, whereas adding the weak effect's
    // 13107 would give 65535.
    EXPECT_EQ(early.low, 52428u);
    EXPECT_EQ(early.high, 0u);
    EXPECT_EQ(linuxhost::rumbleMotors({&stopped}, 10).length, 0u);
}

}  // namespace
