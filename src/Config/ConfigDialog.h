// The settings dialog (template IDD_CONFIG) over a Config: loads every
// setting when it opens, edits the port shown and the settings of the
// controller in the slot shown at once, and saves them all on "OK". A port
// offers its multitap's slots B to D once its multitap is switched on. Only
// one runs at a time.
#pragma once

#include "Config/AutoMapping.h"
#include "Config/Config.h"
#include "Config/DialogProcedure.h"
#include "PSXTypes.h"

#include <cstddef>
#include <vector>

class ConfigDialog : private DialogProcedure<ConfigDialog> {
public:
    // `device` is the input source the dialog captures bindings from, names
    // devices with and tests effects on.
    ConfigDialog(Config& config, PSXDevice& device);

    ConfigDialog(const ConfigDialog&) = delete;
    ConfigDialog& operator=(const ConfigDialog&) = delete;

    // Runs the dialog modally; the result is Config::openDialog's.
    bool run(HINSTANCE hInstance);

private:
    friend class DialogProcedure<ConfigDialog>;
    void initDialog(HWND dialog);
    BOOL command(WORD id, WORD code);
    BOOL buttonPressed(WORD id);
    bool entryPicked(WORD id);
    bool fieldChanged(WORD id);
    BOOL timer(UINT_PTR id);
    void closeBox();
    INT_PTR otherMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void abandon(HWND dialog);
    // A message box naming what failed.
    void tellSaveFailure(const Config::SaveFailure& failure) const;

    // The port shown, and the controller in the slot shown whose settings
    // the kind, key, axis and force-feedback groups edit.
    PSXPort& port() { return config.ports[currentPort]; }
    ControllerSettings& controller() { return port().controller(currentSlot); }
    const ControllerSettings& controller() const { return config.ports[currentPort].controller(currentSlot); }

    // The port choice: a port and slot picked, a port's multitap switched,
    // and the slots each port offers.
    void slotPicked(int port, int slot);
    void multitapSwitched(int port);
    void repaintSlotChoice();
    // Checks the radio button of the port and slot, and no other.
    void checkSlot(int port, int slot);

    // Controller kind and group enabling.
    void initPadTypeCombo();
    int getPadTypeCount();
    bool repaintPadTypeCombo();
    void repaintPadTypeChanged();
    PSX::PadType getPadType();
    int getPadConfigType();
    bool changePadType();
    void repaintPortChanged();
    // Enables the four groups as given, then refills the key lists.
    void repaintGroups(bool keyConfig, bool diAxis, bool diFFB, bool lpt);
    void enableKeyConfigGroup(bool enable);
    void enableDIAxisGroup(bool enable);
    void enableDIFFBGroup(bool enable);
    void enableLPTGroup(bool enable);

    // Parallel-port group.
    void initLPT();
    void repaintLPT();
    void changeLPTPort();
    void changeDAT();
    void changeSEL();
    void changeACK();
    void changeWait();
    // `list` indexes the parallel-port lists: port, DAT, SEL, ACK.
    void selectLPTValue(int list, DWORD value);
    bool selectedLPTValue(int list, DWORD& value) const;
    void changeLPTPin(int list, bool (PSXPort::*set)(DWORD));

    // Key configuration group.
    bool repaintKeyConfigCombo();
    void repaintKeyConfigList();
    int getButtonAndAxisId();
    bool captureKeyConfig();
    void deleteKeyConfig();
    // The devices "Auto" offers, and its filling of the port shown with the
    // automatic bindings of the one chosen.
    void initAutoDevices();
    void mapChosenDevice();

    // The tuning dialog of the controller shown.
    void tune();

    // Axis group.
    void initDIAxis();
    void repaintDIAxis();
    bool DIAxisEdit(int id);

    // Force-feedback group.
    void initDIFFB();
    void initVibrationTypeCombo();
    void repaintDIFFB();
    void changeSmallVibrationType();
    void changeLargeVibrationType();
    bool testSmallVibration();
    bool testLargeVibration();
    void stopSmallVibration();
    void stopLargeVibration();
    void stopVibration();
    // The controller whose entries the force-feedback device list shows.
    const ControllerSettings& listedController() const { return config.ports[0].controller(); }
    // The shown controller's entry for the device selected in the
    // force-feedback list; NoFFBEntry when none is selected or the
    // controller has none for it.
    size_t selectedFFBEntry() const;
    static constexpr size_t NoFFBEntry = static_cast<size_t>(-1);
    void changeVibrationType(int id, void (ControllerSettings::*set)(size_t, VibrationType));
    bool testVibration(bool (PSXDevice::*add)(const VibrationConfig&),
                       void (PSXDevice::*play)(const GUID&, unsigned char), unsigned char value, UINT_PTR timer);

    // Controls.
    HWND item(int id) const;
    LRESULT sendItem(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int selection(int id) const;
    void enableItems(int first, int last, bool enable);
    void initComboList(int id, const char* const* texts, int count);
    void resizeComboList(int id, int count);
    // Redrawing of a window off, or on again with the window invalidated.
    static void setRedraw(HWND window, bool redraw);
    // Reads an unsigned number field; false when its text is not one or is
    // negative. A value above `limit` becomes `limit` and is written back.
    bool readClampedField(int id, UINT limit, UINT& value);

    Config& config;
    PSXDevice& device;
    HINSTANCE hInstance;
    HWND hDlg;
    int currentPort;
    int currentSlot;
    std::vector<AutoMapping::Device> autoDevices;
    // "OK" was pressed but the settings could not be saved.
    bool saveFailed;
};
