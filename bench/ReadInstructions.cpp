// Reads port 1 of the realistic Dualshock (BenchSession.h) as often as asked,
// so that bench/count-read-instructions can count the instructions of one
// read under callgrind.
//
//   read_instructions READS
#include "BenchSession.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const long reads = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (reads <= 0) {
        std::fprintf(stderr, "usage: %s READS\n", argv[0]);
        return 2;
    }
    bench::PluginSession session;
    bench::bindRealisticDualshock(session);
    if (!session.start()) {
        std::fprintf(stderr, "the plugin did not start\n");
        return 1;
    }
    PadData record{};
    for (long n = 0; n < reads; ++n)
        PADreadPort1(&record);
    return 0;
}
