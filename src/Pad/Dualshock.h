// The analog controller with two motors: analog (0x73) or digital (0x41)
// mode, the console's configuration commands 0x43 to 0x4D with the
// configuration mode (0xF3) and mode lock, and both motors driven from the
// read command; nine positions.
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
    unsigned char com1(unsigned char c) override;
    unsigned char com4(unsigned char b) override;

private:
    static const int modes[];
    static const ModeCycle modeCycle;

    void prepareRead();
    // Prepares the answers from position `first` on.
    void prepare(int first, std::initializer_list<unsigned char> bytes);
    void driveMotors();
    // "On" is passed on every time, "off" only when the motor was running.
    void driveSmallMotor(bool on);
    void driveLargeMotor(unsigned char strength);

    bool modeLock;
    bool configMode;
    bool modeChangeLatch;
    bool motorMapSet;
    bool smallMotorOn;
    bool largeMotorOn;
};
