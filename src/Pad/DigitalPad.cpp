#include "Pad/DigitalPad.h"

DigitalPad::DigitalPad() : PSXPad(DigitalPadId) {}

DigitalPad::~DigitalPad() = default;

int DigitalPad::getComSize() { return 5; }

// Every command is answered as a read.
unsigned char DigitalPad::com1(unsigned char b)
{
    receiveCommand(b);
    sampleButtons(false);
    return sendData[1];
}
