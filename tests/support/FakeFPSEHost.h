// The configuration store of an FPSE host: texts by key, reached through the
// host interface the plugin receives. One host at a time.
#pragma once

#include "Config/ConfigFPSE.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

class FakeFPSEHost {
public:
    FakeFPSEHost()
    {
        current = this;
        hostInterface.readCfg = readCfg;
        hostInterface.writeCfg = writeCfg;
    }
    ~FakeFPSEHost() { current = nullptr; }
    FakeFPSEHost(const FakeFPSEHost&) = delete;
    FakeFPSEHost& operator=(const FakeFPSEHost&) = delete;

    FPSEHostInterface hostInterface{};
    std::map<std::string, std::string> texts;
    std::set<std::string> sections;
    // A host that never writes into the plugin's buffer, and one that refuses writes.
    bool readsNothing = false;
    bool refusesWrites = false;

private:
    static int CDECL readCfg(const char* section, const char* key, char* value)
    {
        current->sections.insert(section);
        auto found = current->texts.find(key);
        if (!current->readsNothing && found != current->texts.end())
            std::strcpy(value, found->second.c_str());
        return 0;
    }
    static int CDECL writeCfg(const char* section, const char* key, const char* value)
    {
        current->sections.insert(section);
        if (current->refusesWrites)
            return -1;
        current->texts[key] = value;
        return 0;
    }

    static inline FakeFPSEHost* current = nullptr;
};
