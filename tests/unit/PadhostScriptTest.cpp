/*
 * Checks the play script, from its text to the list of events a session plays. Text goes through
 * Script::parse, which either fills the script or leaves it alone and gives an error with file
 * name and line; the events are then read back by list, by frame and as descriptions. Mode events
 * are a special case: they carry no control of their own until bindModeChange either turns them
 * into a press and a release or drops them. The tests therefore look at lastFrame() both before
 * and after binding.
 */
#include "Script.h"

#include <gtest/gtest.h>

namespace padhost {
namespace {

using Action = ScriptEvent::Action;

// Parses text that is meant to be valid. An ASSERT macro can't be used in a function that returns
// a value, so a failed parse is recorded with its error text and the caller still gets a script,
// possibly an empty one. Tests that index into events() check the size first for that reason.
Script parsed(const std::string& text)
{
    Script script;
    std::string error;
    EXPECT_TRUE(Script::parse(text, "play.txt", script, error)) << error;
    return script;
}

TEST(PadhostScriptTest, EachEventLineBecomesTheDeviceActionItNames)
{
    struct Case {
        const char* line;
        Action action;
        Device device;
        DWORD offset;
        const char* described;
    };
    // Key names are accepted in either case and with or without the DIK_ prefix, and a description
    // gives the bare upper-case name. A code with a known name is described by it, so 0xC8 reads
    // UP, while 0x54 has none here and stays a code. Both spellings of the hat's centre come back
    // as "centre".
    const Case cases[] = {
        {"3 key UP down", Action::Press, Device::Keyboard, DIK_UP, "key UP down"},
        {"3 key dik_return up", Action::Release, Device::Keyboard, DIK_RETURN, "key RETURN up"},
        {"3 key x down", Action::Press, Device::Keyboard, DIK_X, "key X down"},
        {"3 key 0xC8 down", Action::Press, Device::Keyboard, DIK_UP, "key UP down"},
        {"3 key 0x54 down", Action::Press, Device::Keyboard, 0x54, "key 0x54 down"},
        {"3 button 0 down", Action::Press, Device::Gamepad, DIJOFS_BUTTON(0), "button 0 down"},
        {"3 button 31 up", Action::Release, Device::Gamepad, DIJOFS_BUTTON(31), "button 31 up"},
        {"3 axis rz -0.5", Action::MoveAxis, Device::Gamepad, DIJOFS_RZ, "axis rz -0.5"},
        {"3 axis x 1", Action::MoveAxis, Device::Gamepad, DIJOFS_X, "axis x 1"},
        {"3 hat 90", Action::SetHat, Device::Gamepad, 0, "hat 90"},
        {"3 hat centre", Action::SetHat, Device::Gamepad, 0, "hat centre"},
        {"3 hat center", Action::SetHat, Device::Gamepad, 0, "hat centre"},
        {"3 mouse -15 7", Action::MoveMouse, Device::Mouse, 0, "mouse -15 7"},
        {"3 mousebutton right down", Action::Press, Device::Mouse, DIMOFS_BUTTON1, "mousebutton right down"},
        {"3 mousebutton middle up", Action::Release, Device::Mouse, DIMOFS_BUTTON2, "mousebutton middle up"},
        {"3 mode", Action::ModeChange, Device::Keyboard, 0, "mode"},
        {"  3\tkey UP down   # up, with a comment", Action::Press, Device::Keyboard, DIK_UP, "key UP down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Script script = parsed(c.line);
        ASSERT_EQ(script.events().size(), 1u);
        const ScriptEvent& event = script.events()[0];
        EXPECT_EQ(event.frame, 3);
        EXPECT_EQ(event.action, c.action);
        // A mode event has no device before it is bound, so the Keyboard in its row is just a
        // filler.
        if (c.action != Action::ModeChange) {
            EXPECT_EQ(event.device, c.device);
        }
        // For hat, mouse and mode events the 0 in the row's offset column is a filler too, so it
        // isn't compared.
        if (c.action == Action::Press || c.action == Action::Release || c.action == Action::MoveAxis) {
            EXPECT_EQ(event.offset, c.offset);
        }
        EXPECT_EQ(describe(event), c.described);
    }
}

TEST(PadhostScriptTest, ValuesOfAxesHatsAndMotion)
{
    // 1000 and -1000 are the outermost motions allowed; 1001 is among the refused lines below.
    Script script = parsed("1 axis y -0.25\n1 hat 359\n1 hat centre\n1 mouse 1000 -1000\n");
    ASSERT_EQ(script.events().size(), 4u);
    EXPECT_DOUBLE_EQ(script.events()[0].position, -0.25);
    // Hat angles are kept in hundredths of a degree, the unit DirectInput uses for a hat: 359
    // becomes 35900.
    EXPECT_EQ(script.events()[1].angle, 35900u);
    // The centre has no angle and is stored with all 32 bits set, DirectInput's value for a
    // centred hat.
    EXPECT_EQ(script.events()[2].angle, 0xFFFFFFFFu);
    EXPECT_EQ(script.events()[3].dx, 1000);
    EXPECT_EQ(script.events()[3].dy, -1000);
}

TEST(PadhostScriptTest, LinesItDoesNotUnderstandAreNamedByFileAndLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"key UP down", "play.txt:1: a line starts with a frame number from 1 to 1000000, not \"key\""},
        {"0 key UP down", "play.txt:1: a line starts with a frame number from 1 to 1000000, not \"0\""},
        {"1000001 mode", "play.txt:1: a line starts with a frame number from 1 to 1000000, not \"1000001\""},
        {"1x mode", "play.txt:1: a line starts with a frame number from 1 to 1000000, not \"1x\""},
        {"# fine\n\n4", "play.txt:3: an event expected after the frame number"},
        {"1 jump", "play.txt:1: unknown event \"jump\": key, button, axis, hat, mouse, mousebutton or mode expected"},
        {"1 Key UP down",
         "play.txt:1: unknown event \"Key\": key, button, axis, hat, mouse, mousebutton or mode expected"},
        {"1 key UP", "play.txt:1: <frame> key <key> down|up expected"},
        {"1 key UP down now", "play.txt:1: <frame> key <key> down|up expected"},
        {"1 key FOO down",
         "play.txt:1: unknown key \"FOO\": a DIK name such as UP, RETURN or A, or a code such as 0xC8"},
        {"1 key 0x down", "play.txt:1: unknown key \"0x\": a DIK name such as UP, RETURN or A, or a code such as 0xC8"},
        {"1 key 0x100 down",
         "play.txt:1: unknown key \"0x100\": a DIK name such as UP, RETURN or A, or a code such as 0xC8"},
        {"1 key UP pressed", "play.txt:1: down or up expected, not \"pressed\""},
        {"1 button 32 down", "play.txt:1: a gamepad button from 0 to 31 expected, not \"32\""},
        {"1 button -1 down", "play.txt:1: a gamepad button from 0 to 31 expected, not \"-1\""},
        {"1 axis w 0", "play.txt:1: an axis x, y, z, rx, ry or rz expected, not \"w\""},
        {"1 axis x 1.5", "play.txt:1: an axis position from -1 to 1 expected, not \"1.5\""},
        {"1 axis x nan", "play.txt:1: an axis position from -1 to 1 expected, not \"nan\""},
        {"1 axis x", "play.txt:1: <frame> axis <x|y|z|rx|ry|rz> <-1..1> expected"},
        {"1 hat 360", "play.txt:1: an angle from 0 to 359 degrees or centre expected, not \"360\""},
        {"1 hat north", "play.txt:1: an angle from 0 to 359 degrees or centre expected, not \"north\""},
        {"1 mouse 5", "play.txt:1: <frame> mouse <dx> <dy> expected"},
        {"1 mouse 5 1001", "play.txt:1: a motion from -1000 to 1000 expected, not \"1001\""},
        {"1 mousebutton 4 down", "play.txt:1: left, right or middle expected, not \"4\""},
        {"1 mode now", "play.txt:1: <frame> mode expected"},
        {"1 mode\n2 key UP down\n3 key UP sideways", "play.txt:3: down or up expected, not \"sideways\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The script starts with one event so that a refused text which cleared or extended it
        // would show in the size check. The last row matters most here: it has two good lines
        // before the bad one, and neither may be kept.
        Script script = parsed("1 key UP down");
        std::string error;
        EXPECT_FALSE(Script::parse(c.text, "play.txt", script, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(script.events().size(), 1u) << "a refused text leaves the script as it was";
    }
}

TEST(PadhostScriptTest, EventsPlayInFrameOrderThenInTheOrderOfTheText)
{
    // Frames 5 and 2 are interleaved on purpose: sorting by frame must keep A before C and B
    // before D as they stand in the text. The commented-out frame 9 must not raise lastFrame()
    // above 5.
    Script script = parsed("5 key A down\n2 key B down\n5 key C down\n2 key D down\n# 9 key E down\n");
    std::vector<std::string> order;
    for (const ScriptEvent& event : script.events())
        order.push_back(std::to_string(event.frame) + " " + describe(event));
    EXPECT_EQ(order, (std::vector<std::string>{"2 key B down", "2 key D down", "5 key A down", "5 key C down"}));
    EXPECT_EQ(script.lastFrame(), 5);
    EXPECT_EQ(script.eventsOf(2).size(), 2u);
    EXPECT_TRUE(script.eventsOf(3).empty());
}

TEST(PadhostScriptTest, AnEmptyScriptHasNoFrames)
{
    // Frame numbers start at 1, so 0 can't be mistaken for a real frame.
    EXPECT_EQ(parsed("").lastFrame(), 0);
    EXPECT_EQ(parsed("# nothing\n\n").lastFrame(), 0);
}

TEST(PadhostScriptTest, ModeEventsBecomeAPressAndTheNextFramesRelease)
{
    Script script = parsed("4 mode\n5 key UP down\n");
    EXPECT_EQ(script.lastFrame(), 5);
    const Control button{Device::Gamepad, DIJOFS_BUTTON(9)};
    // The result is the number of mode events that were left out, so a successful binding gives 0.
    EXPECT_EQ(script.bindModeChange(&button), 0);
    std::vector<std::string> order;
    for (const ScriptEvent& event : script.events())
        order.push_back(std::to_string(event.frame) + " " + describe(event));
    // The release falls on frame 5 together with the key event but comes before it, because the
    // mode line stands earlier in the text.
    EXPECT_EQ(order, (std::vector<std::string>{"4 mode: button 9 down", "5 mode: button 9 up", "5 key UP down"}));
}

TEST(PadhostScriptTest, ModeEventsWithoutABindingAreLeftOut)
{
    Script script = parsed("4 mode\n5 key UP down\n9 mode\n");
    // An unbound mode event already counts the frame of its release: 9 plus 1 gives 10.
    EXPECT_EQ(script.lastFrame(), 10);
    EXPECT_EQ(script.bindModeChange(nullptr), 2);
    ASSERT_EQ(script.events().size(), 1u);
    EXPECT_EQ(describe(script.events()[0]), "key UP down");
    // Once both mode events are gone their frames no longer count, and the end falls back from 10
    // to the key event on frame 5.
    EXPECT_EQ(script.lastFrame(), 5);
}

}  // namespace
}  // namespace padhost
