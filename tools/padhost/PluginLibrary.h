// A controller plugin loaded as an emulator loads it: the library file, its
// thirteen exports and those that hosts may do without.
#pragma once

#include "PadRecord.h"
#include "platform.h"

#include <cstdint>
#include <memory>
#include <string>

namespace padhost {

// The exports of the controller-plugin interface, in its calling convention.
struct PluginExports {
    int32_t(CALLBACK* PADinit)(int32_t flags);
    int32_t(CALLBACK* PADshutdown)();
    int32_t(CALLBACK* PADopen)(HWND window);
    int32_t(CALLBACK* PADclose)();
    int32_t(CALLBACK* PADconfigure)();
    void(CALLBACK* PADabout)();
    int32_t(CALLBACK* PADtest)();
    int32_t(CALLBACK* PADquery)();
    int32_t(CALLBACK* PADreadPort1)(PadData* data);
    int32_t(CALLBACK* PADreadPort2)(PadData* data);
    const char*(CALLBACK* PSEgetLibName)();
    uint32_t(CALLBACK* PSEgetLibType)();
    uint32_t(CALLBACK* PSEgetLibVersion)();
    // Null when the plugin lacks them.
    uint8_t(CALLBACK* PADstartPoll)(int pad);
    uint8_t(CALLBACK* PADpoll)(uint8_t value);
    int32_t(CALLBACK* PADkeypressed)();
};

class PluginLibrary {
public:
    // Loads the file and resolves every export; null, with the reason in
    // `error`, when either fails.
    static std::unique_ptr<PluginLibrary> load(const std::string& path, std::string& error);
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const PluginExports& exports() const { return calls; }

private:
    explicit PluginLibrary(void* module) : module(module) {}

    // The names of the exports that are missing, or empty.
    std::string resolveExports();
    template <typename Function>
    void resolve(Function& call, const char* name, std::string& missing);

    void* module;
    PluginExports calls{};
};

// The plugin file that the build puts next to padhost.
std::string pluginNextToHost();

}  // namespace padhost
