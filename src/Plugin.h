// What the plugin says about itself, and its module handle.
#pragma once

#include "platform.h"

// The plugin's own module, set by the library entry point; the About box is
// one of its resources.
extern HINSTANCE pluginInstance;

constexpr char PluginName[] = "Ostrakin Pad Plugin";
constexpr int PluginVersionMajor = 1;
constexpr int PluginVersionMinor = 2;

// Shown in the About box and handed to the FPSE host's About structure,
// whose fields hold 63 characters each.
constexpr char PluginAuthor[] = "padOstrakin developers";
constexpr char PluginContact[] = "Contact: through the padOstrakin project";
