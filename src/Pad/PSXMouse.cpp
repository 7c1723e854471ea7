#include "Pad/PSXMouse.h"

PSXMouse::PSXMouse() : PSXPad(MouseId) {}

PSXMouse::~PSXMouse() = default;

int PSXMouse::getComSize() { return 7; }

void PSXMouse::setTuning(const ControllerTuning& tuning)
{
    ControllerTuning buttonsOnly;
    buttonsOnly.turboButtons = tuning.turboButtons;
    buttonsOnly.turboRate = tuning.turboRate;
    PSXPad::setTuning(buttonsOnly);
}

// The buttons are the bits of identifiers 10 (right) and 11 (left); the
// motion arrives as motion + 128 and the XOR turns it into a two's-complement
// byte.
void PSXMouse::sampleRead(unsigned char* answer)
{
    constexpr unsigned char MouseButtonBits = 0x0C;
    constexpr unsigned char UnusedHighBits = 0xF0;
    answer[3] = 0xFF;
    answer[4] = static_cast<unsigned char>((input.buttons2 & MouseButtonBits) | UnusedHighBits);
    answer[5] = input.rightStickX ^ 0x80;
    answer[6] = input.rightStickY ^ 0x80;
}
