#include "settings.h"

#include "filetime.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace linuxhost {

namespace {

constexpr char SettingsDirectory[] = "padOstrakin";
constexpr char SettingsFileName[] = "padOstrakin.reg";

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

bool readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool isLink(const std::string& path)
{
    struct stat link {};
    return lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
}

std::string linkTarget(const std::string& path)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), &target[0], target.size());
    target.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return target;
}

// The file's whole text, or what stands in the way of it. Only a regular
// file is read: a folder in its place, or a pipe that nobody writes to,
// must not stop the plugin.
std::string readWhole(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT && isLink(path))
            return "the link points to " + linkTarget(path) + ", which does not exist";
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    struct stat file {};
    std::string problem;
    if (fstat(fd, &file) != 0)
        problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (S_ISDIR(file.st_mode))
        problem = std::string("cannot be read: ") + std::strerror(EISDIR);
    else if (!S_ISREG(file.st_mode))
        problem = "cannot be read: it is not a regular file";
    else if (!readAll(fd, text))
        problem = std::string("cannot be read: ") + std::strerror(errno);
    ::close(fd);
    return problem;
}

// Reads the whole file. False with nothing in `text` when there is no file,
// and also, with the reason and the path on stderr, when it cannot be read.
bool readSettingsFile(const std::string& path, std::string& text)
{
    text.clear();
    if (access(path.c_str(), F_OK) != 0 && errno == ENOENT && !isLink(path))
        return false;
    const std::string problem = readWhole(path, text);
    if (problem.empty())
        return true;
    text.clear();
    std::fprintf(stderr, "padOstrakin: %s: %s; the defaults are used\n", path.c_str(), problem.c_str());
    return false;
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

// The file is read again when a key is opened with none open and the file
// may have changed since, so that each start of the plugin sees what was
// saved meanwhile, by it or by hand.
LONG SettingsStore::openKey(HKEY parent, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition)
{
    if (registry.openHandles() == 0) {
        const std::string current = settingsPath();
        if (!holdsTheFile(current))
            readFile(current);
    }
    return registry.openKey(parent, subKey, access, result, disposition);
}

void SettingsStore::readFile(const std::string& current)
{
    registry.reset();
    changed = false;
    path = current;
    file = fileState(path);
    std::string text;
    if (readSettingsFile(path, text)) {
        for (const std::string& message : loadSettingsText(text, path, registry))
            std::fprintf(stderr, "padOstrakin: %s\n", message.c_str());
    }
}

// Taken before the file is read, so that what is read is at least as new.
// A change shows in the file's identity (a save renames a new file into
// place), size or change time, which the kernel takes from the coarse wall
// clock and a file system may round to as much as 2 seconds (FAT's): a
// state read within that time of its change proves nothing.
SettingsStore::FileState SettingsStore::fileState(const std::string& path)
{
    constexpr time_t Rounding = 2;
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    FileState state;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        state.known = state.settled = errno == ENOENT;
        return state;
    }
    state.known = state.exists = true;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.changed = info.st_ctim;
    state.settled = info.st_ctim.tv_sec + Rounding < now.tv_sec;
    return state;
}

bool SettingsStore::holdsTheFile(const std::string& current) const
{
    if (current != path || !file.known || !file.settled || changed)
        return false;
    const FileState now = fileState(current);
    return now.known && now.exists == file.exists &&
           (!now.exists || (now.device == file.device && now.inode == file.inode && now.size == file.size &&
                            now.changed.tv_sec == file.changed.tv_sec && now.changed.tv_nsec == file.changed.tv_nsec));
}

LONG SettingsStore::queryInfo(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                              LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                              LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                              PFILETIME lastWriteTime) const
{
    const LONG result = registry.queryInfo(key, keyClass, classLength, reserved, subKeys, maxSubKeyLength,
                                           maxClassLength, values, maxValueNameLength, maxValueLength,
                                           securityDescriptorSize, lastWriteTime);
    if (result != ERROR_SUCCESS || lastWriteTime == nullptr)
        return result;
    if (changed || !file.settled)
        GetSystemTimeAsFileTime(lastWriteTime);
    else
        *lastWriteTime = file.exists ? fileTime(file.changed) : FILETIME{0, 0};
    return ERROR_SUCCESS;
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
    file = FileState();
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

LONG WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                             LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                             LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                             PFILETIME lastWriteTime)
{
    return storeCall([&](linuxhost::SettingsStore& store) {
        return store.queryInfo(key, keyClass, classLength, reserved, subKeys, maxSubKeyLength, maxClassLength, values,
                               maxValueNameLength, maxValueLength, securityDescriptorSize, lastWriteTime);
    });
}
}
