#include "settings.h"

#include "regedit/RegeditText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <new>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace linuxhost {

namespace {

constexpr char SettingsDirectory[] = "padOstrakin";
constexpr char SettingsFileName[] = "padOstrakin.reg";

std::vector<std::string> physicalLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool continues(const std::string& line)
{
    size_t end = line.find_last_not_of(" \t\r");
    return end != std::string::npos && line[end] == '\\';
}

bool startsKey(const std::string& line)
{
    size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '[';
}

// Blanks the logical line that starts at `index`; for a key line also the
// values below it, which would otherwise land in the key before.
void dropLine(std::vector<std::string>& lines, size_t index)
{
    const bool key = startsKey(lines[index]);
    bool more = true;
    for (size_t i = index; i < lines.size() && more; ++i) {
        more = continues(lines[i]);
        lines[i].clear();
    }
    for (size_t i = index + 1; key && i < lines.size() && !startsKey(lines[i]); ++i)
        lines[i].clear();
}

bool makeDirectories(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A settings file linked into place is saved where the link points, so that
// the link stays; a file not there yet is saved at its own path.
std::string fileBehind(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    const std::string target = real;
    std::free(real);
    return target;
}

bool fail(const std::string& what, const std::string& path)
{
    std::fprintf(stderr, "padOstrakin: the settings were not saved: %s %s: %s\n", what.c_str(), path.c_str(),
                 std::strerror(errno));
    return false;
}

}  // namespace

std::string settingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/" + SettingsDirectory + "/" + SettingsFileName;
}

void loadSettingsText(const std::string& text, const std::string& origin, model::Registry& registry)
{
    std::vector<std::string> lines = physicalLines(text);
    std::vector<regedit::Key> keys;
    regedit::ParseError error;
    while (!regedit::parse(joined(lines), keys, error)) {
        const size_t index = static_cast<size_t>(error.line > 0 ? error.line - 1 : 0);
        std::fprintf(stderr, "padOstrakin: %s:%d: %s\n", origin.c_str(), error.line, error.message.c_str());
        if (index == 0 || index >= lines.size()) {
            std::fprintf(stderr, "padOstrakin: %s is not a settings file; the defaults are used\n", origin.c_str());
            return;
        }
        std::fprintf(stderr, "padOstrakin: %s:%d: the line is left out, the rest is loaded\n", origin.c_str(),
                     error.line);
        dropLine(lines, index);
    }
    for (const regedit::Key& key : keys) {
        registry.createKey(key.path);
        for (const regedit::Value& value : key.values)
            registry.setValue(key.path, value.name, value.type, value.data);
    }
}

bool saveSettingsFile(const std::string& settingsFile, const std::string& text)
{
    if (!makeDirectories(settingsFile))
        return fail("cannot create the folder of", settingsFile);
    const std::string path = fileBehind(settingsFile);
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot create", temporary);
    // The new file may be read by whom the old one could.
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = !written ? writeError : errno;
        ::unlink(temporary.c_str());
        errno = error;
        return fail(written && closed ? "cannot replace" : "cannot write", written && closed ? path : temporary);
    }
    return true;
}

// The file is read again whenever no key is open, so that each start of the
// plugin sees what was saved since, by it or by hand.
LONG SettingsStore::openKey(HKEY parent, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition)
{
    if (registry.openHandles() == 0) {
        registry.reset();
        changed = false;
        path = settingsPath();
        std::ifstream file(path, std::ios::binary);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            loadSettingsText(text.str(), path, registry);
        }
    }
    return registry.openKey(parent, subKey, access, result, disposition);
}

LONG SettingsStore::queryValue(HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD size) const
{
    return registry.queryValue(key, name, type, data, size);
}

LONG SettingsStore::writeValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD size)
{
    const LONG result = registry.writeValue(key, name, type, data, size);
    changed = changed || result == ERROR_SUCCESS;
    return result;
}

LONG SettingsStore::deleteValue(HKEY key, LPCSTR name)
{
    const LONG result = registry.deleteValue(key, name);
    changed = changed || result == ERROR_SUCCESS;
    return result;
}

LONG SettingsStore::closeKey(HKEY key)
{
    const LONG result = registry.closeKey(key);
    if (result != ERROR_SUCCESS || registry.openHandles() != 0 || !changed)
        return result;
    changed = false;
    return saveSettingsFile(path, registry.exportText()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

SettingsStore& settingsStore()
{
    static SettingsStore* const store = new SettingsStore;
    return *store;
}

}  // namespace linuxhost

namespace {

// The store keeps its keys and values on the heap: running out of memory is
// the call's failure, as on Windows, and never an exception in the caller.
template <typename Call>
LONG storeCall(Call call)
{
    try {
        return call(linuxhost::settingsStore());
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace

extern "C" {

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                            PHKEY result, LPDWORD disposition)
{
    return storeCall([&](linuxhost::SettingsStore& store) { return store.openKey(key, subKey, access, result, disposition); });
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (reserved != nullptr)
        return ERROR_INVALID_PARAMETER;
    return storeCall([&](linuxhost::SettingsStore& store) { return store.queryValue(key, name, type, data, size); });
}

LONG WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    return storeCall([&](linuxhost::SettingsStore& store) { return store.writeValue(key, name, type, data, size); });
}

LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR name)
{
    return storeCall([&](linuxhost::SettingsStore& store) { return store.deleteValue(key, name); });
}

LONG WINAPI RegCloseKey(HKEY key)
{
    return storeCall([&](linuxhost::SettingsStore& store) { return store.closeKey(key); });
}
}
