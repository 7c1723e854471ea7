// The analog pad: identification 0x73 with four sticks and L3/R3, cycled by
// the mode-change button through analog joystick (0x53) and digital pad
// (0x41); nine positions. It knows only the read command, whose bytes at
// positions 3 and 4 drive its one motor.
#pragma once

#include "Pad/PSXPad.h"

class AnalogPad : public PSXPad {
public:
    AnalogPad();
    ~AnalogPad() override;

    int getComSize() override;
    unsigned char com0(unsigned char b) override;

protected:
    void sampleRead(unsigned char* answer) override;
    void received(int position) override;
    void startInDigitalMode() override;

private:
    static const int modes[];
    static const ModeCycle modeCycle;

    bool modeChangeLatch;
};
