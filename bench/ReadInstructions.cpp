// Reads port 1 as often as asked, with the realistic Dualshock
// (bench::bindRealisticDualshock) or with Cross bound to a number of keys
// (bench::bindKeysOnCross), so that bench/count-read-instructions can count
// the instructions of one read under callgrind.
//
//   read_instructions READS [KEYS_ON_CROSS]
#include "BenchSession.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const long reads = argc >= 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    const long keys = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (reads <= 0 || argc > 3 || (argc == 3 && keys <= 0)) {
        std::fprintf(stderr, "usage: %s READS [KEYS_ON_CROSS]\n", argv[0]);
        return 2;
    }
    bench::PluginSession session;
    if (keys > 0)
        bench::bindKeysOnCross(session, DWORD(keys));
    else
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
