// What the plugin says about itself, and the state that lives from process
// attach to process detach.
#pragma once

#include "platform.h"

class OstrakinManager;

// The plugin's own module, set by the library entry point; the dialogs are
// among its resources.
extern HINSTANCE pluginInstance;

// The manager behind the exports.
extern OstrakinManager* ostrakinManager;

constexpr char PluginName[] = "Ostrakin Pad Plugin";
constexpr int PluginVersionMajor = 1;
constexpr int PluginVersionMinor = 2;

// Shown in the About box and handed to the FPSE host's About structure,
// whose fields hold 63 characters each.
constexpr char PluginAuthor[] = "padOstrakin developers";
constexpr char PluginContact[] = "Contact: through the padOstrakin project";
