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
// The plugin's version, 1.1.2: PSEgetLibVersion packs its three numbers
// (pcsxr lists them so), the About box shows them, the FPSE host's About
// structure takes the first two, and the packages carry it (CMakeLists.txt
// reads it from here).
constexpr int PluginVersionMajor = 1;
constexpr int PluginVersionRevision = 1;
constexpr int PluginVersionBuild = 2;

// Shown in the About box and handed to the FPSE host's About structure,
// whose fields hold 63 characters each.
constexpr char PluginAuthor[] = "padOstrakin developers";
constexpr char PluginContact[] = "Contact: through the padOstrakin project";
