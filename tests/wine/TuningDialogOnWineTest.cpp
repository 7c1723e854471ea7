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
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace wine;

// Control ids of the tuning dialog's template.
constexpr int TuningButton = 1048;
constexpr int TuningOk = 1;
constexpr int StartDigital = 1101;
constexpr int StickDpad = 1102;
constexpr int ModeHoldField = 1104;
constexpr int LeftView = 1111;
constexpr int LeftDeadZone = 1113;
constexpr int LeftAntiDeadZone = 1115;
constexpr int LeftScale = 1117;
constexpr int LeftSquare = 1118;
constexpr int LeftInvertY = 1120;
constexpr int RightView = 1131;
constexpr int RightDeadZone = 1133;
constexpr int RightAntiDeadZone = 1135;
constexpr int RightScale = 1137;
constexpr int RightInvertX = 1139;
constexpr int TurboCross = 1151 + 14;
constexpr int TurboStart = 1151 + 3;
constexpr int TurboRateField = 1168;
constexpr int SmallStrengthField = 1172;
constexpr int LargeStrengthField = 1175;
constexpr int SwapMotors = 1177;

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
            config.clickLater(TuningButton);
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
                      scale = dialog.text(LeftScale);
                      viewsShown = IsWindowVisible(GetDlgItem(tuning, LeftView)) && IsWindowVisible(GetDlgItem(tuning, RightView));
                      HWND view = GetDlgItem(tuning, LeftView);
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
                      dialog.click(SwapMotors);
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
                      for (int id : {StartDigital, StickDpad, LeftSquare, LeftInvertY, RightInvertX, SwapMotors,
                                     TurboCross, TurboStart})
                          dialog.click(id);
                      const std::pair<int, const char*> fields[] = {
                          {ModeHoldField, "750"},    {LeftDeadZone, "12"},    {LeftAntiDeadZone, "34"},
                          {LeftScale, "133"},        {RightDeadZone, "100"},  {RightAntiDeadZone, "0"},
                          {RightScale, "50"},        {TurboRateField, "30"},  {SmallStrengthField, "0"},
                          {LargeStrengthField, "200"},
                      };
                      for (const auto& [id, text] : fields)
                          dialog.type(id, text);
                      dialog.click(TuningOk);
                  },
                  shown),
              0);
    ASSERT_TRUE(shown);
    const std::map<std::string, StoredValue> values = storedValues();
    const std::pair<const char*, DWORD> stored[] = {
        {"P1StartMode", 1},       {"P1StickDPad", 1},     {"P1ModeHold", 750},         {"P1StickLDeadZone", 12},
        {"P1StickLAntiDeadZone", 34}, {"P1StickLScale", 133}, {"P1StickLSquare", 1},   {"P1StickLInvertX", 0},
        {"P1StickLInvertY", 1},   {"P1StickRDeadZone", 100}, {"P1StickRAntiDeadZone", 0}, {"P1StickRScale", 50},
        {"P1StickRSquare", 0},    {"P1StickRInvertX", 1}, {"P1StickRInvertY", 0},      {"P1TurboButtons", 0x4008},
        {"P1TurboRate", 30},      {"P1RumbleSmall", 0},   {"P1RumbleLarge", 200},      {"P1RumbleSwap", 1},
    };
    for (const auto& [name, value] : stored) {
        ASSERT_EQ(values.count(name), 1u) << name;
        EXPECT_EQ(values.at(name), dwordValue(value)) << name;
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
    ::testing::AddGlobalTestEnvironment(new wine::PluginLibrary);
    return wine::runChecks(argc, argv, {&wine::pluginPath}, "PLUGIN.DLL");
}
