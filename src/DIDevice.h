// One DirectInput device as the plugin uses it: set-up, binding to a window,
// acquisition with retry, state and event reading, object names, and the two
// force-feedback effects that render the controller's motors.
#pragma once

#include "BindingProbe.h"
#include "PSXButtonAndAxis.h"
#include "PSXTypes.h"
#include "Tuning/MotorGain.h"

#include <array>
#include <string>

// The effect kinds a motor can play, by VibrationType, as the dialog names them.
extern const char* const VibrationTypeName[VibrationTypeCount];

class DIDevice {
public:
    DIDevice(LPDIRECTINPUTDEVICE8A device, const DIDEVICEINSTANCEA& instance, DWORD cooperativeLevel,
             LPCDIDATAFORMAT dataFormat);
    DIDevice(const DIDevice&) = delete;
    DIDevice& operator=(const DIDevice&) = delete;
    virtual ~DIDevice();

    virtual bool init();
    virtual bool open(HWND hWnd);
    virtual bool close();
    // Reads the device's state.
    virtual bool Poll();
    // The state as `controller` (controllerNumber) reads it: a device that
    // several controllers read is read once a round, by the first controller
    // of the round, and the others take the same state; a controller that
    // reads again begins the next round. Relative motion reaches each
    // controller whole, all of it since that controller's last read.
    bool pollFor(int controller);
    // The next read of any controller reads the device anew.
    void startRounds() { seenBy.fill(true); }
    virtual bool SmallVibration(unsigned char value);
    virtual bool LargeVibration(unsigned char strength);
    virtual bool initConfig();
    virtual const GUID& getGUID() const;
    virtual const char* getInstanceName() const;
    virtual std::string getObjectName(DWORD dwOfs);
    virtual std::string getObjectAndInfoName(DWORD dwOfs, LONG dwInfo) = 0;
    virtual bool isJoypad() const;
    // Whether the device is a pad that XInput serves.
    virtual bool servedByXInput() const;
    // Whether the device has the object at `dwOfs` of its data format.
    bool hasObject(DWORD dwOfs) { return !getObjectName(dwOfs).empty(); }
    // Whether any controller binds anything on the device.
    virtual bool isKeyConfig() const;
    virtual bool isFFB() const;
    virtual bool isVibration() const;
    virtual bool bufferClear();
    virtual bool PollKeyConfigButton(PSX::KeyData& result) = 0;
    virtual bool PollKeyConfigAxis(PSX::KeyData& result) = 0;
    virtual bool getVibrationConfig(VibrationConfig& config);
    virtual bool PollKeyConfigTerm();
    virtual void setButtonAndAxis(int controller, int id, DWORD dwOfs, LONG dwInfo) = 0;
    virtual bool setAxesRange(DWORD deadzone, DWORD saturation);
    virtual bool setSmallVibrationType(const GUID& effect);
    virtual bool setLargeVibrationType(const GUID& effect);
    // The motors' strengths and places for the effects chosen from now on:
    // effects already made are let go, to be made anew.
    void setMotorTuning(const MotorTuning& tuning);
    virtual bool Acquire();
    virtual DWORD getDeviceStateSize() const = 0;
    virtual void* getDeviceState() = 0;
    virtual DWORD getBufferSize() const;
    virtual bool getDeviceData(LPDIDEVICEOBJECTDATA events, DWORD& count);

    // Where the value of a binding lies in the state, found once when a
    // controller opens: for a binding of a button identifier whether it is
    // active, for one of a stick identifier the stick's byte. A binding that
    // can never tell anything gives a probe that reads nothing.
    // The probes of `controller`, which may read state of that controller's own.
    virtual BindingProbe locateButton(int controller, const PSX::KeyData& binding) = 0;
    virtual BindingProbe locateStick(int controller, const PSX::KeyData& binding);
    BindingProbe locate(int controller, int id, const PSX::KeyData& binding)
    {
        return isButtonBinding(id) ? locateButton(controller, binding) : locateStick(controller, binding);
    }

