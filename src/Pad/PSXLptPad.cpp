#include "Pad/PSXLptPad.h"

// The real controller supplies its own identification, so the base keeps none.
PSXLptPad::PSXLptPad() = default;

PSXLptPad::~PSXLptPad() = default;

bool PSXLptPad::init() { return lpt.init(); }

int PSXLptPad::getComSize() { return 9; }

bool PSXLptPad::setLPTConfigData(const LPTConfigData& data) { return lpt.setLPTConfigData(data); }

unsigned char PSXLptPad::com0(unsigned char b)
{
    recvData[0] = b;
    sendData[0] = lpt.startTransfer(b);
    return sendData[0];
}

unsigned char PSXLptPad::relay(int i, unsigned char b)
{
    recvData[i] = b;
    sendData[i] = lpt.transferByte(b);
    return sendData[i];
}

unsigned char PSXLptPad::com1(unsigned char b) { return relay(1, b); }
unsigned char PSXLptPad::com2(unsigned char b) { return relay(2, b); }
unsigned char PSXLptPad::com3(unsigned char b) { return relay(3, b); }
unsigned char PSXLptPad::com4(unsigned char b) { return relay(4, b); }
unsigned char PSXLptPad::com5(unsigned char b) { return relay(5, b); }
unsigned char PSXLptPad::com6(unsigned char b) { return relay(6, b); }
unsigned char PSXLptPad::com7(unsigned char b) { return relay(7, b); }
unsigned char PSXLptPad::com8(unsigned char b) { return relay(8, b); }
unsigned char PSXLptPad::com9(unsigned char b) { return relay(9, b); }
unsigned char PSXLptPad::com10(unsigned char b) { return relay(10, b); }
unsigned char PSXLptPad::com11(unsigned char b) { return relay(11, b); }
unsigned char PSXLptPad::com12(unsigned char b) { return relay(12, b); }
unsigned char PSXLptPad::com13(unsigned char b) { return relay(13, b); }
unsigned char PSXLptPad::com14(unsigned char b) { return relay(14, b); }
unsigned char PSXLptPad::com15(unsigned char b) { return relay(15, b); }
