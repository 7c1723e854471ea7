// The command line of the benchmarks of padOstrakin.so on Linux: every
// --compare=FILE names another build of the plugin, measured the same way
// in the same run before the plugin of this build; one more option takes
// a number; the rest are Google Benchmark's own.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

struct PluginBuilds {
    explicit PluginBuilds(int number) : value(number) {}

    // Initializes Google Benchmark; false for an option neither knows.
    bool parse(int argc, char** argv, const std::string& numberOption)
    {
        std::vector<char*> passed;
        const std::string compare = "--compare=", number = numberOption + "=";
        for (int n = 0; n < argc; ++n) {
            const std::string argument = argv[n];
            if (argument.rfind(compare, 0) == 0)
                files.push_back(argument.substr(compare.size()));
            else if (argument.rfind(number, 0) == 0)
                value = std::max(0, std::atoi(argument.c_str() + number.size()));
            else
                passed.push_back(argv[n]);
        }
        files.push_back(PADOSTRAKIN_PLUGIN_FILE);
        int passedCount = static_cast<int>(passed.size());
        benchmark::Initialize(&passedCount, passed.data());
        return !benchmark::ReportUnrecognizedArguments(passedCount, passed.data());
    }

    // How the benchmarks of the nth file are named.
    std::string label(size_t n) const
    {
        return n + 1 < files.size() ? "compared:" + files[n].substr(files[n].find_last_of('/') + 1) : "this build";
    }

    std::vector<std::string> files;  // the compared builds, then this one
    int value;                       // of the number option, or as constructed
};
