// A multitap through the exports, from settings stored as the dialog stores
// them: the game's request and long read (PADstartPoll/PADpoll) reaching
// each slot's controller on its own devices, the host's reads seeing slot A,
// empty slots, and a port without the multitap answering as before.
#include "DIDeviceXInput.h"
#include "Pad/Multitap.h"
#include "PluginTest.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A controller's command as one slot's block of the multitap's long read:
// the command without its address.
std::string slotBlock(const char* command) { return std::string(command).substr(3); }

const std::string SlotRead = slotBlock(ReadExchange);
// The single-motor form of the read command: the small motor on.
constexpr const char* SlotMotorOn = "42 00 40 01 00 00 00 00";
const std::string EnterConfiguration = slotBlock(GameCommand::EnterConfiguration);
const std::string AnalogLocked = slotBlock(GameCommand::AnalogLocked);
const std::string LeaveConfiguration = slotBlock(GameCommand::LeaveConfiguration);

using Blocks = std::array<std::string, Multitap::SlotCount>;
const Blocks AllRead = {SlotRead, SlotRead, SlotRead, SlotRead};

// One exchange as pcsxr runs it for the multitap: the address, the read
// command, the request byte, then each slot's eight bytes.
std::string tapExchange(bool request, const Blocks& blocks)
{
    std::string sent = request ? "01 42 01" : "01 42 00";
    for (const std::string& block : blocks)
        sent += " " + block;
    return sent;
}

// The eight positions of one slot in a long answer.
std::string slotOf(const std::string& answer, int slot)
{
    const size_t first = 3 * static_cast<size_t>(Multitap::HeaderLength + slot * Multitap::SlotLength);
    return answer.substr(first, 3 * Multitap::SlotLength - 1);
}

const std::string Empty = "FF FF FF FF FF FF FF FF";

class MultitapSessionTest : public PluginTest {
protected:
    static std::string prefix(int port, int slot)
    {
        return prefixOf(port) + (slot > 0 ? std::string(1, char('A' + slot)) : "");
    }

    // The request, then the long read it asks for: the long answer.
    static std::string readAllSlots(int port, const Blocks& blocks = AllRead)
    {
        poll(port, tapExchange(true, AllRead));
        return poll(port, tapExchange(false, blocks));
    }

    // Sends `block` to one slot in a long read, the read command to the others.
    static std::string sendToSlot(int port, int slot, const std::string& block)
    {
        Blocks blocks = AllRead;
        blocks[slot] = block;
        return readAllSlots(port, blocks);
    }

    // Port 1 through a multitap, slots A to D digital pads with Cross on
    // Z, X, C and V.
    void plantFourPlayers(int port = 0)
    {
        storeDword(valueName(port, "Multitap"), 1);
        const DWORD keys[] = {DIK_Z, DIK_X, DIK_C, DIK_V};
        for (int slot = 0; slot < Multitap::SlotCount; ++slot) {
            storePadType(prefix(port, slot), PSX::DigitalPad);
            storeBinding(prefix(port, slot), PadConfigType::Normal, 14, GUID_SysKeyboard, keys[slot]);
        }
    }

    // The system keyboard, which the settings name as the dialog stores it.
    model::Device& keyboard = machine().input.attach(model::DeviceSpec::systemKeyboard());
};

TEST_F(MultitapSessionTest, WithoutTheMultitapThePortAnswersAsBefore)
{
    storePadType(0, PSX::DigitalPad);
    storeBinding(0, PadConfigType::Normal, 14, GUID_SysKeyboard, DIK_X);
    storeBinding(prefix(0, 1), PadConfigType::Normal, 14, GUID_SysKeyboard, DIK_C);
    startPort(0);
    keyboard.press(DIK_X);
    const std::string plain = "FF 41 5A FF BF " + hex(Bytes(Multitap::LongLength - 5, 0xFF));
    for (int exchange = 0; exchange < 3; ++exchange)
        EXPECT_EQ(poll(1, tapExchange(exchange % 2 == 0, AllRead)), plain) << exchange;
    EXPECT_EQ(manager().multitap(0), nullptr);
    EXPECT_EQ(manager().pad(0, 1), nullptr);
}

