// The standard controller without sticks: identification 0x41, five
// positions; it knows only the read command.
#pragma once

#include "Pad/PSXPad.h"

class DigitalPad : public PSXPad {
public:
    DigitalPad();
    ~DigitalPad() override;

    int getComSize() override;

protected:
    void sampleRead(unsigned char* answer) override;
};
