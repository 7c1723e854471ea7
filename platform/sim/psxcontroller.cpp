#include "sim/psxcontroller.h"

#include "sim/machine.h"

namespace sim {

namespace {

constexpr BYTE Released = 0xFF;
constexpr BYTE Address = 0x01;
constexpr BYTE ReadCommand = 0x42;
constexpr BYTE ConfigCommand = 0x43;
constexpr BYTE SetModeCommand = 0x44;

}  // namespace

LptDevice::~LptDevice() = default;

PSXController::PSXController(Model model) : model(model) {}

void PSXController::setButtons(BYTE first, BYTE second)
{
    buttons[0] = first;
    buttons[1] = second;
}

void PSXController::setSticks(BYTE rightX, BYTE rightY, BYTE leftX, BYTE leftY)
{
    sticks[0] = rightX;
    sticks[1] = rightY;
    sticks[2] = leftX;
    sticks[3] = leftY;
}

void PSXController::pressAnalogButton()
{
    if (model == Model::Dualshock && !modeLocked)
        analog = !analog;
}

BYTE PSXController::id() const
{
    if (configMode)
        return ConfigId;
    return analog ? AnalogId : DigitalId;
}

bool PSXController::ack() const
{
    // Deselected, the controller releases its outputs.
    if (!inExchange || acks.empty())
        return true;
    const uint64_t now = machine().clock.micros();
    return now < acks.back().fell || now >= acks.back().fell + AckWidth;
}

void PSXController::drive(bool sel, bool clk, bool cmd)
{
    if (!pluggedIn) {
        pluggedIn = true;
        selLevel = sel;
        clkLevel = clk;
        return;
    }
    if (sel != selLevel) {
        selLevel = sel;
        if (sel)
            endExchange();
        else
            beginExchange();
    }
    if (clk != clkLevel) {
        clkLevel = clk;
        if (!inExchange)
            return;
        if (clk)
            clockRose(cmd);
        else
            clockFell();
    }
}

void PSXController::beginExchange()
{
    inExchange = true;
    clockLow = false;
    position = 0;
    bit = 0;
    shiftIn = 0;
    answer[0] = Released;
    length = 1;
    receivedBytes = 0;
    acks.clear();
    ++exchangeCount;
}

void PSXController::endExchange()
{
    inExchange = false;
    datLevel = true;
}

void PSXController::clockFell()
{
    clockLow = true;
    if (bit == 0 && !acks.empty() && acks.back().nextClock == 0)
        acks.back().nextClock = machine().clock.micros();
    datLevel = ((answerByte() >> bit) & 1) != 0;
}

// A rising edge without a falling one before it in this exchange carries no bit.
void PSXController::clockRose(bool cmd)
{
    if (!clockLow)
        return;
    clockLow = false;
    if (cmd)
        shiftIn = static_cast<BYTE>(shiftIn | (1u << bit));
    if (++bit < 8)
        return;
    datLevel = true;
    byteReceived(shiftIn);
    bit = 0;
    shiftIn = 0;
    ++position;
    if (position < length)
        acks.push_back(Acknowledge{machine().clock.micros() + AckDelay, 0});
}

BYTE PSXController::answerByte() const { return position < length ? answer[position] : Released; }

void PSXController::byteReceived(BYTE value)
{
    if (position < MaxExchange) {
        recv[position] = value;
        receivedBytes = position + 1;
    }
    if (position >= length)
        return;
    switch (position) {
    case 0:
        // Another address belongs to another device: stay silent.
        if (value == Address) {
            answer[1] = id();
            answer[2] = 0x5A;
            length = 3 + 2 * (id() & 0x0F);
        }
        break;
    case 1:
        command = value;
        prepareAnswer(value);
        break;
    default:
        if (model == Model::Dualshock)
            configure(value);
        break;
    }
}

void PSXController::prepareAnswer(BYTE value)
{
    if (configMode && value != ReadCommand) {
        for (int i = 3; i < 9; ++i)
            answer[i] = 0x00;
        return;
    }
    answer[3] = buttons[0];
    answer[4] = buttons[1];
    for (int i = 0; i < 4; ++i)
        answer[5 + i] = sticks[i];
}

// The configuration commands take effect from the next exchange on: this
// one's answer is already fixed.
void PSXController::configure(BYTE value)
{
    if (command == ConfigCommand && position == 3)
        configMode = value == 0x01;
    else if (command == SetModeCommand && configMode && position == 3)
        analog = value == 0x01;
    else if (command == SetModeCommand && configMode && position == 4)
        modeLocked = value == 0x03;
}

}  // namespace sim
