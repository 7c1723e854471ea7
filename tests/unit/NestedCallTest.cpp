// A host whose window timer fires while the settings dialog or the About box
// runs modal, and calls the plugin from there, on the same thread: the
// control call is refused and changes nothing, the dialog goes on with what
// it had, and the reads answer an empty port.
#include "PadTest.h"
#include "PluginTest.h"
#include "resources/resource.h"
#include "model/dialogs.h"

#include <cstring>
#include <vector>

namespace {

constexpr UINT_PTR HostTimer = 7;

// What the timer calls, and what it got.
struct TimerWork {
    LONG (*call)(HWND window) = nullptr;
    HWND window = nullptr;
    std::vector<LONG> results;
    std::vector<HostRecord> reads;
};
TimerWork timerWork;

void CALLBACK hostTimer(HWND, UINT, UINT_PTR, DWORD)
{
    timerWork.results.push_back(timerWork.call(timerWork.window));
    HostRecord record;
    std::memset(&record, HostFill, sizeof record);
    PADreadPort1(&record.pad);
    timerWork.reads.push_back(record);
}

// The void export answers what a refused call answers.
struct NestedCall {
    const char* name;
    LONG (*call)(HWND window);
};
const NestedCall nestedCalls[] = {
    {"PADshutdown", [](HWND) { return PADshutdown(); }},
    {"PADinitPort1", [](HWND) { return PADinit(1); }},
    {"PADinitPort2", [](HWND) { return PADinit(2); }},
    {"PADopen", [](HWND window) { return PADopen(window); }},
    {"PADclose", [](HWND) { return PADclose(); }},
    {"PADconfigure", [](HWND) { return PADconfigure(); }},
    {"PADabout",
     [](HWND) {
         PADabout();
         return LONG(-1);
     }},
};

class NestedCallTest : public PluginTest, public ::testing::WithParamInterface<NestedCall> {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        attachKeyboard(1).press(DIK_X);
        storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADopen(window), 0);
        ASSERT_EQ(read().pad.buttons & CrossBit, 0);
        timerWork = TimerWork{GetParam().call, window, {}, {}};
        ASSERT_NE(SetTimer(window, HostTimer, 10, hostTimer), 0u);
    }
    void TearDown() override
    {
        KillTimer(window, HostTimer);
        PluginTest::TearDown();
    }

    // The timer fired inside the modal loop, every call from there was
    // refused, and every read from there found no controller.
    void expectRefusedAndEmpty()
    {
        EXPECT_GE(timerWork.results.size(), 5u);
        for (LONG result : timerWork.results)
            EXPECT_EQ(result, -1);
        for (const HostRecord& record : timerWork.reads)
            expectNothingAnswers(record);
    }

    // After the dialog the plugin starts as usual from the stored settings.
    void expectStartsAgain(BYTE controllerType)
    {
        ASSERT_EQ(PADopen(window), 0);
        const HostRecord record = read();
        EXPECT_EQ(record.pad.controllerType, controllerType);
        EXPECT_EQ(record.pad.buttons & CrossBit, 0);
    }
};

TEST_P(NestedCallTest, FromTheSettingsDialogIsRefusedAndTheDialogSavesWhatItHad)
{
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        if (dialog.templateId() != IDD_CONFIG) {
            dialog.close();
            return;
        }
        ASSERT_TRUE(dialog.choose(IDC_COMBO_PADTYPE, "AnalogPad"));
        dialog.wait(100);
        EXPECT_EQ(dialog.text(IDC_COMBO_PADTYPE), "AnalogPad");
        dialog.click(IDC_BUTTON_OK);
    });
    EXPECT_EQ(PADconfigure(), 0);
    expectRefusedAndEmpty();
    EXPECT_EQ(machine().desktop.dialogsShown().size(), 1u);
    EXPECT_EQ(machine().registry.value(Key, "P1PadType")->data, std::vector<BYTE>({4, 0, 0, 0}));
    expectStartsAgain(7);
}

TEST_P(NestedCallTest, FromTheAboutBoxIsRefused)
{
    machine().desktop.setDialogUser([](model::ModalDialog& dialog) {
        dialog.wait(100);
        dialog.close();
    });
    PADabout();
    expectRefusedAndEmpty();
    EXPECT_EQ(machine().desktop.dialogsShown().size(), 1u);
    expectStartsAgain(4);
}

INSTANTIATE_TEST_SUITE_P(Exports, NestedCallTest, ::testing::ValuesIn(nestedCalls), CaseName());

}  // namespace
