// The analog joystick: identification 0x53 with four sticks, switched to a
// digital pad (0x41) and back by the mode-change button; nine positions. It
// knows only the read command.
#pragma once

#include "Pad/PSXPad.h"

class AnalogJoystick : public PSXPad {
public:
    AnalogJoystick();
    ~AnalogJoystick() override;

    int getComSize() override;
    unsigned char com0(unsigned char b) override;

protected:
    void sampleRead(unsigned char* answer) override;
    void startInDigitalMode() override;

private:
    static const int modes[];
    static const ModeCycle modeCycle;

    bool modeChangeLatch;
};
