// The tuning dialog (template IDD_TUNING) over one controller's settings:
// the analog mode, each stick's response, the turbo buttons and the motors'
// strengths, with each stick drawn live, where its bindings have it and
// where the game will read it, and a test of each motor at its strength.
// "OK" keeps what was set in the controller's tuning; "Cancel" and the
// close box keep nothing.
#pragma once

#include "Config/ControllerSettings.h"
#include "Config/DialogProcedure.h"
#include "Config/TuningValues.h"
#include "Tuning/StickResponse.h"

#include <array>
#include <vector>

class PSXDevice;

class TuningDialog : private DialogProcedure<TuningDialog> {
public:
    // `axes`: the game controllers' dead zone and saturation, as the
    // settings dialog holds them; `device`: its input source.
    TuningDialog(ControllerSettings& controller, const std::vector<DIAxisData>& axes, PSXDevice& device);

    TuningDialog(const TuningDialog&) = delete;
    TuningDialog& operator=(const TuningDialog&) = delete;

    // Runs modally over `owner`, its title naming the controller (`name`,
    // "1P"); false when the dialog cannot be shown.
    bool run(HINSTANCE instance, HWND owner, const char* name);

private:
    friend class DialogProcedure<TuningDialog>;
    void initDialog(HWND dialog);
    void enableForKind();
    void enableItems(int first, int last, bool enable);
    void showSettings();
    BOOL command(WORD id, WORD code);
    BOOL buttonClicked(WORD id);
    void numberChanged(const TuningValue& value);
    void numberLeft(const TuningValue& value);
    BOOL timer(UINT_PTR id);
    void closeBox();
    INT_PTR otherMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void abandon(HWND dialog);
    void close(INT_PTR result);

    // The sticks as the input source has them now, and as the game reads
    // them with the tuning set.
    void followSticks();
    void answerSticks();
    void answerStick(int stick);
    BOOL drawStick(const DRAWITEMSTRUCT& item);

    // Plays one motor on every device the controller has effects for.
    void testMotor(bool large);
    void stopMotors();

    const TuningValue* valueOf(int control) const;
    bool checked(int id) const;

    ControllerSettings& controller;
    const std::vector<DIAxisData>& axes;
    PSXDevice& device;
    ControllerTuning tuning;
    HWND hDlg;
    const char* name;
    // Per stick, left then right.
    std::array<StickResponse::Stick, 2> reported;
    std::array<StickResponse::Stick, 2> answered;
    std::array<bool, 2> fromKeys;
};
