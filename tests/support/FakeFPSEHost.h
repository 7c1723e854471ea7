// The configuration store of an FPSE host: texts by key, reached through the
// host interface the plugin receives. One host at a time.
#pragma once

#include "Config/ConfigFPSE.h"

#include <gtest/gtest.h>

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
    // Writes the host takes before it refuses every one (its store is full); -1: no end.
    int writesBeforeRefusal = -1;

private:
    // What the host writes after a text's terminator, in the rest of the
    // buffer the store promises it.
    static constexpr char Guard = '#';

    // The whole stored text goes into the buffer, as the host has no other
    // way to know the store's room; the rest of the room is the host's to
    // use, and a store that reads past the terminator finds the guard.
    static int CDECL readCfg(const char* section, const char* key, char* value)
    {
        current->sections.insert(section);
        auto found = current->texts.find(key);
        if (current->readsNothing || found == current->texts.end())
            return 0;
        const std::string& text = found->second;
        if (text.size() >= ConfigFPSE::HostTextSize) {
            ADD_FAILURE() << "no store has room for the " << text.size() << " characters of " << key;
            return 0;
        }
        std::memset(value, Guard, ConfigFPSE::HostTextSize);
        std::memcpy(value, text.c_str(), text.size() + 1);
        return 0;
    }
    static int CDECL writeCfg(const char* section, const char* key, const char* value)
    {
        current->sections.insert(section);
        if (current->refusesWrites || current->writesBeforeRefusal == 0)
            return -1;
        if (current->writesBeforeRefusal > 0)
            --current->writesBeforeRefusal;
        current->texts[key] = value;
        return 0;
    }

    static inline FakeFPSEHost* current = nullptr;
};
