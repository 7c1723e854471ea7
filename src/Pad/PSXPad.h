// One PlayStation controller at the level of its serial byte exchange: the
// console sends a byte at each position and the controller answers one.
//
// Position 0 begins an exchange and polls the input source; the command at
// position 1 decides the answer and how many positions the controller
// acknowledges. Past them nothing drives the line: later positions answer
// 0xFF, as on a bus where the controller went quiet.
#pragma once

#include "PSXDevice.h"
#include "Pad/PadInput.h"
#include "Tuning/InputShaper.h"

class PSXPad {
public:
    // Identification bytes answered at position 1.
    static constexpr int DigitalPadId = 0x41;
    static constexpr int MouseId = 0x12;
    static constexpr int AnalogJoystickId = 0x53;
    static constexpr int AnalogPadId = 0x73;

    static constexpr unsigned char ReadCommand = 0x42;

    PSXPad();
    explicit PSXPad(int id);
    virtual ~PSXPad();

    // Answers the byte sent at position i; positions outside the exchange
    // under way answer 0xFF and change nothing.
    virtual unsigned char com(int i, unsigned char b);
    virtual bool init();
    virtual void setDevice(PSXDevice* inputSource);
    // What the player tuned: from the next poll on. The first tuning a
    // controller gets also sets the mode it starts in.
    virtual void setTuning(const ControllerTuning& tuning);
    virtual void reset();
    // The longest exchange the kind answers.
    virtual int getComSize();

    // The first `count` positions of the answer a read command would get
    // now, in the controller's mode, 0xFF past the read's length. Nothing is
    // polled, switched or changed: it shows the controller as the game's
    // last exchange left it.
    virtual void peekRead(unsigned char* answer, int count);

    // The game's own exchange has reached this controller: from then on the
    // game alone drives it, and the host's reads only look (peekRead).
    void noteGameExchange() { gameExchange = true; }
    bool hasGameExchange() const { return gameExchange; }
    // A new start: the host's reads drive the controller again until the
    // game's exchange reaches it.
    void forgetGameExchange() { gameExchange = false; }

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
    // Position 2 answers Ready, the high byte of every identification.
    static constexpr unsigned char Ready = 0x5A;
    // An exchange whose command the controller does not know ends after
    // the identification byte.
    static constexpr int UnknownCommandLength = 2;

    // Position 1: answers the command. A controller that knows only the read
    // command answers it in its mode, and any other command with its
    // identification byte and no more.
    virtual void answerCommand(unsigned char command);
    // Fills positions 1 on of a read answer in the current mode: the
    // identification byte, then the kind's data bytes.
    void composeRead(unsigned char* answer);
    virtual unsigned char identification();
    // The data bytes of a read answer (positions 3 on); by default both
    // button bytes and the four sticks.
    virtual void sampleRead(unsigned char* answer);
    // The positions a read answers in the current mode.
    virtual int readLength();
    // A byte arrived at position 2 or later and is in recvData; its answer
    // is already given.
    virtual void received(int position);

    // The exchange under way ends after `length` positions.
    void endExchangeAt(int length) { exchangeLength = length; }

    // Stores the byte received at position i, answers the prepared byte.
    unsigned char replay(int i, unsigned char b);

    // The modes that the mode-change button steps through, wrapping round.
    struct ModeCycle {
        const int* modes;
        int count;
        const char* idErrorText;  // for an id outside the cycle, which stays
    };

    // What the input source reported at the last poll, as the player tuned it.
    using Input = PadInput;

    // Position 0: stores the address byte, polls the input source and takes
    // everything it reports, once per exchange.
    void pollInput(unsigned char b);
    // On the first exchange in which the mode-change button counts as held
    // (pressed, or held for the time the player set), steps id to the next
    // mode of the cycle and answers true; a held button counts once, an
    // exchange without it re-arms the latch.
    bool followModeChange(bool& latch, const ModeCycle& cycle);
    // A kind with a digital mode starts in it when the player asks.
    virtual void startInDigitalMode();
    // In digital mode: the D-pad bits the left stick presses, when the
    // player asked for that, pressed in the first button byte.
    void pressDpadByStick(unsigned char* answer) const;

    // The polled button bytes at positions 3 and 4; without reportL3R3
    // the bits of L3 and R3 read as released, as on a controller that has
    // no such buttons.
    void sampleButtons(unsigned char* answer, bool reportL3R3);
    // The four polled sticks at positions 5 to 8.
    void sampleSticks(unsigned char* answer);
    // Answers the same value for all four sticks.
    static void holdSticks(unsigned char* answer, unsigned char value);

    // The single-motor form of the read command, the only one of the
    // controllers with one motor: bit 7 clear and bit 6 set at position 3
    // and bit 0 set at position 4 run the motor.
    bool singleMotorOn() const;

    int id;
    unsigned char sendData[BufferSize];
    unsigned char recvData[BufferSize];
    PSXDevice* device;
    Input input;
    InputShaper shaper;

private:
    int nextMode(const ModeCycle& cycle) const;

    // Positions the exchange under way answers, set by its command.
    int exchangeLength;
    bool gameExchange;
    bool tuned;
};
