// One PlayStation controller at the level of its serial byte exchange: the
// console sends a byte at each position and the controller answers one.
#pragma once

#include "PSXDevice.h"

class PSXPad {
public:
    PSXPad();
    explicit PSXPad(int id);
    virtual ~PSXPad();

    // Answers the byte sent at position i; positions outside the kind's
    // exchange answer 0xFF and change nothing.
    virtual unsigned char com(int i, unsigned char b);
    virtual bool init();
    virtual void setDevice(PSXDevice* inputSource);
    virtual void reset();
    virtual int getComSize();

    virtual unsigned char com0(unsigned char b);
    virtual unsigned char com1(unsigned char b);
    virtual unsigned char com2(unsigned char b);
    virtual unsigned char com3(unsigned char b);
    virtual unsigned char com4(unsigned char b);
    virtual unsigned char com5(unsigned char b);
    virtual unsigned char com6(unsigned char b);
    virtual unsigned char com7(unsigned char b);
    virtual unsigned char com8(unsigned char b);
    virtual unsigned char com9(unsigned char b);
    virtual unsigned char com10(unsigned char b);
    virtual unsigned char com11(unsigned char b);
    virtual unsigned char com12(unsigned char b);
    virtual unsigned char com13(unsigned char b);
    virtual unsigned char com14(unsigned char b);
    virtual unsigned char com15(unsigned char b);

protected:
    static constexpr int BufferSize = 16;

    // Stores the byte received at position i and answers the prepared byte.
    unsigned char replay(int i, unsigned char b);

    int id;
    unsigned char sendData[BufferSize];
    unsigned char recvData[BufferSize];
    PSXDevice* device;
};
