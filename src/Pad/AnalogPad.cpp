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

void AnalogPad::sampleRead(unsigned char* answer)
{
    switch (id) {
    case AnalogPadId:
        sampleButtons(answer, true);
        sampleSticks(answer);
        break;
    case AnalogJoystickId:
        sampleButtons(answer, false);
        sampleSticks(answer);
        break;
    case DigitalPadId:
        sampleButtons(answer, false);
        holdSticks(answer, 0x80);
        pressDpadByStick(answer);
        break;
    default:
        PAD_DIAG("AnalogPad::com1() id error. ");
        sampleButtons(answer, true);
        break;
    }
}

void AnalogPad::startInDigitalMode() { id = DigitalPadId; }

// Only a read gets this far; the motor is switched in every one that does.
void AnalogPad::received(int position)
{
    if (position == 4)
        device->SmallVibration(singleMotorOn() ? 1 : 0);
}
