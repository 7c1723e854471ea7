// Namco's neGcon (NPC-101): identification 0x23, nine positions, the
// digital buttons Start, the D-pad, R, A and B, the twist of its middle as
// a steering axis and the analog buttons I, II and L. It knows only the
// read command. Its inputs are those of the pad's identifiers psx-spx
// names for them: R is R1, B Triangle, A Circle; I is Cross, II Square and
// L is L1, each as far as its bindings press it; the twist is the left
// stick's X axis.
#pragma once

#include "Pad/PSXPad.h"

class NeGcon : public PSXPad {
public:
    static constexpr int NeGconId = 0x23;
    static constexpr int IId = 14;
    static constexpr int IIId = 15;
    static constexpr int LId = 10;

    NeGcon();
    ~NeGcon() override;

    int getComSize() override;
    unsigned char com0(unsigned char b) override;

protected:
    void sampleRead(unsigned char* answer) override;

private:
    unsigned char level(int id) const;

    // I, II and L as the last poll found them.
    unsigned char analogI;
    unsigned char analogII;
    unsigned char analogL;
};
