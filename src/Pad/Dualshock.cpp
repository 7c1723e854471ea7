#include "Pad/Dualshock.h"

#include "Debug.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned char ConfigModeId = 0xF3;
constexpr unsigned char ModeChanged = 0x00;

constexpr unsigned char ConfigCommand = 0x43;
constexpr unsigned char SetModeCommand = 0x44;
constexpr unsigned char QueryModelCommand = 0x45;
constexpr unsigned char QueryActuatorCommand = 0x46;
constexpr unsigned char QueryComboCommand = 0x47;
constexpr unsigned char QueryUnknownCommand = 0x48;
constexpr unsigned char QueryModeCommand = 0x4C;
constexpr unsigned char MotorMapCommand = 0x4D;
// Configuration mode answers the commands 0x40 to 0x4F; those it leaves
// unused answer zeros.
constexpr unsigned char FirstConfigCommand = 0x40;
constexpr unsigned char LastConfigCommand = 0x4F;

// The values of the motor mapping.
constexpr unsigned char SmallMotor = 0x00;
constexpr unsigned char LargeMotor = 0x01;
constexpr unsigned char NoMotor = 0xFF;

constexpr int ConfigExchangeLength = 9;

}  // namespace

const int Dualshock::modes[] = {AnalogPadId, DigitalPadId};
const Dualshock::ModeCycle Dualshock::modeCycle{
    modes, static_cast<int>(std::size(modes)), "Dualshock::com0() id error. "};

Dualshock::Dualshock() : PSXPad(AnalogPadId) { Dualshock::reset(); }

Dualshock::~Dualshock() = default;

void Dualshock::reset()
{
    modeLock = false;
    configMode = false;
    configUsed = false;
    modeChangeLatch = false;
    modeChangeShown = false;
    smallMotorOn = false;
    largeMotorOn = false;
    std::fill(std::begin(motorMap), std::end(motorMap), NoMotor);
}

int Dualshock::getComSize() { return 9; }

unsigned char Dualshock::com0(unsigned char b)
{
    pollInput(b);
    if (!modeLock && followModeChange(modeChangeLatch, modeCycle))
        resetByModeButton();
    return sendData[0];
}

void Dualshock::answerCommand(unsigned char command)
{
    if (configMode) {
        answerInConfigMode(command);
        return;
    }
    sendData[2] = modeChangeShown ? ModeChanged : Ready;
    switch (command) {
    case ReadCommand:
        stopUnmappedMotors();
        PSXPad::answerCommand(ReadCommand);
        break;
    // Answered as a read; its bytes drive no motor.
    case ConfigCommand:
        PSXPad::answerCommand(ReadCommand);
        break;
    default:
        PAD_DIAG("Dualshock::com1() data Error. ");
        PSXPad::answerCommand(command);
        break;
    }
}

