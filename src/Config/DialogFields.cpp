#include "Config/DialogFields.h"

// The unsigned form of GetDlgItemInt takes a minus sign on some systems
// (Wine turns "-1" into 4294967295), so a negative number is refused first.
bool readClampedField(HWND dialog, int id, UINT limit, UINT& value)
{
    BOOL translated = FALSE;
    if (static_cast<int>(GetDlgItemInt(dialog, id, &translated, TRUE)) < 0 && translated)
        return false;
    value = GetDlgItemInt(dialog, id, &translated, FALSE);
    if (!translated)
        return false;
    if (value > limit) {
        value = limit;
        SetDlgItemInt(dialog, id, value, FALSE);
    }
    return true;
}
