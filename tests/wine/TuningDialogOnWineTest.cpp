// The tuning dialog on Wine's real windows: opened from the settings dialog
// with the button beside the kind, each control set by a user on a thread
// of its own, OK there and in the settings dialog; what was stored is read
// back from the registry and played through the exports.
//
//   TuningDialogOnWineTest PLUGIN.DLL [gtest options]
#include "CheckMain.h"
#include "ConfigDialog.h"
#include "DialogUser.h"
#include "PluginHost.h"
#include "TunedControls.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace wine;

constexpr DWORD XKey = 0x2D;

StoredValue dwordValue(DWORD value)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    return StoredValue{REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
}

class TuningDialogOnWineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(plugin, nullptr) << "LoadLibraryA(" << pluginPath << ") failed";
        ASSERT_TRUE(sharedWindow().hasFocus() || sharedWindow().takeFocus());
        StoredSettings::erase();
        StoredSettings stored;
        ASSERT_TRUE(stored.dword("P1PadType", 5));
        ASSERT_TRUE(stored.binary("P1Normal14", binding(WineKeyboard, XKey)));
    }
    void TearDown() override
    {
        call<PlainCall>("PADclose")();
        call<PlainCall>("PADshutdown")();
        StoredSettings::erase();
    }

    // PADconfigure with a user who opens the tuning dialog, acts on it with
    // `act`, and then presses the settings dialog's OK; what it answered.
    static int32_t tune(const std::function<void(HWND tuning)>& act, bool& shown)
    {
        DialogUser user("Config", [&](HWND dialog) {
            ConfigDialog config(dialog);
            config.clickLater(IDC_BUTTON_TUNING);
            HWND tuning = nullptr;
            shown = pollFor(
                [&] {
                    tuning = FindWindowA("#32770", "Tuning 1P");
                    return tuning != nullptr && IsWindowVisible(tuning);
                },
                5000);
            if (shown)
                act(tuning);
            pollFor([&] { return !IsWindow(tuning); }, 5000);
            config.click(OkButton);
        });
        int32_t result = -2;
        EXPECT_TRUE(user.run([&] { result = call<PlainCall>("PADconfigure")(); })) << "the user was not done in time";
        EXPECT_FALSE(user.leftOpen);
        return result;
    }
};

// The left stick's view as Windows draws it: the window's colour, the dead
// zone's disc (50 % stored) and the stick at rest at the centre.
TEST_F(TuningDialogOnWineTest, OpensForThePortShownAndCancelKeepsNothing)
{
    StoredSettings().dword("P1StickLDeadZone", 50);
    bool shown = false;
    std::string title;
    std::string scale;
    bool viewsShown = false;
    COLORREF corner = 0, disc = 0, centre = 0;
    ASSERT_EQ(tune(
                  [&](HWND tuning) {
                      char text[64] = "";
                      GetWindowTextA(tuning, text, sizeof text);
                      title = text;
                      ConfigDialog dialog(tuning);
                      scale = dialog.text(IDC_EDIT_LEFT_SCALE);
                      viewsShown = IsWindowVisible(GetDlgItem(tuning, IDC_VIEW_LEFT_STICK)) && IsWindowVisible(GetDlgItem(tuning, IDC_VIEW_RIGHT_STICK));
                      HWND view = GetDlgItem(tuning, IDC_VIEW_LEFT_STICK);
                      RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                      RECT area;
                      GetClientRect(view, &area);
                      HDC dc = GetDC(view);
                      const LONG side = std::min(area.right, area.bottom);
                      const int x = 4 + (side - 9) * 0x80 / 255;
                      const int y = x;
                      corner = GetPixel(dc, 3, 3);
                      disc = GetPixel(dc, x + 12, y + 1);
                      centre = GetPixel(dc, x + 1, y + 1);
                      ReleaseDC(view, dc);
                      dialog.click(IDC_CHECK_SWAP_MOTORS);
                      dialog.click(IDCANCEL);
                  },
                  shown),
              0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(title, "Tuning 1P");
    EXPECT_EQ(scale, "100");
    EXPECT_TRUE(viewsShown);
    EXPECT_EQ(corner, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(disc, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(centre, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(storedValues().at("P1RumbleSwap"), dwordValue(0));
}

// Every control set as a user sets it, OK, then the settings dialog's OK:
// each value stored; then a session plays them: the Dualshock starts in
// digital mode and Cross, held, fires 30 times a second, read by read.
TEST_F(TuningDialogOnWineTest, EveryControlIsStoredAndASessionPlaysIt)
{
    bool shown = false;
    ASSERT_EQ(tune(
                  [&](HWND tuning) {
                      ConfigDialog dialog(tuning);
                      for (int id : tuned::Ticked)
                          dialog.click(id);
                      for (const tuned::Typed& field : tuned::Typing)
                          dialog.type(field.id, field.text);
                      dialog.click(IDOK);
                  },
                  shown),
              0);
    ASSERT_TRUE(shown);
    const std::map<std::string, StoredValue> values = storedValues();
    for (const tuned::Stored& stored : tuned::Values) {
        ASSERT_EQ(values.count(stored.name), 1u) << stored.name;
        EXPECT_EQ(values.at(stored.name), dwordValue(stored.value)) << stored.name;
    }

    ASSERT_EQ(call<FlagsCall>("PADinit")(1), 0);
    ASSERT_EQ(call<WindowCall>("PADopen")(sharedWindow().handle()), 0);
    HostRecord record = read(1);
    EXPECT_EQ(record.controllerType, 4);
    HeldKey x("x", 'X');
    ASSERT_TRUE(x.isPressed());
    // The first read that finds Cross held has it pressed, the next released.
    ASSERT_TRUE(waitFor([&] {
        record = read(1);
        return record.buttons != 0xFFFF;
    }));
    EXPECT_EQ(record.buttons, 0xBFFF);
    std::string pattern;
    for (int i = 0; i < 6; ++i)
        pattern += read(1).buttons == 0xBFFF ? '1' : '0';
    EXPECT_EQ(pattern, "010101");
}

}  // namespace

int main(int argc, char** argv)
{
    wine::loadThePluginForEachCheck();
    return wine::runChecks(argc, argv, {&wine::pluginPath}, "PLUGIN.DLL");
}
