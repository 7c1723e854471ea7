// MapVirtualKeyA on Wine answers the scan codes of the shared key checks as
// Windows does, where Wine does so: the codes PADkeypressed reports.
//
//   KeyLayoutOnWineTest PLUGIN.DLL [gtest options]
#include "KeyLayoutChecks.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyLayoutOnWineTest, ScanCodesMapToWindowsVirtualKeys)
{
    for (const keylayout::Case& c : keylayout::cases) {
        if (!c.asOnWine)
            continue;
        EXPECT_EQ(MapVirtualKeyA(c.scanCode, MAPVK_VSC_TO_VK_EX), c.virtualKey) << c.key;
    }
}

}  // namespace
