/*
 * Defines the shared module handle, which starts out null.
 */
#include "Plugin.h"

HINSTANCE pluginInstance = nullptr;
