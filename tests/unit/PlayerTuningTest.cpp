// What a player's tuning does to each controller's answers: the mode an
// analog controller starts in, the left stick on the D-pad in digital mode,
// the held mode button, the sticks' response and the turbo buttons, each
// read by read; and that an untuned controller answers byte for byte as
// one that was never tuned.
#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/NeGcon.h"
#include "Pad/PSXMouse.h"

#include "PadTest.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using ::operator<<;

const PadKind Digital{"DigitalPad", [] { return new DigitalPad; }};
const PadKind MouseKind{"Mouse", [] { return new PSXMouse; }};
const PadKind Joystick{"AnalogJoystick", [] { return new AnalogJoystick; }};
const PadKind Analog{"AnalogPad", [] { return new AnalogPad; }};
const PadKind Shock{"Dualshock", [] { return new Dualshock; }};
const PadKind Negcon{"NeGcon", [] { return new NeGcon; }};

constexpr int Cross = 14;
constexpr int Start = 3;

// Every input changing read by read, the mode button among it, and the
// game's commands with motor bytes: what every kind answers to it.
std::vector<std::string> session(PSXPad& pad, ScriptedInputSource& source)
{
    std::vector<std::string> answers;
    const char* const sent[] = {"01 42 00 40 01 00 00 00 00", "01 43 00 01 00 00 00 00 00",
                                "01 44 00 01 03 00 00 00 00", "01 4D 00 00 01 FF FF FF FF",
                                "01 43 00 00 00 00 00 00 00", "01 42 00 FF 80 00 00 00 00"};
    for (int read = 0; read < 24; ++read) {
        source.buttons1 = static_cast<unsigned char>(0xFF ^ (read * 37));
        source.buttons2 = static_cast<unsigned char>(0xFF ^ (read * 91));
        source.setSticks(static_cast<unsigned char>(read * 11), static_cast<unsigned char>(255 - read * 7),
                         static_cast<unsigned char>(read * 23), static_cast<unsigned char>(0x80 + read));
        source.modeChange = read % 5 == 2;
        answers.push_back(runExchange(pad, sent[read % 6]));
    }
    return answers;
}

struct KindCase {
    const char* name;
    PadKind kind;
};

class UntunedTest : public SimTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(UntunedTest, AnswersAsAControllerThatWasNeverTuned)
{
    ScriptedInputSource neverSource, untunedSource;
    const std::unique_ptr<PSXPad> never(GetParam().kind.create());
    const std::unique_ptr<PSXPad> untuned(GetParam().kind.create());
    never->setDevice(&neverSource);
    untuned->setDevice(&untunedSource);
    untuned->setTuning(ControllerTuning());
    EXPECT_EQ(session(*untuned, untunedSource), session(*never, neverSource));
    EXPECT_EQ(untunedSource.smallVibrations, neverSource.smallVibrations);
    EXPECT_EQ(untunedSource.largeVibrations, neverSource.largeVibrations);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UntunedTest,
                         ::testing::Values(KindCase{"DigitalPad", Digital}, KindCase{"Mouse", MouseKind},
                                           KindCase{"AnalogJoystick", Joystick}, KindCase{"AnalogPad", Analog},
                                           KindCase{"Dualshock", Shock}, KindCase{"NeGcon", Negcon}),
                         CaseName());

struct StartCase {
    const char* name;
    PadKind kind;
    bool startDigital;
    const char* first;  // the first read's answer
};

using StartModeTest = PadKindTest<StartCase>;

