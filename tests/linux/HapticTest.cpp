// DirectInput effects as SDL plays them: each kind the plugin offers, the
// effect's gain applied to its strength, and its timing.
#include "sdlinput.h"

#include <gtest/gtest.h>

namespace {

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
        ASSERT_TRUE(linuxhost::toHapticEffect(periodic(effect, *kind.type, 10000, 100000), haptic));
        EXPECT_EQ(haptic.type, kind.sdlType);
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
    EXPECT_EQ(haptic.constant.level, -16383);
    EXPECT_EQ(haptic.constant.length, SDL_HAPTIC_INFINITY);
}

TEST(HapticEffect, AKindWithoutItsParametersOrUnknownToSdlIsNotPlayed)
{
    model::Effect unset;
    unset.type = GUID_ConstantForce;
    model::Effect ramp;
    periodic(ramp, GUID_RampForce, 10000, 100000);
    SDL_HapticEffect haptic;
    EXPECT_FALSE(linuxhost::toHapticEffect(unset, haptic));
    EXPECT_FALSE(linuxhost::toHapticEffect(ramp, haptic));
}

}  // namespace
