#include "Pad/DigitalPad.h"

DigitalPad::DigitalPad() : PSXPad(DigitalPadId) {}

DigitalPad::~DigitalPad() = default;

int DigitalPad::getComSize() { return 5; }

void DigitalPad::sampleRead(unsigned char* answer)
{
    sampleButtons(answer, false);
    pressDpadByStick(answer);
}
