#include "Pad/PSXMouse.h"

PSXMouse::PSXMouse() : PSXPad(MouseId) {}

PSXMouse::~PSXMouse() = default;

int PSXMouse::getComSize() { return 7; }

// Every command is answered as a read. The buttons are the bits of
// identifiers 10 (right) and 11 (left); the motion arrives as motion + 128
// and the XOR turns it into a two's-complement byte.
unsigned char PSXMouse::com1(unsigned char b)
{
    constexpr unsigned char MouseButtonBits = 0x0C;
    constexpr unsigned char UnusedHighBits = 0xF0;
    receiveCommand(b);
    sendData[4] = static_cast<unsigned char>((device->getButtonData2() & MouseButtonBits) | UnusedHighBits);
    sendData[5] = device->getRightStickX() ^ 0x80;
    sendData[6] = device->getRightStickY() ^ 0x80;
    return sendData[1];
}