TEST_P(StartModeTest, AnalogControllersStartInTheModeChosen)
{
    ControllerTuning tuning;
    tuning.startDigital = GetParam().startDigital;
    pad->setTuning(tuning);
    EXPECT_EQ(run(ReadExchange), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StartModeTest,
    ::testing::Values(StartCase{"DualshockAnalog", Shock, false, "FF 73 5A FF FF 80 80 80 80"},
                      StartCase{"DualshockDigital", Shock, true, "FF 41 5A FF FF FF FF FF FF"},
                      StartCase{"AnalogPadDigital", Analog, true, "FF 41 5A FF FF 80 80 80 80"},
                      StartCase{"AnalogJoystickDigital", Joystick, true, "FF 41 5A FF FF 80 80 80 80"},
                      StartCase{"DigitalPadStaysDigital", Digital, true, "FF 41 5A FF FF FF FF FF FF"},
                      StartCase{"NeGconHasNoDigitalMode", Negcon, true, "FF 23 5A FF FF 80 00 00 00"}),
    CaseName());

// Only the first tuning picks the starting mode: new settings handed to a
// controller that plays on leave its mode as the player or the game set it.
TEST(StartModeTest, ALaterTuningLeavesTheModeAsItIs)
{
    ScriptedInputSource source;
    Dualshock pad;
    pad.setDevice(&source);
    ControllerTuning digital;
    digital.startDigital = true;
    pad.setTuning(digital);
    pressModeChange(pad, source, 1);
    pad.setTuning(digital);
    EXPECT_EQ(runExchange(pad, ReadExchange), "FF 73 5A FF FF 80 80 80 80");
}

struct DpadCase {
    const char* name;
    PadKind kind;
    int modePresses;
    unsigned char x, y;
    const char* answer;
};

using StickDpadTest = PadKindTest<DpadCase>;

// Past half way (below 0x40, above 0xBF) each axis presses its direction,
// in digital mode only; in analog mode the sticks answer as they are.
TEST_P(StickDpadTest, TheLeftStickPressesTheDpadInDigitalMode)
{
    ControllerTuning tuning;
    tuning.stickDrivesDpad = true;
    pad->setTuning(tuning);
    pressModeChange(*pad, source, GetParam().modePresses);
    source.setSticks(0x00, 0xFF, GetParam().x, GetParam().y);
    EXPECT_EQ(run(ReadExchange), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StickDpadTest,
    ::testing::Values(DpadCase{"Left", Shock, 1, 0x3F, 0x80, "FF 41 5A 7F FF FF FF FF FF"},
                      DpadCase{"NotYetLeft", Shock, 1, 0x40, 0x80, "FF 41 5A FF FF FF FF FF FF"},
                      DpadCase{"Right", Shock, 1, 0xC0, 0x80, "FF 41 5A DF FF FF FF FF FF"},
                      DpadCase{"NotYetRight", Shock, 1, 0xBF, 0x80, "FF 41 5A FF FF FF FF FF FF"},
                      DpadCase{"UpAndLeft", Shock, 1, 0x00, 0x00, "FF 41 5A 6F FF FF FF FF FF"},
                      DpadCase{"DownAndRight", Shock, 1, 0xFF, 0xFF, "FF 41 5A 9F FF FF FF FF FF"},
                      DpadCase{"AnalogModeReportsTheStick", Shock, 0, 0x00, 0x00, "FF 73 5A FF FF 00 FF 00 00"},
                      DpadCase{"AnalogPadDigital", Analog, 2, 0xFF, 0x00, "FF 41 5A CF FF 80 80 80 80"},
                      DpadCase{"AnalogPadJoystickMode", Analog, 1, 0xFF, 0x00, "FF 53 5A FF FF 00 FF FF 00"},
                      DpadCase{"JoystickDigital", Joystick, 1, 0x00, 0xFF, "FF 41 5A 3F FF 80 80 80 80"},
                      DpadCase{"DigitalPad", Digital, 0, 0x00, 0x80, "FF 41 5A 7F FF FF FF FF FF"}),
    CaseName());

TEST(StickDpadTest, OffTheStickPressesNothing)
{
    ScriptedInputSource source;
    Dualshock pad;
    pad.setDevice(&source);
    ControllerTuning tuning;
    tuning.startDigital = true;
    pad.setTuning(tuning);
    source.setSticks(0x80, 0x80, 0x00, 0x00);
    EXPECT_EQ(runExchange(pad, ReadExchange), "FF 41 5A FF FF FF FF FF FF");
}

struct HoldCase {
    const char* name;
    PadKind kind;
    unsigned milliseconds;
    const char* held;
    const char* identifications;
};

using ModeHoldTest = PadKindTest<HoldCase>;

// 100 ms is six reads after the first; a shorter press changes nothing.
TEST_P(ModeHoldTest, TheModeChangesOnceTheButtonIsHeldForTheTime)
{
    ControllerTuning tuning;
    tuning.modeHold = GetParam().milliseconds;
    pad->setTuning(tuning);
    EXPECT_EQ(identificationsOver(*pad, source, GetParam().held), GetParam().identifications);
}

INSTANTIATE_TEST_SUITE_P(
    Holds, ModeHoldTest,
    ::testing::Values(HoldCase{"Instant", Shock, 0, "1100", "41 41 41 41"},
                      HoldCase{"Held", Shock, 100, "111111110", "73 73 73 73 73 73 41 41 41"},
                      HoldCase{"TooShort", Shock, 100, "111110111110", "73 73 73 73 73 73 73 73 73 73 73 73"},
                      HoldCase{"CountsOncePerHold", Analog, 50, "11111111101111", "73 73 73 53 53 53 53 53 53 53 53 53 53 41"},
                      HoldCase{"Joystick", Joystick, 50, "1111", "53 53 53 41"}),
    CaseName());

TEST(TunedSticksTest, EachStickAnswersWithItsOwnTuningAndKeysOnlyScaleAndInvert)
{
    ScriptedInputSource source;
    Dualshock pad;
    pad.setDevice(&source);
    ControllerTuning tuning;
    tuning.sticks[ControllerTuning::LeftStick].deadZone = 20;
    tuning.sticks[ControllerTuning::RightStick].invertX = true;
    tuning.sticks[ControllerTuning::RightStick].scale = 50;
    pad.setTuning(tuning);
    source.setSticks(0xFF, 0x80, 0x99, 0x80);
    EXPECT_EQ(runExchange(pad, ReadExchange), "FF 73 5A FF FF 40 80 80 80");
    source.setSticks(0x00, 0x80, 0xC0, 0x80);
    EXPECT_EQ(runExchange(pad, ReadExchange), "FF 73 5A FF FF C0 80 B0 80");
    // From keys, the right stick's X at its end: halved and turned.
    source.sticksFromKeys = {true, false, false, false};
    source.setSticks(0xFF, 0x80, 0x99, 0x80);
    EXPECT_EQ(runExchange(pad, ReadExchange), "FF 73 5A FF FF 40 80 80 80");
    // From keys, the left stick ignores its dead zone.
    source.sticksFromKeys = {false, false, true, false};
    EXPECT_EQ(runExchange(pad, ReadExchange), "FF 73 5A FF FF 40 80 99 80");
}

// The mouse's motion travels on the right stick's fields: no stick tuning
// reaches it.
TEST(TunedSticksTest, TheMouseMotionIsNoStick)
{
    ScriptedInputSource source;
    PSXMouse mouse;
    mouse.setDevice(&source);
    ControllerTuning tuning;
    tuning.sticks[ControllerTuning::RightStick].deadZone = 50;
    tuning.sticks[ControllerTuning::RightStick].invertX = true;
    mouse.setTuning(tuning);
    source.setSticks(0x90, 0x70, 0x80, 0x80);
    EXPECT_EQ(runExchange(mouse, "01 42 00 00 00 00 00"), "FF 12 5A FF FC 10 F0");
}

struct TurboCase {
    const char* name;
    PadKind kind;
    unsigned rate;
    const char* sent;
    std::vector<const char*> answers;  // read by read, Cross held throughout
};

using TurboReadsTest = PadKindTest<TurboCase>;

TEST_P(TurboReadsTest, ATurboButtonHeldIsPressedAndReleasedReadByRead)
{
    ControllerTuning tuning;
    tuning.turboButtons = 1u << Cross;
    tuning.turboRate = GetParam().rate;
    pad->setTuning(tuning);
    source.press(Cross);
    source.press(Start);
    std::vector<std::string> kept;
    for (size_t read = 0; read < GetParam().answers.size(); ++read)
        kept.push_back(run(GetParam().sent));
    EXPECT_EQ(kept, std::vector<std::string>(GetParam().answers.begin(), GetParam().answers.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TurboReadsTest,
    ::testing::Values(
        TurboCase{"DigitalAt30", Digital, 30, "01 42 00 00 00",
                  {"FF 41 5A F7 BF", "FF 41 5A F7 FF", "FF 41 5A F7 BF", "FF 41 5A F7 FF"}},
        TurboCase{"DualshockAt20", Shock, 20, ReadExchange,
                  {"FF 73 5A F7 BF 80 80 80 80", "FF 73 5A F7 BF 80 80 80 80", "FF 73 5A F7 FF 80 80 80 80",
                   "FF 73 5A F7 BF 80 80 80 80"}},
        // The neGcon's I follows Cross, as far as it is pressed.
        TurboCase{"NeGconAt30", Negcon, 30, ReadExchange,
                  {"FF 23 5A F7 FF 80 FF 00 00", "FF 23 5A F7 FF 80 00 00 00", "FF 23 5A F7 FF 80 FF 00 00"}}),
    CaseName());

}  // namespace
