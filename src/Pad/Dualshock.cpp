/*
 * Plays a two-motor analog controller towards the console, byte by byte. com1 picks the answer by
 * command and fills sendData for the positions after it, which the inherited replay handlers then
 * hand out. com4 steps in once the argument at position 3 is known, to finish answers, switch
 * modes or drive the motors. The mode in id, its lock, the configuration flag and the motor
 * mapping carry over from one exchange to the next.
 */
#include "Pad/Dualshock.h"

#include "Debug.h"

#include <iterator>

namespace {

constexpr unsigned char ConfigModeId = 0xF3;

// The configuration commands besides ConfigCommand.
constexpr unsigned char SetModeCommand = 0x44;
constexpr unsigned char QueryModelCommand = 0x45;
constexpr unsigned char QueryActuatorCommand = 0x46;
constexpr unsigned char QueryComboCommand = 0x47;
constexpr unsigned char QueryModeCommand = 0x4C;
constexpr unsigned char MotorMapCommand = 0x4D;

}  // namespace

const int Dualshock::modes[] = {AnalogPadId, DigitalPadId};
const Dualshock::ModeCycle Dualshock::modeCycle{
    modes, static_cast<int>(std::size(modes)), "Dualshock::com0() id error. "};

Dualshock::Dualshock() : PSXPad(AnalogPadId) { Dualshock::reset(); }

Dualshock::~Dualshock() = default;

// Leaves id and the byte buffers alone, so the current analog or digital mode survives a reset
// while its lock does not.
void Dualshock::reset()
{
    modeLock = false;
    configMode = false;
    modeChangeLatch = false;
    motorMapSet = false;
    smallMotorOn = false;
    largeMotorOn = false;
}

int Dualshock::getComSize() { return 9; }

unsigned char Dualshock::com0(unsigned char b)
{
    pollInput(b);
    if (!modeLock)
        followModeChange(modeChangeLatch, modeCycle);
    return sendData[0];
}

unsigned char Dualshock::com1(unsigned char c)
{
    receiveCommand(c);
    // Only the answered byte changes; id keeps the mode to return to once configuration mode ends.
    if (configMode)
        sendData[1] = ConfigModeId;

    switch (c) {
    case ReadCommand:
        if (configMode)
            prepare(1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        else
            prepareRead();
        break;
    case ConfigCommand:
        // The flag drops here, after position 1 has taken 0xF3, so the leaving exchange still
        // answers as configuration mode; com4 raises it again if the argument is 0x01.
        if (configMode) {
            configMode = false;
            prepare(3, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        } else {
            prepareRead();
        }
        break;
    case SetModeCommand:
        motorMapSet = false;
        prepare(3, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        break;
    case QueryModelCommand:
        prepare(3, {0x01, 0x02, static_cast<unsigned char>(id == DigitalPadId ? 0x00 : 0x01), 0x02, 0x01, 0x00});
        break;
    case QueryActuatorCommand:
        prepare(3, {0x00, 0x00});
        break;
    case QueryComboCommand:
        prepare(3, {0x00, 0x00, 0x02, 0x00, 0x01, 0x00});
        break;
    case QueryModeCommand:
        // Position 6 is skipped because it depends on the argument, which com4 reads later.
        prepare(3, {0x00, 0x00, 0x00});
        prepare(7, {0x00, 0x00});
        break;
    case MotorMapCommand:
        if (motorMapSet) {
            prepare(3, {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
        } else {
            prepare(3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
            motorMapSet = true;
        }
        break;
    default:
        PAD_DIAG("Dualshock::com1() data Error. ");
        break;
    }
    return sendData[1];
}

unsigned char Dualshock::com4(unsigned char b)
{
    // Stored before the switch, since the mode lock and the motor code read recvData[4].
    recvData[4] = b;
    const unsigned char argument = recvData[3];
    switch (recvData[1]) {
    case ReadCommand:
        driveMotors();
        break;
    case ConfigCommand:
        configMode = takeConfigRequest();
        break;
    case SetModeCommand:
        // Position 1 has already been answered, so the host sees the new identification in the
        // next exchange.
        id = argument == 0x01 ? AnalogPadId : DigitalPadId;
        modeLock = recvData[4] == 0x03;
        break;
    case QueryActuatorCommand:
        if (argument == 0x01)
            prepare(5, {0x01, 0x01, 0x01, 0x18});
        else
            prepare(5, {0x01, 0x02, 0x00, 0x0F});
        break;
    case QueryModeCommand: {
        static const unsigned char modeInfo[] = {0x04, 0x07, 0x02, 0x05};
        if (argument < sizeof(modeInfo))
            sendData[6] = modeInfo[argument];
        break;
    }
    default:
        break;
    }
    return sendData[4];
}

void Dualshock::prepareRead()
{
    const bool digital = id == DigitalPadId;
    sampleButtons(!digital);
    if (digital)
        holdSticks(0xFF);
    else
        sampleSticks();
}

void Dualshock::prepare(int first, std::initializer_list<unsigned char> bytes)
{
    for (unsigned char byte : bytes)
        sendData[first++] = byte;
}

// After a motor mapping the read command carries the small motor at
// position 3 and the large motor's strength at position 4; before it only
// the single small-motor form is understood.
void Dualshock::driveMotors()
{
    if (!motorMapSet) {
        driveSmallMotor(smallMotorRequested());
        return;
    }
    // Values other than 0x00 and 0x01 leave the small motor as it is.
    if (recvData[3] == 0x01)
        driveSmallMotor(true);
    else if (recvData[3] == 0x00)
        driveSmallMotor(false);
    driveLargeMotor(recvData[4]);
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
