// The parallel port without a port to use: none found by the kernel, or a
// device this process may not open. Either way the port driver's part
// refuses, with the reason on stderr, and every register floats.
#include "LinuxTestSupport.h"
#include "parport.h"

#include "PSXLpt.h"

#include <sys/stat.h>

namespace {

using linuxhost::ParallelPorts;

class ParallelPortTest : public ::testing::Test {
protected:
    ParallelPortTest()
    {
        char pattern[] = "/tmp/padOstrakin-ports-XXXXXX";
        root = mkdtemp(pattern);
        proc = root + "/proc";
        dev = root + "/dev";
        mkdir(proc.c_str(), 0755);
        mkdir(dev.c_str(), 0755);
    }
    ~ParallelPortTest() override { std::system(("rm -rf '" + root + "'").c_str()); }

    void listPort(const std::string& name, const std::string& baseAddress)
    {
        mkdir((proc + "/" + name).c_str(), 0755);
        std::ofstream(proc + "/" + name + "/base-addr") << baseAddress;
    }

    std::string root, proc, dev;
};

TEST_F(ParallelPortTest, WithoutPortsTheDriverRefusesAndSaysWhy)
{
    ParallelPorts ports(proc, dev);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ports.open());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no parallel port"), std::string::npos);
    EXPECT_EQ(ports.read(0x378), 0xFF);
    ports.write(0x378, 0x55);
    EXPECT_EQ(ports.read(0x378), 0xFF);
}

TEST_F(ParallelPortTest, APortThatCannotBeOpenedIsNamedWithItsDevice)
{
    listPort("parport0", "888\t1912\n");
    listPort("parport1", "632\t-1\n");
    ParallelPorts ports(proc, dev);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ports.open());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(dev + "/parport0 (port 0x378)"), std::string::npos) << message;
    EXPECT_NE(message.find(dev + "/parport1 (port 0x278)"), std::string::npos) << message;
    ASSERT_EQ(ports.ports().size(), 2u);
    for (unsigned short address : {0x378, 0x379, 0x37A, 0x278})
        EXPECT_EQ(ports.read(address), 0xFF) << std::hex << address;
}

// A device that is no ppdev port cannot be claimed.
TEST_F(ParallelPortTest, ADeviceThatIsNoPortIsNotClaimed)
{
    listPort("parport0", "888\t1912\n");
    std::ofstream(dev + "/parport0") << "";
    ParallelPorts ports(proc, dev);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ports.open());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot claim"), std::string::npos);
}

// On this machine: the plugin's port access goes through the real kernel.
TEST(ParallelPortOnThisMachine, ThePortRefusesToStartWithoutAPortToUse)
{
    struct stat info {};
    if (stat("/proc/sys/dev/parport/parport0", &info) == 0)
        GTEST_SKIP() << "this machine has a parallel port";
    testing::internal::CaptureStderr();
    PSXLpt lpt;
    EXPECT_FALSE(lpt.init());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("padOstrakin: no parallel port"), std::string::npos);
}

}  // namespace
