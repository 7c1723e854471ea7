// The library entry point of the diagnostics build: what lives from process
// attach to process detach, and the log it keeps.
#include "Debug.h"
#include "PluginTest.h"

namespace {

class DllMainTest : public PluginTest {
protected:
    void SetUp() override {}

    std::string logText() { return machine().kernel.fileText("debuglog.txt"); }
};

TEST_F(DllMainTest, AttachCreatesTheManagerAndTheLogAndDetachDestroysThem)
{
    attach();
    EXPECT_NE(ostrakinManager, nullptr);
    EXPECT_NE(debugLog, nullptr);
    EXPECT_EQ(pluginInstance, module);
    EXPECT_EQ(manager().portIndex(), 0);
    EXPECT_EQ(manager().openedPad(), nullptr);
    EXPECT_TRUE(machine().kernel.fileExists("debuglog.txt"));
    EXPECT_EQ(machine().kernel.openHandles(), 1u);

    detach();
    EXPECT_EQ(ostrakinManager, nullptr);
    EXPECT_EQ(debugLog, nullptr);
    EXPECT_EQ(machine().kernel.openHandles(), 0u);
}

TEST_F(DllMainTest, ThreadNotificationsChangeNothing)
{
    attach();
    OstrakinManager* created = ostrakinManager;
    EXPECT_EQ(DllMain(module, DLL_THREAD_ATTACH, nullptr), TRUE);
    EXPECT_EQ(DllMain(module, DLL_THREAD_DETACH, nullptr), TRUE);
    EXPECT_EQ(ostrakinManager, created);
    detach();
    EXPECT_EQ(logText(), "DllMain() DLL_PROCESS_ATTACH\nDllMain() DLL_PROCESS_DETACH\n");
}

TEST_F(DllMainTest, LogReceivesTheTextsOfTheSession)
{
    attach();
    attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    EXPECT_EQ(PSEgetLibType(), 8u);
    ASSERT_EQ(PADinit(1), 0);
    storeDword("P1PadType", 9);
    EXPECT_EQ(PADinit(1), -1);
    detach();

    const std::string text = logText();
    EXPECT_EQ(text.rfind("DllMain() DLL_PROCESS_ATTACH\nPSEgetLibType()\nPADinit()", 0), 0u) << text;
    const size_t kindRefused = text.find("OstrakinManager::createPad() not declared PadType.\n"
                                         "OstrakinManager::init() abnormal error.\n");
    EXPECT_NE(kindRefused, std::string::npos) << text;
    const std::string last = "DllMain() DLL_PROCESS_DETACH\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST_F(DllMainTest, DetachDuringASessionReleasesEverything)
{
    attach();
    attachKeyboard(1);
    storeBinding(0, PadConfigType::Normal, 14, 1, DIK_X);
    ASSERT_EQ(PADinit(1), 0);
    ASSERT_EQ(PADopen(window), 0);
    EXPECT_GT(machine().input.liveObjects(), 0);
    detach();
    EXPECT_EQ(machine().input.liveObjects(), 0);
    EXPECT_EQ(machine().registry.openHandles(), 0u);
    EXPECT_EQ(machine().kernel.openHandles(), 0u);
}

TEST_F(DllMainTest, DetachWithoutAttachIsHarmless)
{
    EXPECT_EQ(DllMain(module, DLL_PROCESS_DETACH, nullptr), TRUE);
    EXPECT_EQ(ostrakinManager, nullptr);
    EXPECT_EQ(debugLog, nullptr);
}

}  // namespace
