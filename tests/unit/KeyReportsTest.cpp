// PADkeypressed: every key pressed and released on the emulator's window
// reaches the host once, in order, as the host's key code, whatever the
// settings bind and whatever the ports' kinds.
#include "KeyLayoutChecks.h"
#include "PadTest.h"
#include "PluginTest.h"

#include <vector>

namespace {

constexpr LONG Released = 0x40000000;
constexpr LONG Escape = 0x1B;
constexpr LONG F1 = 0x70;

class KeyReportsTest : public PluginTest {
protected:
    void start(LONG flags = 1)
    {
        ASSERT_EQ(PADinit(flags), 0);
        ASSERT_EQ(PADopen(window), 0);
    }

    // Asks as a host does, until nothing more is reported.
    static std::vector<LONG> reports()
    {
        std::vector<LONG> keys;
        for (LONG key = PADkeypressed(); key != 0; key = PADkeypressed())
            keys.push_back(key);
        return keys;
    }

    void tap(DWORD key)
    {
        keyboard.press(key);
        keyboard.release(key);
    }

    model::Device& keyboard = attachKeyboard(3);
};

TEST(KeyLayoutTest, ScanCodesMapToWindowsVirtualKeys)
{
    for (const keylayout::Case& c : keylayout::cases)
        EXPECT_EQ(MapVirtualKeyA(c.scanCode, MAPVK_VSC_TO_VK_EX), c.virtualKey) << c.key;
}

TEST_F(KeyReportsTest, PressesAndReleasesComeOnceInOrder)
{
    start();
    EXPECT_EQ(PADkeypressed(), 0);
    keyboard.press(DIK_ESCAPE);
    keyboard.press(DIK_F1);
    keyboard.release(DIK_ESCAPE);
    EXPECT_EQ(reports(), (std::vector<LONG>{Escape, F1, Escape | Released}));
    keyboard.release(DIK_F1);
    EXPECT_EQ(reports(), (std::vector<LONG>{F1 | Released}));
    EXPECT_EQ(PADkeypressed(), 0);
}

// Far more keys in one frame than the host asks for: the host, asking once
// a frame for each port, gets them all in turn.
TEST_F(KeyReportsTest, NothingIsLostWhenKeysComeFasterThanFrames)
{
    start();
    const DWORD burst[] = {DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9, DIK_0,
                           DIK_Q, DIK_W, DIK_E, DIK_R, DIK_T, DIK_Y, DIK_U, DIK_I, DIK_O, DIK_P};
    std::vector<LONG> expected;
    for (int round = 0; round < 3; ++round) {
        for (DWORD key : burst) {
            tap(key);
            const LONG code = static_cast<LONG>(MapVirtualKeyA(key, MAPVK_VSC_TO_VK_EX));
            expected.push_back(code);
            expected.push_back(code | Released);
        }
    }
    std::vector<LONG> seen;
    for (int frame = 0; frame < 100; ++frame) {
        for (int port = 0; port < 2; ++port) {
            if (const LONG key = PADkeypressed())
                seen.push_back(key);
        }
    }
    EXPECT_EQ(seen, expected);
}

// Keys reach the host whatever is bound and whatever the kind: here both
// ports are real controllers on the parallel port, which read no PC input.
TEST_F(KeyReportsTest, EveryKeyCountsWhateverTheBindingsAndKinds)
{
    machine().ports.driverInstalled = true;
    storePadType(0, PSX::PSXLPT);
    storePadType(1, PSX::PSXLPT);
    ASSERT_EQ(PADinit(1), 0);
    start(2);
    tap(DIK_Z);
    EXPECT_EQ(reports(), (std::vector<LONG>{'Z', 'Z' | Released}));
}

TEST_F(KeyReportsTest, ExtendedKeysAndPauseGetTheirOwnCodes)
{
    start();
    for (DWORD key : {DIK_UP, DIK_RCONTROL, DIK_NUMPADENTER, DIK_PAUSE, DIK_NUMLOCK})
        keyboard.press(key);
    EXPECT_EQ(reports(), (std::vector<LONG>{0x26, 0xA3, 0x0D, 0x13, 0x90}));
}

TEST_F(KeyReportsTest, KeysTheHostHasNoCodeForArePassedOver)
{
    start();
    keyboard.press(0x55);
    keyboard.press(DIK_A);
    EXPECT_EQ(reports(), std::vector<LONG>{'A'});
}

// Only keys on the emulator's window count, and only while the plugin is open.
TEST_F(KeyReportsTest, KeysElsewhereOrWhileClosedAreNotReported)
{
    tap(DIK_A);
    EXPECT_EQ(PADkeypressed(), 0);
    start();
    const HWND other = machine().desktop.createWindow("another program");
    machine().desktop.setForeground(other);
    tap(DIK_B);
    machine().desktop.setForeground(window);
    EXPECT_EQ(reports(), std::vector<LONG>{});
    tap(DIK_C);
    EXPECT_EQ(reports(), (std::vector<LONG>{'C', 'C' | Released}));

    ASSERT_EQ(PADclose(), 0);
    tap(DIK_D);
    EXPECT_EQ(reports(), std::vector<LONG>{});
    ASSERT_EQ(PADopen(window), 0);
    tap(DIK_E);
    EXPECT_EQ(reports(), (std::vector<LONG>{'E', 'E' | Released}));
    ASSERT_EQ(PADclose(), 0);
    PADshutdown();
    EXPECT_EQ(PADkeypressed(), 0);
}

// A keyboard that cannot be had costs the host its keys, not the game.
TEST_F(KeyReportsTest, WithoutAKeyboardToListenToTheGameStillPlays)
{
    machine().ports.driverInstalled = true;
    machine().ports.wireController(0x378).setButtons(0xEF, 0xFF);
    storePadType(0, PSX::PSXLPT);
    machine().input.failCreate(DIERR_GENERIC);
    start();
    EXPECT_EQ(read().pad.buttons, 0xFFEF);
    tap(DIK_A);
    EXPECT_EQ(PADkeypressed(), 0);
}

}  // namespace
