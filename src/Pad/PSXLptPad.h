// A real PlayStation controller on the parallel port: every byte of the
// host's exchange goes to it on the wire and its answer comes back unchanged.
#pragma once

#include "PSXLpt.h"
#include "Pad/PSXPad.h"

class PSXLptPad : public PSXPad {
public:
    PSXLptPad();
    ~PSXLptPad() override;

    bool init() override;
    int getComSize() override;
    // The real controller cannot be asked without a command: it shows the
    // answer of the last read that went to it.
    void peekRead(unsigned char* answer, int count) override;

    // Position 0 begins the exchange on the wire; later positions continue it.
    unsigned char com0(unsigned char b) override;
    unsigned char com1(unsigned char b) override;
    unsigned char com2(unsigned char b) override;
    unsigned char com3(unsigned char b) override;
    unsigned char com4(unsigned char b) override;
    unsigned char com5(unsigned char b) override;
    unsigned char com6(unsigned char b) override;
    unsigned char com7(unsigned char b) override;
    unsigned char com8(unsigned char b) override;
    unsigned char com9(unsigned char b) override;
    unsigned char com10(unsigned char b) override;
    unsigned char com11(unsigned char b) override;
    unsigned char com12(unsigned char b) override;
    unsigned char com13(unsigned char b) override;
    unsigned char com14(unsigned char b) override;
    unsigned char com15(unsigned char b) override;

    bool setLPTConfigData(const LPTConfigData& data);

private:
    // Sends the byte of position i and keeps it and the controller's answer.
    unsigned char relay(int i, unsigned char b);
    static int lastPositionOf(unsigned char identification);
    // A read's answer is kept once its last byte came, every byte having
    // gone to the controller in order.
    void keepRead(int length);

    PSXLpt lpt;
    // Positions of the exchange under way relayed in order from position 0
    // on; 0 once one was left out.
    int inOrder;
    unsigned char lastRead[BufferSize];
};