TEST_F(MultitapSessionTest, FourPlayersEachOnTheirOwnKeys)
{
    plantFourPlayers();
    startPort(0);
    EXPECT_EQ(poll(1, tapExchange(true, AllRead)).substr(0, 14), "FF 41 5A FF FF");
    EXPECT_EQ(poll(1, tapExchange(false, AllRead)),
              "FF 80 5A 41 5A FF FF FF FF FF FF 41 5A FF FF FF FF FF FF 41 5A FF FF FF FF FF FF "
              "41 5A FF FF FF FF FF FF");
    const DWORD keys[] = {DIK_Z, DIK_X, DIK_C, DIK_V};
    for (int held = 0; held < Multitap::SlotCount; ++held) {
        SCOPED_TRACE(held);
        keyboard.press(keys[held]);
        const std::string answer = readAllSlots(1);
        for (int slot = 0; slot < Multitap::SlotCount; ++slot)
            EXPECT_EQ(slotOf(answer, slot), slot == held ? "41 5A FF BF FF FF FF FF" : "41 5A FF FF FF FF FF FF")
                << slot;
        keyboard.release(keys[held]);
    }
}

// A slot whose kind binds nothing is empty; slot A is the port's own
// controller and plays even so.
TEST_F(MultitapSessionTest, SlotsThatBindNothingAreEmpty)
{
    storeDword("P1Multitap", 1);
    storePadType(prefix(0, 1), PSX::Dualshock);
    storePadType(prefix(0, 2), PSX::AnalogPad);
    storeBinding(prefix(0, 2), PadConfigType::Normal, 14, GUID_SysKeyboard, DIK_C);
    storePadType(prefix(0, 3), PSX::Mouse);
    storeBinding(prefix(0, 3), PadConfigType::Normal, 14, GUID_SysKeyboard, DIK_V);  // not the mouse's set
    startPort(0);
    const std::string answer = readAllSlots(1);
    EXPECT_EQ(slotOf(answer, 0), "41 5A FF FF FF FF FF FF");
    EXPECT_EQ(slotOf(answer, 1), Empty);
    EXPECT_EQ(slotOf(answer, 2), "73 5A FF FF 80 80 80 80");
    EXPECT_EQ(slotOf(answer, 3), Empty);
    EXPECT_EQ(manager().pad(0, 1), nullptr);
    EXPECT_NE(manager().pad(0, 2), nullptr);
}

// The host's reads never send the request: they see slot A.
TEST_F(MultitapSessionTest, TheHostsReadsSeeSlotA)
{
    plantFourPlayers();
    startPort(0);
    keyboard.press(DIK_Z);
    keyboard.press(DIK_X);
    const HostRecord record = read();
    EXPECT_EQ(record.pad.controllerType, 4);
    EXPECT_EQ(record.pad.buttons, 0xBFFF);
    EXPECT_EQ(read(PADreadPort2).pad.buttons, 0xBFFF);
}

