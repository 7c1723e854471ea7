// The entry point of a Windows-side check program: GoogleTest takes its own
// options, and the arguments that remain (the plugin DLL's path first) are
// handed to the program's variables in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

namespace wine {

inline int runChecks(int argc, char** argv, std::initializer_list<const char**> arguments, const char* usage)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != static_cast<int>(arguments.size()) + 1) {
        std::fprintf(stderr, "usage: %s %s [gtest options]\n", argv[0], usage);
        return 2;
    }
    int index = 1;
    for (const char** argument : arguments)
        *argument = argv[index++];
    return RUN_ALL_TESTS();
}

}  // namespace wine
