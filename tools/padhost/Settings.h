// The plugin's settings as a session starts with them: regedit text of the
// current user's registry, which padhost writes into the registry before the
// plugin starts.
#pragma once

#include "Devices.h"
#include "PSXTypes.h"

#include "regedit/RegeditText.h"

#include <string>
#include <vector>

namespace padhost {

// Where the plugin keeps its settings, below HKEY_CURRENT_USER.
extern const char PluginKey[];

class Settings {
public:
    // False, with "source:line: problem" in `error`, for text that regedit
    // would not import.
    static bool parse(const std::string& text, const std::string& source, Settings& settings, std::string& error);

    // The binding values that the plugin's key holds now, as the plugin's
    // dialog saved them; false, with the reason, when the key cannot be read.
    static bool readStored(Settings& settings, std::string& error);

    // Empties the plugin's key and writes every value into the registry of
    // the current user, creating the keys; false, with the reason, at the
    // first step that fails.
    bool plant(std::string& error) const;

    // The binding records of one port (1 or 2), set and identifier; a record
    // cut short at the end of the value is completed with zero bytes, as
    // the plugin reads it.
    std::vector<KeyConfig> bindings(int port, PadConfigType set, int id) const;

    // Leaves the binding records of a device out of every binding value.
    void leaveOut(const GUID& device);

    // The first key or button bound to Mode Change, port 1's before port 2's;
    // false when the settings bind none.
    bool modeChangeControl(Control& control) const;

private:
    const regedit::Value* pluginValue(const std::string& name) const;

    std::vector<regedit::Key> keys;
};

}  // namespace padhost
