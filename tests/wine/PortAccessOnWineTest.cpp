// What an NT-family process without the port driver meets: the driver device
// "\\.\giveio" does not open, an IN or OUT instruction is refused with the
// processor's privileged-instruction fault, and PSXLpt gives up before it
// touches a port; and the performance counter the exchange is paced on. The
// simulated PC answers alike.
//
//   PortAccessOnWineTest PLUGIN.DLL [gtest options]
#include "CheckMain.h"
#include "ClockChecks.h"
#include "PSXLpt.h"

#include <windows.h>

namespace {

const char* pluginPath = nullptr;

// Catches the faults of the port instructions below and steps over them
// (each is one byte long).
DWORD faultCode = 0;

LONG CALLBACK stepOverFault(EXCEPTION_POINTERS* exception)
{
    faultCode = exception->ExceptionRecord->ExceptionCode;
    exception->ContextRecord->Eip += 1;
    return EXCEPTION_CONTINUE_EXECUTION;
}

class PortAccessOnWine : public ::testing::Test {
protected:
    void SetUp() override { handler = AddVectoredExceptionHandler(1, stepOverFault); }
    void TearDown() override { RemoveVectoredExceptionHandler(handler); }

    PVOID handler = nullptr;
};

TEST_F(PortAccessOnWine, WithoutThePortDriverThePortInstructionsFault)
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    ASSERT_TRUE(GetVersionExA(&version));
    EXPECT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));

    const HANDLE driver =
        CreateFileA("\\\\.\\giveio", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(driver, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    faultCode = 0;
    unsigned char value = 0;
    asm volatile("inb %%dx, %%al" : "=a"(value) : "d"(static_cast<unsigned short>(0x379)));
    EXPECT_EQ(faultCode, static_cast<DWORD>(EXCEPTION_PRIV_INSTRUCTION));

    faultCode = 0;
    asm volatile("outb %%al, %%dx" : : "a"(static_cast<unsigned char>(0)), "d"(static_cast<unsigned short>(0x378)));
    EXPECT_EQ(faultCode, static_cast<DWORD>(EXCEPTION_PRIV_INSTRUCTION));
}

TEST_F(PortAccessOnWine, InitFailsBeforeAnyPortAccess)
{
    faultCode = 0;
    PSXLpt lpt;
    EXPECT_FALSE(lpt.init());
    EXPECT_EQ(faultCode, 0u);
}

TEST(ClockOnWine, PerformanceCounterAnswersAsTheSimulatedPCDoes) { clockchecks::expectPerformanceCounterAnswers(); }

}  // namespace

int main(int argc, char** argv) { return wine::runChecks(argc, argv, {&pluginPath}, "PLUGIN.DLL"); }
