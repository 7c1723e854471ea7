#include "Pad/AnalogJoystick.h"

#include "Debug.h"

#include <iterator>

const int AnalogJoystick::modes[] = {AnalogJoystickId, DigitalPadId};
const AnalogJoystick::ModeCycle AnalogJoystick::modeCycle{
    modes, static_cast<int>(std::size(modes)), "AnalogJoystick::com0() id error. "};

AnalogJoystick::AnalogJoystick() : PSXPad(AnalogJoystickId), modeChangeLatch(false) {}

AnalogJoystick::~AnalogJoystick() = default;

int AnalogJoystick::getComSize() { return 9; }

unsigned char AnalogJoystick::com0(unsigned char b)
{
    pollInput(b);
    followModeChange(modeChangeLatch, modeCycle);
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
