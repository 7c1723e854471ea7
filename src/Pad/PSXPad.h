// One PlayStation controller at the level of its serial byte exchange: the
// console sends a byte at each position and the controller answers one.
#pragma once

#include "PSXDevice.h"

class PSXPad {
public:
    // Identification bytes answered at position 1.
    static constexpr int DigitalPadId = 0x41;
    static constexpr int MouseId = 0x12;
    static constexpr int AnalogJoystickId = 0x53;
    static constexpr int AnalogPadId = 0x73;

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

    // The game's own exchange has reached this controller, besides the
    // host's reads.
    void noteGameExchange() { gameExchange = true; }
    bool hasGameExchange() const { return gameExchange; }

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
    static constexpr unsigned char ReadCommand = 0x42;
    static constexpr unsigned char ConfigCommand = 0x43;
    // Position 2 answers Ready, or ModeChanged after the mode-change button
    // switched the mode until the console next asks for configuration mode.
    static constexpr unsigned char Ready = 0x5A;
    static constexpr unsigned char ModeChanged = 0x00;

    // Stores the byte received at position i and answers the prepared byte.
    unsigned char replay(int i, unsigned char b);

    // The modes that the mode-change button steps through, wrapping round.
    struct ModeCycle {
        const int* modes;
        int count;
        const char* idErrorText;  // for an id outside the cycle, which stays
    };

    // Position 0: stores the address byte and polls the input source.
    void pollInput(unsigned char b);
    // On the first exchange in which the mode-change button is seen held,
    // steps id to the next mode of the cycle and makes position 2 answer
    // ModeChanged; a held button counts once, an exchange without it
    // re-arms the latch.
    void followModeChange(bool& latch, const ModeCycle& cycle);

    // Position 1: stores the command and prepares the identification byte.
    void receiveCommand(unsigned char b);
    // Samples both button bytes; without reportL3R3 the bits of L3 and R3
    // read as released, as on a controller that has no such buttons.
    void sampleButtons(bool reportL3R3);
    // Samples the four sticks into positions 5 to 8.
    void sampleSticks();
    // Answers the same value for all four sticks.
    void holdSticks(unsigned char value);

    // At position 4: true when this exchange asked for configuration mode
    // (command 0x43 with 0x01 at position 3), which also makes position 2
    // answer Ready again from the next exchange on.
    bool takeConfigRequest();
    // At position 4: the single small-motor form of the read command, bit 6
    // of position 3 enabling and bit 0 of position 4 switching the motor.
    bool smallMotorRequested() const;

    int id;
    unsigned char sendData[BufferSize];
    unsigned char recvData[BufferSize];
    PSXDevice* device;

private:
    int nextMode(const ModeCycle& cycle) const;

    bool gameExchange = false;
};
