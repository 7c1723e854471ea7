/*
 * Formats a port's status line, drops it if it repeats that port's last one, and otherwise stores
 * and prints it.
 */
#include "StartReport.h"

#include "platform.h"

#include <cstdio>
#include <cstring>

void StartReport::tell(int port, const char* text, const char* settings)
{
    if (port < 0 || port >= PortCount)
        return;
    char line[LineSize];
    if (settings != nullptr)
        std::snprintf(line, sizeof line, "port %d %s; settings: %s\n", port + 1, text, settings);
    else
        std::snprintf(line, sizeof line, "port %d %s\n", port + 1, text);
    if (std::strcmp(line, lastLine[port]) == 0)
        return;
    std::memcpy(lastLine[port], line, sizeof line);
    OutputDebugStringA(line);
}

void StartReport::opened(int port)
{
    // Told lines start with "port", so none can match the emptied one.
    if (port >= 0 && port < PortCount)
        lastLine[port][0] = '\0';
}
