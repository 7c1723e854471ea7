#include "Plugin.h"

HINSTANCE pluginInstance = nullptr;
OstrakinManager* ostrakinManager = nullptr;
