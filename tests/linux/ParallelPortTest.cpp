// The parallel port without a port to use: none found by the kernel, or a
// device this process may not open. Either way the port driver's part
// refuses, with the reason on stderr, and every register floats. With a
// port, each register access is one ioctl of ppdev.
#include "LinuxTestSupport.h"
#include "parport.h"

#include "PSXLpt.h"

#include <cstdarg>
#include <dlfcn.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

// A ppdev port in a plain file: the ioctls on it are answered here and
// recorded, every other one goes to the system's.
struct FakePort {
    dev_t device = 0;
    ino_t inode = 0;
    unsigned char data = 0;
    unsigned char control = 0;
    unsigned char status = 0x7F;
    std::vector<unsigned long> requests;

    bool is(int fd) const
    {
        struct stat info {};
        return inode != 0 && fstat(fd, &info) == 0 && info.st_dev == device && info.st_ino == inode;
    }
    int answer(unsigned long request, unsigned char* value)
    {
        requests.push_back(request);
        switch (request) {
        case PPRDATA:
            *value = data;
            break;
        case PPWDATA:
            data = *value;
            break;
        case PPRCONTROL:
            *value = control;
            break;
        case PPWCONTROL:
            control = *value;
            break;
        case PPRSTATUS:
            *value = status;
            break;
        default:
            break;
        }
        return 0;
    }
};

FakePort fakePort;

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (fakePort.is(fd))
        return fakePort.answer(request, static_cast<unsigned char*>(argument));
    using Ioctl = int (*)(int, unsigned long, ...);
    static const Ioctl system = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return system(fd, request, argument);
}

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

// One ioctl a register access, the one for that register; the read-only
// status register is not written at all. So an exchange makes exactly as
// many ioctls as port accesses (PSXLptPadTest counts those): one a line
// change and one a line read, none to read a register back.
TEST_F(ParallelPortTest, EachRegisterAccessIsOneIoctlOfThePort)
{
    listPort("parport0", "888\t1912\n");
    const std::string device = dev + "/parport0";
    std::ofstream(device) << "";
    struct stat info {};
    ASSERT_EQ(stat(device.c_str(), &info), 0);
    fakePort = FakePort();
    fakePort.device = info.st_dev;
    fakePort.inode = info.st_ino;
    {
        ParallelPorts ports(proc, dev);
        ASSERT_TRUE(ports.open());
        EXPECT_EQ(fakePort.requests, std::vector<unsigned long>{PPCLAIM});
        fakePort.requests.clear();

        ports.write(0x378, 0x55);
        EXPECT_EQ(ports.read(0x378), 0x55);
        ports.write(0x37A, 0x0C);
        EXPECT_EQ(ports.read(0x37A), 0x0C);
        ports.write(0x379, 0x00);
        EXPECT_EQ(ports.read(0x379), 0x7F);
        EXPECT_EQ(ports.read(0x278), 0xFF) << "no port there";
        EXPECT_EQ(fakePort.requests,
                  (std::vector<unsigned long>{PPWDATA, PPRDATA, PPWCONTROL, PPRCONTROL, PPRSTATUS}));
        fakePort.requests.clear();
    }
    EXPECT_EQ(fakePort.requests, std::vector<unsigned long>{PPRELEASE});
    fakePort = FakePort();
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
