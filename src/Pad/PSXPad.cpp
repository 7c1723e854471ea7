#include "Pad/PSXPad.h"

#include "Debug.h"

#include <algorithm>
#include <cstring>

PSXPad::PSXPad() : PSXPad(0) {}

PSXPad::PSXPad(int id) : id(id), device(nullptr), exchangeLength(BufferSize), gameExchange(false), tuned(false)
{
    PSXPad::reset();
}

PSXPad::~PSXPad() = default;

unsigned char PSXPad::com(int i, unsigned char b)
{
    using Handler = unsigned char (PSXPad::*)(unsigned char);
    static const Handler handlers[BufferSize] = {
        &PSXPad::com0,  &PSXPad::com1,  &PSXPad::com2,  &PSXPad::com3,  &PSXPad::com4,  &PSXPad::com5,
        &PSXPad::com6,  &PSXPad::com7,  &PSXPad::com8,  &PSXPad::com9,  &PSXPad::com10, &PSXPad::com11,
        &PSXPad::com12, &PSXPad::com13, &PSXPad::com14, &PSXPad::com15,
    };
    // A new exchange is answered in full until its command says otherwise.
    if (i == 0)
        exchangeLength = BufferSize;
    // Compared unsigned, so a negative position is out of range as well.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(std::min(getComSize(), exchangeLength))) {
        PAD_DIAG("PSXPad::com() i is over error. ");
        return 0xFF;
    }
    return (this->*handlers[i])(b);
}

bool PSXPad::init() { return true; }

void PSXPad::setDevice(PSXDevice* inputSource) { device = inputSource; }

void PSXPad::setTuning(const ControllerTuning& tuning)
{
    shaper = InputShaper(tuning);
    if (!tuned && tuning.startDigital)
        startInDigitalMode();
    tuned = true;
}

void PSXPad::startInDigitalMode() {}

void PSXPad::reset()
{
    for (int i = 0; i < BufferSize; ++i) {
        sendData[i] = 0xFF;
        recvData[i] = 0x00;
    }
    sendData[2] = Ready;
}

int PSXPad::getComSize() { return BufferSize; }

void PSXPad::peekRead(unsigned char* answer, int count)
{
    unsigned char read[BufferSize];
    std::memset(read, 0xFF, sizeof read);
    composeRead(read);
    read[2] = Ready;
    const int length = std::min(readLength(), BufferSize);
    for (int i = 0; i < count; ++i)
        answer[i] = i < length ? read[i] : 0xFF;
}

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
    recvData[1] = b;
    answerCommand(b);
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

void PSXPad::answerCommand(unsigned char command)
{
    if (command != ReadCommand) {
        sendData[1] = identification();
        endExchangeAt(UnknownCommandLength);
        return;
    }
    composeRead(sendData);
    endExchangeAt(readLength());
}

void PSXPad::composeRead(unsigned char* answer)
{
    answer[1] = identification();
    sampleRead(answer);
}

unsigned char PSXPad::identification() { return static_cast<unsigned char>(id); }

void PSXPad::sampleRead(unsigned char* answer)
{
    sampleButtons(answer, true);
    sampleSticks(answer);
}

int PSXPad::readLength() { return getComSize(); }

void PSXPad::received(int) {}

unsigned char PSXPad::replay(int i, unsigned char b)
{
    recvData[i] = b;
    const unsigned char answer = sendData[i];
    received(i);
    return answer;
}

void PSXPad::pollInput(unsigned char b)
{
    recvData[0] = b;
    device->Poll();
    input.buttons1 = device->getButtonData1();
    input.buttons2 = device->getButtonData2();
    input.rightStickX = device->getRightStickX();
    input.rightStickY = device->getRightStickY();
    input.leftStickX = device->getLeftStickX();
    input.leftStickY = device->getLeftStickY();
    shaper.shape(input, *device);
}

bool PSXPad::followModeChange(bool& latch, const ModeCycle& cycle)
{
    if (!shaper.modeButtonHeld(device->isModeChange())) {
        latch = false;
        return false;
    }
    if (latch)
        return false;
    id = nextMode(cycle);
    latch = true;
    return true;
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

void PSXPad::sampleButtons(unsigned char* answer, bool reportL3R3)
{
    constexpr unsigned char L3R3Bits = 0x06;
    answer[3] = input.buttons1;
    if (!reportL3R3)
        answer[3] |= L3R3Bits;
    answer[4] = input.buttons2;
}

void PSXPad::sampleSticks(unsigned char* answer)
{
    answer[5] = input.rightStickX;
    answer[6] = input.rightStickY;
    answer[7] = input.leftStickX;
    answer[8] = input.leftStickY;
}

void PSXPad::pressDpadByStick(unsigned char* answer) const { answer[3] &= static_cast<unsigned char>(~shaper.stickDpad()); }

void PSXPad::holdSticks(unsigned char* answer, unsigned char value)
{
    for (int i = 5; i <= 8; ++i)
        answer[i] = value;
}

bool PSXPad::singleMotorOn() const { return (recvData[3] & 0xC0) == 0x40 && (recvData[4] & 0x01) != 0; }
