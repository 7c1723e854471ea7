#include "Pad/AnalogPad.h"

#include "Debug.h"

#include <iterator>

const int AnalogPad::modes[] = {AnalogPadId, AnalogJoystickId, DigitalPadId};
const AnalogPad::ModeCycle AnalogPad::modeCycle{
    modes, static_cast<int>(std::size(modes)), "AnalogPad::com0() id error. "};

AnalogPad::AnalogPad() : PSXPad(AnalogPadId), modeChangeLatch(false) {}

AnalogPad::~AnalogPad() = default;

int AnalogPad::getComSize() { return 9; }

unsigned char AnalogPad::com0(unsigned char b)
{
    pollInput(b);
    followModeChange(modeChangeLatch, modeCycle);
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
