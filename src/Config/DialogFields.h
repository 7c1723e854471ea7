// The number fields of the plugin's dialogs.
#pragma once

#include "platform.h"

// Reads an unsigned number field; false when its text is not one or is
// negative. A value above `limit` becomes `limit` and is written back.
bool readClampedField(HWND dialog, int id, UINT limit, UINT& value);
