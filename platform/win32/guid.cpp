/*
 * Compares GUIDs byte by byte, with both operators resting on IsEqualGUID, and defines the
 * all-zero GUID_NULL.
 */
#include "win32/win32.h"

#include <cstring>

extern "C" const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

BOOL IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0 ? TRUE : FALSE; }

bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b) != FALSE; }

bool operator!=(REFGUID a, REFGUID b) { return !(a == b); }
