// The PC's printer ports as the Linux kernel offers them: the ports its
// parport driver found (/proc/sys/dev/parport/*/base-addr) reached through
// their ppdev devices (/dev/parportN), addressed by the I/O addresses the
// plugin knows: base + 0 data, base + 1 status, base + 2 control.
#pragma once

#include <string>
#include <vector>

namespace linuxhost {

class ParallelPorts {
public:
    struct Port {
        unsigned base = 0;
        std::string device;
        int fd = -1;
    };

    explicit ParallelPorts(std::string procDirectory = "/proc/sys/dev/parport",
                           std::string deviceDirectory = "/dev");
    ~ParallelPorts();
    ParallelPorts(const ParallelPorts&) = delete;
    ParallelPorts& operator=(const ParallelPorts&) = delete;

    // What opening the port driver grants: every port the kernel found that
    // this process may use is claimed. False, with the reason on stderr, when
    // there is none.
    bool open();
    // Gives every claimed port back.
    void close();
    const std::vector<Port>& ports() const { return found; }

    // A register nobody answers reads 0xFF; writes to it and to the
    // read-only status register go nowhere.
    int read(unsigned short address);
    void write(unsigned short address, int value);

private:
    void discover();
    Port* portAt(unsigned short address, unsigned& reg);

    std::string procDirectory;
    std::string deviceDirectory;
    std::vector<Port> found;
    bool discovered = false;
};

// The ports of the process, as _inp, _outp and the port driver see them.
ParallelPorts& parallelPorts();
// Gives back what opening the port driver claimed (kernel.cpp), if it was
// opened.
void closePortDriver();

}  // namespace linuxhost
