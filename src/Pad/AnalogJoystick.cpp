#include "Pad/AnalogJoystick.h"

#include "Debug.h"

AnalogJoystick::AnalogJoystick() : PSXPad(AnalogJoystickId), modeChangeLatch(false) {}

AnalogJoystick::~AnalogJoystick() = default;

int AnalogJoystick::getComSize() { return 9; }

int AnalogJoystick::nextMode(int id)
{
    switch (id) {
    case AnalogJoystickId:
        return DigitalPadId;
    case DigitalPadId:
        return AnalogJoystickId;
    default:
        PAD_DIAG("AnalogJoystick::com0() id error. ");
        return id;
    }
}

unsigned char AnalogJoystick::com0(unsigned char b)
{
    pollInput(b);
    followModeChange(modeChangeLatch, &AnalogJoystick::nextMode);
    return sendData[0];
}

// Every command is answered as a read; the joystick has no L3 and R3.
unsigned char AnalogJoystick::com1(unsigned char b)
{
    receiveCommand(b);
    sampleButtons(false);
    if (id == DigitalPadId)
        holdSticks(0x80);
    else
        sampleSticks();
    return sendData[1];
}

unsigned char AnalogJoystick::com4(unsigned char b)
{
    recvData[4] = b;
    takeConfigRequest();
    return sendData[4];
}
