// The PlayStation mouse: identification 0x12, seven positions, two buttons
// and a signed motion byte per axis; it knows only the read command.
#pragma once

#include "Pad/PSXPad.h"

class PSXMouse : public PSXPad {
public:
    PSXMouse();
    ~PSXMouse() override;

    int getComSize() override;

protected:
    void sampleRead(unsigned char* answer) override;
};
