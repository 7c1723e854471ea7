// The analog pad: identification 0x73 with four sticks and L3/R3, cycled by
// the mode-change button through analog joystick (0x53) and digital pad
// (0x41); drives the small motor from the read command; nine positions.
#pragma once

#include "Pad/PSXPad.h"

class AnalogPad : public PSXPad {
public:
    AnalogPad();
    ~AnalogPad() override;

    int getComSize() override;
    unsigned char com0(unsigned char b) override;
    unsigned char com1(unsigned char b) override;
    unsigned char com4(unsigned char b) override;

private:
    static const int modes[];
    static const ModeCycle modeCycle;

    bool modeChangeLatch;
};
