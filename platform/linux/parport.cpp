#include "parport.h"

#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace linuxhost {

namespace {

constexpr unsigned RegisterCount = 3;
constexpr unsigned DataRegister = 0;
constexpr unsigned StatusRegister = 1;
constexpr int Floating = 0xFF;

}  // namespace

ParallelPorts::ParallelPorts(std::string procDirectory, std::string deviceDirectory)
    : procDirectory(std::move(procDirectory)),
      deviceDirectory(std::move(deviceDirectory))
{
}

ParallelPorts::~ParallelPorts() { close(); }

void ParallelPorts::close()
{
    for (Port& port : found) {
        if (port.fd >= 0) {
            ioctl(port.fd, PPRELEASE);
            ::close(port.fd);
        }
        port.fd = -1;
    }
}

// Each parportN directory names the port's base address first.
void ParallelPorts::discover()
{
    discovered = true;
    DIR* directory = opendir(procDirectory.c_str());
    if (directory == nullptr)
        return;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.compare(0, 7, "parport") != 0)
            continue;
        std::ifstream baseFile(procDirectory + "/" + name + "/base-addr");
        Port port;
        if (baseFile >> port.base) {
            port.device = deviceDirectory + "/" + name;
            found.push_back(port);
        }
    }
    closedir(directory);
}

bool ParallelPorts::open()
{
    if (!discovered)
        discover();
    if (found.empty()) {
        std::fprintf(stderr, "padOstrakin: no parallel port: the kernel lists none in %s (is the parport_pc module "
                             "loaded?)\n",
                     procDirectory.c_str());
        return false;
    }
    bool any = false;
    for (Port& port : found) {
        if (port.fd < 0) {
            const int fd = ::open(port.device.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                std::fprintf(stderr, "padOstrakin: cannot open %s (port 0x%X): %s%s\n", port.device.c_str(), port.base,
                             std::strerror(errno),
                             errno == EACCES ? " (the user needs to be in the group that owns it, usually lp)" : "");
                continue;
            }
            if (ioctl(fd, PPCLAIM) != 0) {
                std::fprintf(stderr, "padOstrakin: cannot claim %s (port 0x%X): %s\n", port.device.c_str(), port.base,
                             std::strerror(errno));
                ::close(fd);
                continue;
            }
            port.fd = fd;
        }
        any = true;
    }
    return any;
}

ParallelPorts::Port* ParallelPorts::portAt(unsigned short address, unsigned& reg)
{
    for (Port& port : found) {
        if (port.fd >= 0 && address >= port.base && address < port.base + RegisterCount) {
            reg = address - port.base;
            return &port;
        }
    }
    return nullptr;
}

int ParallelPorts::read(unsigned short address)
{
    unsigned reg = 0;
    Port* port = portAt(address, reg);
    if (port == nullptr)
        return Floating;
    unsigned char value = Floating;
    const unsigned long request = reg == DataRegister ? PPRDATA : reg == StatusRegister ? PPRSTATUS : PPRCONTROL;
    return ioctl(port->fd, request, &value) == 0 ? value : Floating;
}

void ParallelPorts::write(unsigned short address, int value)
{
    unsigned reg = 0;
    Port* port = portAt(address, reg);
    if (port == nullptr || reg == StatusRegister)
        return;
    unsigned char byte = static_cast<unsigned char>(value);
    ioctl(port->fd, reg == DataRegister ? PPWDATA : PPWCONTROL, &byte);
}

ParallelPorts& parallelPorts()
{
    static ParallelPorts* const ports = new ParallelPorts;
    return *ports;
}

}  // namespace linuxhost

extern "C" {

int _inp(unsigned short port) { return linuxhost::parallelPorts().read(port); }

int _outp(unsigned short port, int databyte)
{
    linuxhost::parallelPorts().write(port, databyte);
    return databyte;
}
}
