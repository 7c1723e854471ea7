// The PlayStation mouse: identification 0x12, seven positions, two buttons
// and a signed motion byte per axis; it knows only the read command.
#pragma once

#include "Pad/PSXPad.h"

class PSXMouse : public PSXPad {
public:
    PSXMouse();
    ~PSXMouse() override;

    int getComSize() override;
    // The motion is no stick: only the turbo buttons apply.
    void setTuning(const ControllerTuning& tuning) override;

protected:
    void sampleRead(unsigned char* answer) override;
};
