// The emulator's configure and about buttons: the plugin's own dialogs,
// modal on the host's thread until they are closed.
#pragma once

#include "PluginLibrary.h"

#include <ostream>

namespace padhost {

// PADconfigure and what it answered; true for 0 (the dialog was shown and
// closed, whether by OK, Cancel or the close box).
bool configure(const PluginExports& plugin, std::ostream& out);

// PADabout, which answers nothing.
void about(const PluginExports& plugin, std::ostream& out);

}  // namespace padhost
