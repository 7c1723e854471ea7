#include "Pad/PSXPad.h"

#include "Debug.h"

PSXPad::PSXPad() : id(0), device(nullptr) { PSXPad::reset(); }

PSXPad::PSXPad(int id) : id(id), device(nullptr) { PSXPad::reset(); }

PSXPad::~PSXPad() = default;

unsigned char PSXPad::com(int i, unsigned char b)
{
    using Handler = unsigned char (PSXPad::*)(unsigned char);
    static const Handler handlers[BufferSize] = {
        &PSXPad::com0,  &PSXPad::com1,  &PSXPad::com2,  &PSXPad::com3,  &PSXPad::com4,  &PSXPad::com5,
        &PSXPad::com6,  &PSXPad::com7,  &PSXPad::com8,  &PSXPad::com9,  &PSXPad::com10, &PSXPad::com11,
        &PSXPad::com12, &PSXPad::com13, &PSXPad::com14, &PSXPad::com15,
    };
    // Compared unsigned, so a negative position is out of range as well.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(getComSize())) {
        PAD_DIAG("PSXPad::com() i is over error. ");
        return 0xFF;
    }
    return (this->*handlers[i])(b);
}

bool PSXPad::init() { return true; }

void PSXPad::setDevice(PSXDevice* inputSource) { device = inputSource; }

void PSXPad::reset()
{
    for (int i = 0; i < BufferSize; ++i) {
        sendData[i] = 0xFF;
        recvData[i] = 0x00;
    }
    sendData[2] = Ready;
}

int PSXPad::getComSize() { return BufferSize; }

unsigned char PSXPad::com0(unsigned char b)
{
    if (b != 0x01)
        PAD_DIAG(" PSXPad::com0() data is not 0x01. ");
    pollInput(b);
    return sendData[0];
}

unsigned char PSXPad::com1(unsigned char b)
{
    if ((b & 0x40) == 0)
        PAD_DIAG(" PSXPad::com1() data Error. ");
    receiveCommand(b);
    sampleButtons(true);
    sampleSticks();
    return sendData[1];
}

unsigned char PSXPad::com2(unsigned char b) { return replay(2, b); }
unsigned char PSXPad::com3(unsigned char b) { return replay(3, b); }
unsigned char PSXPad::com4(unsigned char b) { return replay(4, b); }
unsigned char PSXPad::com5(unsigned char b) { return replay(5, b); }
unsigned char PSXPad::com6(unsigned char b) { return replay(6, b); }
unsigned char PSXPad::com7(unsigned char b) { return replay(7, b); }
unsigned char PSXPad::com8(unsigned char b) { return replay(8, b); }
unsigned char PSXPad::com9(unsigned char b) { return replay(9, b); }
unsigned char PSXPad::com10(unsigned char b) { return replay(10, b); }
unsigned char PSXPad::com11(unsigned char b) { return replay(11, b); }
unsigned char PSXPad::com12(unsigned char b) { return replay(12, b); }
unsigned char PSXPad::com13(unsigned char b) { return replay(13, b); }
unsigned char PSXPad::com14(unsigned char b) { return replay(14, b); }
unsigned char PSXPad::com15(unsigned char b) { return replay(15, b); }

unsigned char PSXPad::replay(int i, unsigned char b)
{
    recvData[i] = b;
    return sendData[i];
}

void PSXPad::pollInput(unsigned char b)
{
    recvData[0] = b;
    device->Poll();
}

void PSXPad::followModeChange(bool& latch, const ModeCycle& cycle)
{
    if (!device->isModeChange()) {
        latch = false;
        return;
    }
    if (latch)
        return;
    id = nextMode(cycle);
    sendData[2] = ModeChanged;
    latch = true;
}

int PSXPad::nextMode(const ModeCycle& cycle) const
{
    for (int i = 0; i < cycle.count; ++i) {
        if (cycle.modes[i] == id)
            return cycle.modes[(i + 1) % cycle.count];
    }
    PAD_DIAG(cycle.idErrorText);
    return id;
}

void PSXPad::receiveCommand(unsigned char b)
{
    recvData[1] = b;
    sendData[1] = static_cast<unsigned char>(id);
}

void PSXPad::sampleButtons(bool reportL3R3)
{
    constexpr unsigned char L3R3Bits = 0x06;
    sendData[3] = device->getButtonData1();
    if (!reportL3R3)
        sendData[3] |= L3R3Bits;
    sendData[4] = device->getButtonData2();
}

void PSXPad::sampleSticks()
{
    sendData[5] = device->getRightStickX();
    sendData[6] = device->getRightStickY();
    sendData[7] = device->getLeftStickX();
    sendData[8] = device->getLeftStickY();
}

void PSXPad::holdSticks(unsigned char value)
{
    for (int i = 5; i <= 8; ++i)
        sendData[i] = value;
}

bool PSXPad::takeConfigRequest()
{
    if (recvData[1] != ConfigCommand || recvData[3] != 0x01)
        return false;
    sendData[2] = Ready;
    return true;
}

bool PSXPad::smallMotorRequested() const { return (recvData[3] & 0x40) != 0 && (recvData[4] & 0x01) != 0; }
