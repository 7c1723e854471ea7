#include "Pad/PSXLptPad.h"

#include <cstring>

// The real controller supplies its own identification, so the base keeps none.
PSXLptPad::PSXLptPad() : inOrder(0) { std::memset(lastRead, 0xFF, sizeof lastRead); }

PSXLptPad::~PSXLptPad() = default;

bool PSXLptPad::init() { return lpt.init(); }

int PSXLptPad::getComSize() { return 9; }

void PSXLptPad::peekRead(unsigned char* answer, int count)
{
    for (int i = 0; i < count; ++i)
        answer[i] = i < BufferSize ? lastRead[i] : 0xFF;
}

// The identification's low nibble counts the halfwords after it.
int PSXLptPad::lastPositionOf(unsigned char identification) { return 2 + 2 * (identification & 0x0F); }

void PSXLptPad::keepRead(int length)
{
    std::memset(lastRead, 0xFF, sizeof lastRead);
    std::memcpy(lastRead, sendData, static_cast<size_t>(length));
}

bool PSXLptPad::setLPTConfigData(const LPTConfigData& data) { return lpt.setLPTConfigData(data); }

unsigned char PSXLptPad::com0(unsigned char b)
{
    recvData[0] = b;
    sendData[0] = lpt.startTransfer(b);
    inOrder = 1;
    return sendData[0];
}

unsigned char PSXLptPad::relay(int i, unsigned char b)
{
    recvData[i] = b;
    sendData[i] = lpt.transferByte(b);
    inOrder = i == inOrder ? i + 1 : 0;
    if (inOrder == i + 1 && recvData[1] == ReadCommand && i == lastPositionOf(sendData[1]))
        keepRead(i + 1);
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
