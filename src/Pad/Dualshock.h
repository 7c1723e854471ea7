// The analog controller with two motors (SCPH-1200): analog (0x73) or
// digital (0x41) mode, switched by the mode-change button unless the
// console locked it; the configuration mode (0xF3) with its commands 0x40 to
// 0x4F; the motors driven by the read command's bytes, in the single-motor
// form until configuration commands are used and through the motor mapping
// of command 0x4D after. Nine positions at most.
#pragma once

#include "Pad/PSXPad.h"

#include <initializer_list>

class Dualshock : public PSXPad {
public:
    Dualshock();
    ~Dualshock() override;

    void reset() override;
    int getComSize() override;
    unsigned char com0(unsigned char b) override;

protected:
    void answerCommand(unsigned char command) override;
    unsigned char identification() override;
    void sampleRead(unsigned char* answer) override;
    int readLength() override;
    void received(int position) override;
    void startInDigitalMode() override;

private:
    static const int modes[];
    static const ModeCycle modeCycle;
    // The read command's bytes at positions 3 to 8 that the mapping assigns.
    static constexpr int MappedPositions = 6;
    static constexpr int FirstMappedPosition = 3;

    bool analog() const { return id == AnalogPadId; }
    void answerInConfigMode(unsigned char command);
    // Prepares the answers from position `first` on.
    void prepare(int first, std::initializer_list<unsigned char> bytes);
    // The halfwords after the identification a read answers in digital
    // mode: the button bytes, and as far as the mapping places a motor.
    int digitalHalfwords() const;
    bool maps(unsigned char motor) const;

    void setConfigMode(bool on);
    void setMode(int position, unsigned char value);
    void answerArgument(unsigned char command, unsigned char argument);
    void takeMotorByte(int position);
    void stopUnmappedMotors();
    // What the mode-change button does besides changing the mode.
    void resetByModeButton();
    // "On" is passed on every time, "off" only when the motor was running.
    void driveSmallMotor(bool on);
    void driveLargeMotor(unsigned char strength);

    bool modeLock;
    bool configMode;
    // Configuration mode was entered once: the single-motor form is off
    // and the mode-change button shows at position 2.
    bool configUsed;
    bool modeChangeLatch;
    // Position 2 answers 0x00 in place of Ready until configuration mode is
    // next entered.
    bool modeChangeShown;
    bool smallMotorOn;
    bool largeMotorOn;
    // Per mapped position: SmallMotor, LargeMotor or anything else, nothing.
    unsigned char motorMap[MappedPositions];
};