// The read answers buttons and sticks even in digital mode.
void Dualshock::answerInConfigMode(unsigned char command)
{
    sendData[1] = ConfigModeId;
    sendData[2] = Ready;
    if (command < FirstConfigCommand || command > LastConfigCommand) {
        PAD_DIAG("Dualshock::com1() data Error. ");
        endExchangeAt(UnknownCommandLength);
        return;
    }
    endExchangeAt(ConfigExchangeLength);
    prepare(3, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    switch (command) {
    case ReadCommand:
        stopUnmappedMotors();
        sampleButtons(sendData, true);
        sampleSticks(sendData);
        break;
    case QueryModelCommand:
        prepare(3, {0x01, 0x02, static_cast<unsigned char>(analog() ? 0x01 : 0x00), 0x02, 0x01, 0x00});
        break;
    case QueryComboCommand:
        prepare(5, {0x02, 0x00, 0x01, 0x00});
        break;
    // The mapping in force is answered, the new one received in its place.
    case MotorMapCommand:
        std::copy(std::begin(motorMap), std::end(motorMap), sendData + FirstMappedPosition);
        break;
    default:
        break;
    }
}

unsigned char Dualshock::identification()
{
    return static_cast<unsigned char>(analog() ? id : 0x40 | digitalHalfwords());
}

void Dualshock::sampleRead(unsigned char* answer)
{
    sampleButtons(answer, analog());
    if (analog()) {
        sampleSticks(answer);
    } else {
        holdSticks(answer, 0xFF);
        pressDpadByStick(answer);
    }
}

void Dualshock::startInDigitalMode() { id = DigitalPadId; }

int Dualshock::readLength() { return analog() ? getComSize() : 3 + 2 * digitalHalfwords(); }

void Dualshock::received(int position)
{
    const unsigned char value = recvData[position];
    switch (recvData[1]) {
    case ReadCommand:
        takeMotorByte(position);
        break;
    case ConfigCommand:
        if (position == 3)
            setConfigMode(value == 0x01);
        break;
    case SetModeCommand:
        setMode(position, value);
        break;
    case MotorMapCommand:
        if (position >= FirstMappedPosition)
            motorMap[position - FirstMappedPosition] = value;
        break;
    default:
        if (position == 3)
            answerArgument(recvData[1], value);
        break;
    }
}

void Dualshock::prepare(int first, std::initializer_list<unsigned char> bytes)
{
    for (unsigned char byte : bytes)
        sendData[first++] = byte;
}

int Dualshock::digitalHalfwords() const
{
    int last = 4;
    for (int i = 0; i < MappedPositions; ++i) {
        if (motorMap[i] == SmallMotor || motorMap[i] == LargeMotor)
            last = std::max(last, FirstMappedPosition + i);
    }
    return (last - 1) / 2;
}

bool Dualshock::maps(unsigned char motor) const
{
    return std::find(std::begin(motorMap), std::end(motorMap), motor) != std::end(motorMap);
}

void Dualshock::setConfigMode(bool on)
{
    if (on && !configMode) {
        configUsed = true;
        modeChangeShown = false;
    }
    configMode = on;
}

// Led at position 3: 0x00 digital, 0x01 analog, anything else changes
// nothing; Key at position 4 locks with its two low bits set.
void Dualshock::setMode(int position, unsigned char value)
{
    if (position == 3 && value <= 0x01)
        id = value == 0x01 ? AnalogPadId : DigitalPadId;
    else if (position == 4)
        modeLock = (value & 0x03) == 0x03;
}

// The queries whose answer depends on the byte at position 3.
void Dualshock::answerArgument(unsigned char command, unsigned char argument)
{
    switch (command) {
    case QueryActuatorCommand:
        if (argument == 0x00)
            prepare(5, {0x01, 0x02, 0x00, 0x0A});
        else if (argument == 0x01)
            prepare(5, {0x01, 0x01, 0x01, 0x14});
        break;
    case QueryUnknownCommand:
        sendData[7] = argument <= 0x01 ? 0x01 : 0x00;
        break;
    case QueryModeCommand:
        sendData[6] = argument == 0x00 ? 0x04 : argument == 0x01 ? 0x07 : 0x00;
        break;
    default:
        break;
    }
}

// Until configuration commands are used the single-motor form drives the
// small motor; after, the mapping says which byte drives which motor.
void Dualshock::takeMotorByte(int position)
{
    if (!configUsed) {
        if (position == 4)
            driveSmallMotor(singleMotorOn());
        return;
    }
    if (position < FirstMappedPosition)
        return;
    const unsigned char value = recvData[position];
    switch (motorMap[position - FirstMappedPosition]) {
    case SmallMotor:
        driveSmallMotor((value & 0x01) != 0);
        break;
    case LargeMotor:
        driveLargeMotor(value);
        break;
    default:
        break;
    }
}

// A motor that no byte of the read drives stands still.
void Dualshock::stopUnmappedMotors()
{
    if (!configUsed)
        return;
    if (!maps(SmallMotor))
        driveSmallMotor(false);
    if (!maps(LargeMotor))
        driveLargeMotor(0);
}

// The button resets the controller as a whole: the motors stop, and the
// mapping is gone until the game sets it again. A game that used the
// configuration commands learns of it at position 2.
void Dualshock::resetByModeButton()
{
    driveSmallMotor(false);
    driveLargeMotor(0);
    std::fill(std::begin(motorMap), std::end(motorMap), NoMotor);
    if (configUsed)
        modeChangeShown = true;
}

void Dualshock::driveSmallMotor(bool on)
{
    if (on || smallMotorOn)
        device->SmallVibration(on ? 1 : 0);
    smallMotorOn = on;
}

void Dualshock::driveLargeMotor(unsigned char strength)
{
    // Strengths 0x80, 0, 0 reach the device as 0x80 and one 0; the second 0 finds the motor
    // already stopped.
    if (strength != 0 || largeMotorOn)
        device->LargeVibration(strength);
    largeMotorOn = strength != 0;
}