    // Bindings are kept per controller: several may read one device.
    const std::vector<PSX::KeyData>& bindings(int controller, int id) const
    {
        return buttonAndAxis[controller].bindings(static_cast<unsigned>(id));
    }
    // Whether `controller` binds anything on the device.
    bool hasKeyConfig(int controller) const { return buttonAndAxis[controller].hasButtonAndAxisKeyData(); }

protected:
    // The most event records read at once.
    static constexpr DWORD EventBufferSize = 32;

    // A capture rule: whether one buffered event qualifies, and what it binds.
    using CaptureRule = bool (*)(const DIDEVICEOBJECTDATA& event, PSX::KeyData& result);

    // Puts the state buffer at rest: nothing pressed, no motion.
    virtual void clearState();
    // `controller` takes what the reads since its last one have shown it.
    virtual void takeReads(int controller);

    // Reads the buffered events and binds the first one that `qualifies`.
    bool captureEvent(PSX::KeyData& result, CaptureRule qualifies);

    // The full effect in DirectInput's gain units, and the magnitude every
    // motor effect is made with.
    static constexpr DWORD FullGain = MotorGain::Full;
    static constexpr LONG EffectMagnitude = 10000;
    // Whether `kind` is one of the effects a motor can play.
    static bool isMotorEffect(const GUID& kind);
    static bool isPressedData(DWORD data) { return (data & 0x80) != 0; }
    // The suffix that names the half of an axis a binding means.
    static const char* signSuffix(LONG dwInfo);
    // A DIPROPDWORD that addresses the whole device.
    static DIPROPDWORD wholeDeviceWord(DWORD value);

    LPDIRECTINPUTDEVICE8A pDevice;
    DIDEVICEINSTANCEA instance;
    DIDEVCAPS caps;
    DWORD cooperativeLevel;
    LPCDIDATAFORMAT dataFormat;
    std::array<PSXButtonAndAxis, ControllerCount> buttonAndAxis;
    HWND hWnd;
    bool ffb;
    // The effects the device's small and large motor play. Unless the
    // motors are swapped, the controller's small motor plays the first.
    LPDIRECTINPUTEFFECT smallEffect;
    LPDIRECTINPUTEFFECT largeEffect;
    // The controller's motors as last driven: the small one on or off, the
    // large one's strength; and when each was last started.
    unsigned char smallValue;
    unsigned char largeValue;
    DWORD smallTick;
    DWORD largeTick;
    // The small effect's magnitude as last set: made at the full one.
    LONG smallMagnitude;
    MotorGain gains;

private:
    // Fills the state buffer, acquiring the device if needed.
    bool readState();
    // What GetCapabilities said once the data format was set (init).
    bool needsPolling() const { return (caps.dwFlags & (DIDC_POLLEDDEVICE | DIDC_POLLEDDATAFORMAT)) != 0; }
    // Asks for the acquisition again, retrying a few times while input is lost.
    void reacquire();

    // Which controllers have taken the last read, and what it answered.
    std::array<bool, ControllerCount> seenBy;
    bool lastRead;

    bool setVibrationType(LPDIRECTINPUTEFFECT& effect, const GUID& kind, DWORD gain, const char* guidError,
                          const char* createError);
    // What the small effect is made with: the one gain its motor plays it at,
    // or the most the large motor may ask of it when the motors are swapped.
    DWORD smallEffectGain() const;
    // The effect that plays the controller's small or large motor.
    LPDIRECTINPUTEFFECT effectOf(bool largeMotor) const;
    void allowMotorStarts();
    // Sets the gain `effect` plays at: the large effect's own gain; the small
    // effect keeps the one it was made with and changes its magnitude.
    bool playAt(LPDIRECTINPUTEFFECT effect, DWORD gain);
    static void releaseEffect(LPDIRECTINPUTEFFECT& effect);
    static bool effectPlaying(LPDIRECTINPUTEFFECT effect);
    static bool effectKind(LPDIRECTINPUTEFFECT effect, GUID& kind);
};
