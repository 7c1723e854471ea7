// An XInput pad, the one in one of XInput's four slots, as a game controller
// of the input source: it fills the standard joystick state that DirectInput's
// game controllers report, so that its bindings, dead zone and saturation,
// key captures and stored records are those of any joypad, and it plays the
// controller's motors as the pad's rumble. It has no DirectInput device:
// every operation that would ask one answers from XInput instead.
//
// Objects, by their offset in the joystick format: the left stick on X and Y,
// the left trigger on Z, the right stick on Rx and Ry, the right trigger on
// Rz, the D-pad as hat 0, and buttons 0 to 13: A, B, X, Y, the left and right
// shoulders, Back, Start, the left and right stick buttons, and the D-pad's
// up, down, left and right. A stick's Y axis grows downwards as DirectInput's
// do; a trigger rests at the centre of its axis and grows to its end.
#pragma once

#include "DIDeviceJoypad.h"

#include <string>

class XInput;

class DIDeviceXInput : public DIDeviceJoypad {
public:
    DIDeviceXInput(const XInput& xinput, DWORD slot);
    ~DIDeviceXInput() override;

    // The instance GUID of the pad in `slot`, the same in every run.
    static GUID slotGuid(DWORD slot);
    // The binding of this pad's object that does what `onView` does on the
    // DirectInput view of an Xbox 360 pad ("IG_" in its path): its sticks,
    // buttons and D-pad hat are those here, its Z axis the left trigger
    // upwards and the right one downwards. False for an object the view
    // does not have, and for its Z axis whole, which no axis here matches.
    static bool bindingOfView(const PSX::KeyData& onView, PSX::KeyData& onPad);

    bool init() override;
    bool open(HWND hWnd) override;
    bool close() override;
    bool Poll() override;
    bool SmallVibration(unsigned char value) override;
    bool LargeVibration(unsigned char strength) override;
    bool initConfig() override;
    std::string getObjectName(DWORD dwOfs) override;
    bool isVibration() const override;
    bool servedByXInput() const override;
    bool bufferClear() override;
    bool getVibrationConfig(VibrationConfig& config) override;
    bool PollKeyConfigTerm() override;
    bool setAxesRange(DWORD deadzone, DWORD saturation) override;
    bool setSmallVibrationType(const GUID& effect) override;
    bool setLargeVibrationType(const GUID& effect) override;
    bool Acquire() override;
    bool getDeviceData(LPDIDEVICEOBJECTDATA events, DWORD& count) override;

private:
    // An empty slot is asked again at most this often: XInput takes long to
    // answer for a slot without a pad.
    static constexpr DWORD EmptySlotRetryMs = 1000;

    static WORD motorSpeed(DWORD gain);
    void readPad(const XINPUT_GAMEPAD& pad);
    LONG stickAxis(LONG position) const;
    LONG triggerAxis(BYTE position) const;
    LONG scaledAxis(DWORD distance, bool upper) const;
    void padPulled();
    bool setMotorKind(GUID& kind, WORD& speed, const GUID& effect, const char* refused);
    bool driveMotor(bool left, DWORD gain);
    // Sends the motor speeds asked for, if the pad has not got them yet.
    bool sendRumble();
    void stopRumble();

    const XInput& xinput;
    DWORD slot;
    bool connected;
    // When an empty slot was last asked.
    DWORD lastLook;
    // The state packet the joystick state shows, once one was read.
    DWORD packet;
    bool packetRead;
    DWORD appliedDeadzone;
    DWORD appliedSaturation;
    // The state the capture's events have reported so far.
    DIJOYSTATE reported;
    // The effect kind each motor plays, all zero for none.
    GUID smallKind;
    GUID largeKind;
    // The motor speeds the game asks for, and those the pad last got.
    XINPUT_VIBRATION wanted;
    XINPUT_VIBRATION sent;
};
