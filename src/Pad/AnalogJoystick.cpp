#include "Pad/AnalogJoystick.h"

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

// The joystick has no L3 and R3.
void AnalogJoystick::sampleRead(unsigned char* answer)
{
    sampleButtons(answer, false);
    if (id == DigitalPadId) {
        holdSticks(answer, 0x80);
        pressDpadByStick(answer);
    } else {
        sampleSticks(answer);
    }
}

void AnalogJoystick::startInDigitalMode() { id = DigitalPadId; }
