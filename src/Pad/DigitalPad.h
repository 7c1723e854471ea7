// The standard controller without sticks: identification 0x41, five positions.
#pragma once

#include "Pad/PSXPad.h"

class DigitalPad : public PSXPad {
public:
    DigitalPad();
    ~DigitalPad() override;

    int getComSize() override;
    unsigned char com1(unsigned char b) override;
};
