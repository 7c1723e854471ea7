#include "PluginLibrary.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace padhost {

namespace {

#ifdef _WIN32
std::string lastErrorText()
{
    DWORD code = GetLastError();
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                   nullptr);
    std::string message = "error " + std::to_string(code) + ": " + text;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

void* openLibrary(const std::string& path, std::string& error)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        error = lastErrorText();
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void closeLibrary(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

std::string hostProgramPath()
{
    char path[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length < sizeof path ? length : 0);
}
#else
void* openLibrary(const std::string& path, std::string& error)
{
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        error = dlerror();
    return module;
}

void* findSymbol(void* module, const char* name) { return dlsym(module, name); }

void closeLibrary(void* module) { dlclose(module); }

std::string hostProgramPath()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, length > 0 && static_cast<size_t>(length) < sizeof path ? length : 0);
}
#endif

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string& error)
{
    void* module = openLibrary(path, error);
    if (module == nullptr)
        return nullptr;
    std::unique_ptr<PluginLibrary> plugin(new PluginLibrary(module));
    std::string missing = plugin->resolveExports();
    if (!missing.empty()) {
        error = "missing exports: " + missing;
        return nullptr;
    }
    return plugin;
}

PluginLibrary::~PluginLibrary() { closeLibrary(module); }

template <typename Function>
void PluginLibrary::resolve(Function& call, const char* name, std::string& missing)
{
    call = reinterpret_cast<Function>(findSymbol(module, name));
    if (call == nullptr)
        missing += (missing.empty() ? "" : " ") + std::string(name);
}

std::string PluginLibrary::resolveExports()
{
    std::string missing;
    resolve(calls.PADinit, "PADinit", missing);
    resolve(calls.PADshutdown, "PADshutdown", missing);
    resolve(calls.PADopen, "PADopen", missing);
    resolve(calls.PADclose, "PADclose", missing);
    resolve(calls.PADconfigure, "PADconfigure", missing);
    resolve(calls.PADabout, "PADabout", missing);
    resolve(calls.PADtest, "PADtest", missing);
    resolve(calls.PADquery, "PADquery", missing);
    resolve(calls.PADreadPort1, "PADreadPort1", missing);
    resolve(calls.PADreadPort2, "PADreadPort2", missing);
    resolve(calls.PSEgetLibName, "PSEgetLibName", missing);
    resolve(calls.PSEgetLibType, "PSEgetLibType", missing);
    resolve(calls.PSEgetLibVersion, "PSEgetLibVersion", missing);
    std::string optional;
    resolve(calls.PADstartPoll, "PADstartPoll", optional);
    resolve(calls.PADpoll, "PADpoll", optional);
    resolve(calls.PADkeypressed, "PADkeypressed", optional);
    return missing;
}

std::string pluginNextToHost()
{
    std::string path = hostProgramPath();
    size_t separator = path.find_last_of("/\\");
    std::string directory = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    return directory + PADHOST_PLUGIN_FILE;
}

}  // namespace padhost