// The game switches slot B's Dualshock to analog mode and locks it there
// through slot B's block; slot A, a Dualshock too, is left as it was.
TEST_F(MultitapSessionTest, ASlotsConfigurationCommandsReachThatSlotAlone)
{
    storeDword("P1Multitap", 1);
    for (int slot : {0, 1}) {
        storePadType(prefix(0, slot), PSX::Dualshock);
        const DWORD modeKey = slot == 0 ? DIK_N : DIK_M;
        storeBinding(prefix(0, slot), PadConfigType::Normal, ModeChangeId, GUID_SysKeyboard, modeKey);
    }
    startPort(0);
    keyboard.press(DIK_M);
    readAllSlots(1);
    keyboard.release(DIK_M);
    std::string answer = readAllSlots(1);
    EXPECT_EQ(slotOf(answer, 0).substr(0, 2), "73");
    EXPECT_EQ(slotOf(answer, 1), "41 5A FF FF FF FF FF FF");

    sendToSlot(1, 1, EnterConfiguration);
    EXPECT_EQ(slotOf(sendToSlot(1, 1, AnalogLocked), 1), "F3 5A 00 00 00 00 00 00");
    EXPECT_EQ(slotOf(sendToSlot(1, 1, LeaveConfiguration), 0).substr(0, 2), "73");
    keyboard.press(DIK_M);
    keyboard.press(DIK_N);
    answer = readAllSlots(1);
    EXPECT_EQ(slotOf(answer, 1), "73 5A FF FF 80 80 80 80") << "locked in analog mode";
    EXPECT_EQ(slotOf(answer, 0), "41 5A FF FF FF FF FF FF") << "slot A switches on its own key";

    // What the game set lives through a pause.
    ASSERT_EQ(PADclose(), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_EQ(slotOf(readAllSlots(1), 1), "73 5A FF FF 80 80 80 80");
}

// Slot C's motor bytes run slot C's effect on the pad slot C binds; slot D,
// on a pad of its own, runs nothing.
TEST_F(MultitapSessionTest, ASlotsMotorBytesRumbleOnlyThePadThatSlotBinds)
{
    model::Device& padC = attachPad(1, true);
    model::Device& padD = attachPad(2, true);
    storeDword("P1Multitap", 1);
    for (int slot : {2, 3}) {
        const unsigned pad = slot == 2 ? 1 : 2;
        storePadType(prefix(0, slot), PSX::Dualshock);
        storeBinding(prefix(0, slot), PadConfigType::Normal, 14, pad, DIJOFS_BUTTON(0));
        storeEffects(prefix(0, slot), model::testGuid(pad), GUID_Sine, GUID_ConstantForce);
    }
    startPort(0);
    sendToSlot(1, 2, SlotMotorOn);
    EXPECT_TRUE(effectPlaying(padC, GUID_Sine));
    EXPECT_FALSE(effectPlaying(padD, GUID_Sine));
    readAllSlots(1);
    EXPECT_FALSE(effectPlaying(padC, GUID_Sine));
    sendToSlot(1, 3, SlotMotorOn);
    EXPECT_FALSE(effectPlaying(padC, GUID_Sine));
    EXPECT_TRUE(effectPlaying(padD, GUID_Sine));
}

// A keyboard and a mouse bound by several slots: each slot sees all of
// their input, the mouse's whole motion too.
TEST_F(MultitapSessionTest, ADeviceSeveralSlotsBindGivesEachSlotAllOfItsInput)
{
    model::Device& mouse = attachMouse(4);
    storeDword("P1Multitap", 1);
    for (int slot = 0; slot < Multitap::SlotCount; ++slot) {
        storePadType(prefix(0, slot), PSX::AnalogPad);
        storeBinding(prefix(0, slot), PadConfigType::Normal, 14, GUID_SysKeyboard, DIK_X);
        storeBinding(prefix(0, slot), PadConfigType::Normal, RightStickXId, 4, DIMOFS_X);
    }
    startPort(0);
    readAllSlots(1);
    keyboard.press(DIK_X);
    mouse.moveMouse(200, 0);
    // Slot A answers the request's exchange too, and takes the motion there.
    EXPECT_EQ(poll(1, tapExchange(true, AllRead)).substr(0, 26), "FF 73 5A FF BF FF 80 80 80");
    const std::string answer = poll(1, tapExchange(false, AllRead));
    EXPECT_EQ(slotOf(answer, 0), "73 5A FF BF 80 80 80 80");
    for (int slot = 1; slot < Multitap::SlotCount; ++slot)
        EXPECT_EQ(slotOf(answer, slot), "73 5A FF BF FF 80 80 80") << slot;
}

// A slot's tuning is that slot's own: slot B's Cross fires at 30 a second
// (one long read pressed, one released) while slot A's held Cross stays.
TEST_F(MultitapSessionTest, ASlotPlaysItsOwnTuning)
{
    plantFourPlayers();
    storeDword(prefix(0, 1) + "TurboButtons", 1u << 14);
    storeDword(prefix(0, 1) + "TurboRate", 30);
    startPort(0);
    keyboard.press(DIK_Z);
    keyboard.press(DIK_X);
    std::string slotA, slotB;
    for (int read = 0; read < 6; ++read) {
        const std::string answer = readAllSlots(1);
        slotA += slotOf(answer, 0).substr(9, 2) + " ";
        slotB += slotOf(answer, 1).substr(9, 2) + " ";
    }
    EXPECT_EQ(slotA, "BF BF BF BF BF BF ");
    EXPECT_EQ(slotB, "BF FF BF FF BF FF ");
}

TEST_F(MultitapSessionTest, AMultitapOnPortTwoAnswersThereAndPortOneAsBefore)
{
    storePadType(0, PSX::DigitalPad);
    storeBinding(0, PadConfigType::Normal, 14, GUID_SysKeyboard, DIK_Z);
    plantFourPlayers(1);
    startBoth();
    keyboard.press(DIK_C);
    const std::string answer = readAllSlots(2);
    EXPECT_EQ(answer.substr(0, 8), "FF 80 5A");
    EXPECT_EQ(slotOf(answer, 2), "41 5A FF BF FF FF FF FF");
    EXPECT_EQ(slotOf(answer, 1), "41 5A FF FF FF FF FF FF");
    EXPECT_EQ(readAllSlots(1).substr(0, 14), "FF 41 5A FF FF");
    stopBoth();
}

// A slot's settings that cannot work keep the port from starting, and the
// user is told which slot; a multitap's slot that binds a device that is not
// attached plays without it, and says so; the other slots of a port without
// the multitap are not looked at.
TEST_F(MultitapSessionTest, TheUserHearsOfTheSlotThatPlaysShortOrCannotStart)
{
    storePadType(prefix(0, 1), PSX::Dualshock);
    storeBinding(prefix(0, 1), PadConfigType::Normal, 14, 9, DIJOFS_BUTTON(0));
    storePadType(prefix(0, 2), static_cast<PSX::PadType>(9));
    storeBinding(prefix(0, 2), PadConfigType::Normal, 14, GUID_SysKeyboard, DIK_C);
    startPort(0);
    for (const std::string& line : machine().kernel.debugStrings())
        EXPECT_EQ(line.find("slot"), std::string::npos) << line;
    ASSERT_EQ(PADclose(), 0);
    ASSERT_EQ(PADshutdown(), 0);

    storeDword("P1Multitap", 1);
    EXPECT_EQ(PADinit(1), -1);
    EXPECT_NE(machine().kernel.debugStrings().back().find(
                  "port 1 does not start: in slot C, the stored controller kind 9 is none of 0 to 6"),
              std::string::npos)
        << machine().kernel.debugStrings().back();
    ASSERT_EQ(PADshutdown(), 0);

    storePadType(prefix(0, 2), PSX::DigitalPad);
    startPort(0);
    EXPECT_NE(machine().kernel.debugStrings().back().find(
                  "port 1 slot B opens without the bindings of a device that is not attached, {"),
              std::string::npos)
        << machine().kernel.debugStrings().back();
    EXPECT_EQ(slotOf(readAllSlots(1), 1), "73 5A FF FF 80 80 80 80");
}

// Four Xbox-class pads, one in each slot: each pad's A is its own slot's Cross.
TEST_F(MultitapSessionTest, FourXInputPadsPlayFourSlots)
{
    std::vector<sim::XInputPad*> pads;
    storeDword("P2Multitap", 1);
    for (int slot = 0; slot < Multitap::SlotCount; ++slot) {
        pads.push_back(&machine().xinput.connect(DWORD(slot)));
        storePadType(prefix(1, slot), PSX::DigitalPad);
        storeBinding(prefix(1, slot), PadConfigType::Normal, 14, DIDeviceXInput::slotGuid(DWORD(slot)),
                     DIJOFS_BUTTON(0));
    }
    startPort(1);
    for (int held = 0; held < Multitap::SlotCount; ++held) {
        SCOPED_TRACE(held);
        pads[size_t(held)]->press(XINPUT_GAMEPAD_A);
        const std::string answer = readAllSlots(2);
        for (int slot = 0; slot < Multitap::SlotCount; ++slot)
            EXPECT_EQ(slotOf(answer, slot), slot == held ? "41 5A FF BF FF FF FF FF" : "41 5A FF FF FF FF FF FF")
                << slot;
        pads[size_t(held)]->release(XINPUT_GAMEPAD_A);
    }
}

// examples/four-players.reg: two players on the keyboard and two on the
// first two XInput pads.
TEST_F(MultitapSessionTest, TheFourPlayerExamplePlaysAsItSays)
{
    sim::XInputPad& first = machine().xinput.connect(0);
    sim::XInputPad& second = machine().xinput.connect(1);
    std::ifstream file(PADOSTRAKIN_EXAMPLES_DIR "/four-players.reg", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    ASSERT_TRUE(machine().registry.importText(text.str()));
    startPort(0);
    keyboard.press(DIK_G);
    keyboard.press(DIK_RETURN);
    first.press(XINPUT_GAMEPAD_B);
    second.moveLeftStick(-32768, 0);
    const std::string answer = readAllSlots(1);
    EXPECT_EQ(slotOf(answer, 0), "41 5A FF BF FF FF FF FF");  // Cross on G
    EXPECT_EQ(slotOf(answer, 1), "41 5A F7 FF FF FF FF FF");  // START on Return
    EXPECT_EQ(slotOf(answer, 2), "73 5A FF DF 80 80 80 80");  // Circle on B
    EXPECT_EQ(slotOf(answer, 3), "73 5A FF FF 80 80 00 80");  // the left stick
    sendToSlot(1, 2, SlotMotorOn);
    EXPECT_NE(first.vibration().wRightMotorSpeed, 0);
    EXPECT_EQ(second.vibration().wRightMotorSpeed, 0);
}

}  // namespace
