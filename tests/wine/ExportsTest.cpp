// The plugin DLL loaded as an emulator loads it: every export resolves under
// its plain name and reports what the host interface expects.
//
//   ExportsTest PLUGIN.DLL [gtest options]
#include "DialogUser.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* pluginPath = nullptr;

const char* const ExportNames[] = {
    "PADinit",      "PADshutdown",  "PADopen",       "PADclose",      "PADconfigure",
    "PADabout",     "PADtest",      "PADquery",      "PADreadPort1",  "PADreadPort2",
    "PSEgetLibName", "PSEgetLibType", "PSEgetLibVersion",
};

class ExportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        plugin = LoadLibraryA(pluginPath);
        loadError = GetLastError();
    }
    static void TearDownTestSuite()
    {
        if (plugin != nullptr)
            FreeLibrary(plugin);
        plugin = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(plugin, nullptr) << "LoadLibraryA(" << pluginPath << ") failed with error " << loadError;
    }

    template <typename Function>
    static Function call(const char* name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(plugin, name)));
    }

    static HMODULE plugin;
    static DWORD loadError;
};

HMODULE ExportsTest::plugin = nullptr;
DWORD ExportsTest::loadError = 0;

using ResultCall = int32_t(CALLBACK*)();
using FlagsCall = int32_t(CALLBACK*)(int32_t);
using NameCall = const char*(CALLBACK*)();
using ValueCall = uint32_t(CALLBACK*)();

TEST_F(ExportsTest, EveryExportResolvesUnderItsPlainName)
{
    for (const char* name : ExportNames)
        EXPECT_NE(GetProcAddress(plugin, name), nullptr) << name;
}

TEST_F(ExportsTest, IdentifiesItselfAsTheOstrakinControllerPlugin)
{
    EXPECT_EQ(call<ValueCall>("PSEgetLibType")(), 8u);
    EXPECT_EQ(call<ValueCall>("PSEgetLibVersion")(), 0x00010102u);
    EXPECT_STREQ(call<NameCall>("PSEgetLibName")(), "Ostrakin Pad Plugin");
}

TEST_F(ExportsTest, LibraryNameStaysValidAfterLaterCalls)
{
    const char* name = call<NameCall>("PSEgetLibName")();
    ASSERT_NE(name, nullptr);
    call<ValueCall>("PSEgetLibVersion")();
    const char* again = call<NameCall>("PSEgetLibName")();
    EXPECT_STREQ(name, "Ostrakin Pad Plugin");
    EXPECT_STREQ(again, "Ostrakin Pad Plugin");
}

TEST_F(ExportsTest, OffersBothPortsAndPassesItsSelfTest)
{
    EXPECT_EQ(call<ResultCall>("PADquery")(), 3);
    EXPECT_EQ(call<ResultCall>("PADtest")(), 0);
}

class PADinitFlagsTest : public ExportsTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PADinitFlagsTest, RejectsFlagsThatNameNoPort)
{
    EXPECT_EQ(call<FlagsCall>("PADinit")(GetParam()), -1);
}

INSTANTIATE_TEST_SUITE_P(NotOneOrTwo, PADinitFlagsTest, ::testing::Values(0, 3, -1));

std::string itemText(HWND box, int id)
{
    char buffer[256] = "";
    GetDlgItemTextA(box, id, buffer, sizeof buffer);
    return buffer;
}

class PADaboutTest : public ExportsTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(PADaboutTest, ShowsTheLibraryAndItsVersionUntilTheUserClosesIt)
{
    const UINT closeMessage = GetParam();
    std::string name;
    std::string version;
    std::string author;
    wine::DialogUser user("About", [&](HWND box) {
        name = itemText(box, 1000);
        version = itemText(box, 1001);
        author = itemText(box, 1002);
        if (closeMessage == BM_CLICK)
            SendMessageA(GetDlgItem(box, 2), BM_CLICK, 0, 0);
        else
            PostMessageA(box, closeMessage, 0, 0);
    });
    EXPECT_TRUE(user.run([] { call<void(CALLBACK*)()>("PADabout")(); }, 10000));
    ASSERT_TRUE(user.found);
    EXPECT_FALSE(user.leftOpen);
    EXPECT_EQ(name, "Ostrakin Pad Plugin");
    EXPECT_EQ(version, "Version 1.1.2");
    EXPECT_EQ(author.rfind("Written by ", 0), 0u) << author;
    EXPECT_EQ(FindWindowA("#32770", "About"), nullptr);
}

// The OK button, and the window's close box.
INSTANTIATE_TEST_SUITE_P(ClosedBy, PADaboutTest, ::testing::Values(UINT(BM_CLICK), UINT(WM_CLOSE)));

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PLUGIN.DLL [gtest options]\n", argv[0]);
        return 2;
    }
    pluginPath = argv[1];
    return RUN_ALL_TESTS();
}
