// Plugin-wide state that lives from process attach to process detach.
#pragma once

#include "platform.h"

class OstrakinManager;

// The plugin library's own module handle; dialogs load their templates from it.
extern HINSTANCE pluginInstance;

// The manager behind the exports.
extern OstrakinManager* ostrakinManager;
