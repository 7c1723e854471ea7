#include "Pad/NeGcon.h"

namespace {

// The bits of the pad's buttons the neGcon has not: Select, L3 and R3;
// L2, R2, L1, Cross and Square. They always read as released.
constexpr unsigned char UnusedBits1 = 0x07;
constexpr unsigned char UnusedBits2 = 0xC7;

}  // namespace

NeGcon::NeGcon() : PSXPad(NeGconId), analogI(0), analogII(0), analogL(0) {}

NeGcon::~NeGcon() = default;

int NeGcon::getComSize() { return 9; }

unsigned char NeGcon::com0(unsigned char b)
{
    pollInput(b);
    analogI = level(IId);
    analogII = level(IIId);
    analogL = level(LId);
    return sendData[0];
}

// A turbo button's level goes with its bit.
unsigned char NeGcon::level(int id) const { return shaper.turboReleased(id) ? 0 : device->getButtonLevel(id); }

void NeGcon::sampleRead(unsigned char* answer)
{
    answer[3] = input.buttons1 | UnusedBits1;
    answer[4] = input.buttons2 | UnusedBits2;
    answer[5] = input.leftStickX;
    answer[6] = analogI;
    answer[7] = analogII;
    answer[8] = analogL;
}
