// The PlayStation mouse: identification 0x12, seven positions, two buttons
// and a signed motion byte per axis.
#pragma once

#include "Pad/PSXPad.h"

class PSXMouse : public PSXPad {
public:
    PSXMouse();
    ~PSXMouse() override;

    int getComSize() override;
    unsigned char com1(unsigned char b) override;
};
