#include "Pad/AnalogPad.h"

#include "Debug.h"

AnalogPad::AnalogPad() : PSXPad(AnalogPadId), modeChangeLatch(false) {}

AnalogPad::~AnalogPad() = default;

int AnalogPad::getComSize() { return 9; }

int AnalogPad::nextMode(int id)
{
    switch (id) {
    case AnalogPadId:
        return AnalogJoystickId;
    case AnalogJoystickId:
        return DigitalPadId;
    case DigitalPadId:
        return AnalogPadId;
    default:
        PAD_DIAG("AnalogPad::com0() id error. ");
        return id;
    }
}

unsigned char AnalogPad::com0(unsigned char b)
{
    pollInput(b);
    followModeChange(modeChangeLatch, &AnalogPad::nextMode);
    return sendData[0];
}

// Every command is answered as a read, in the form of the current mode.
unsigned char AnalogPad::com1(unsigned char b)
{
    receiveCommand(b);
    switch (id) {
    case AnalogPadId:
        sampleButtons(true);
        sampleSticks();
        break;
    case AnalogJoystickId:
        sampleButtons(false);
        sampleSticks();
        break;
    case DigitalPadId:
        sampleButtons(false);
        holdSticks(0x80);
        break;
    default:
        PAD_DIAG("AnalogPad::com1() id error. ");
        sampleButtons(true);
        break;
    }
    return sendData[1];
}

// The motor is switched in every exchange that reaches this position.
unsigned char AnalogPad::com4(unsigned char b)
{
    recvData[4] = b;
    takeConfigRequest();
    device->SmallVibration(smallMotorRequested() ? 1 : 0);
    return sendData[4];
}
