// Tells the user what keeps a controller port from starting, or what it
// starts as, in every build: one line in the system's debug log
// (OutputDebugStringA), which the Linux backend writes to standard error.
// The line names the port as users count them and where its settings live:
//   port 1 does not start: <reason>; settings: <where>
// A line the port was told last is not told again until the port opens.
#pragma once

#include "PSXTypes.h"

#include <cstddef>

class StartReport {
public:
    // `port` is 0 or 1; `text` follows the port's name ("does not start: ...");
    // `settings` may be null when no store exists.
    void tell(int port, const char* text, const char* settings);
    // The port opened: its next line is told whatever it says.
    void opened(int port);

private:
    static constexpr size_t LineSize = 512;

    // Kept in place: telling needs no memory, which may be what ran out.
    char lastLine[PortCount][LineSize] = {};
};
