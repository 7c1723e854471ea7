#include "settings.h"

#include "filetime.h"
#include "store.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <new>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Up to `limit` bytes and one more, so that a longer file shows.
bool readAll(int fd, std::string& text, size_t limit)
{
    char buffer[65536];
    while (text.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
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

std::string tooLarge(unsigned long long size)
{
    return "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(LargestSettingsFile) +
           " a settings file may hold";
}

// The file's whole text, or what stands in the way of it. Only a regular
// file is read: a folder in its place, or a pipe that nobody writes to,
// must not stop the plugin; nor may a file far larger than any settings.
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
    else if (static_cast<unsigned long long>(file.st_size) > LargestSettingsFile)
        problem = tooLarge(static_cast<unsigned long long>(file.st_size));
    else if (!readAll(fd, text, LargestSettingsFile))
        problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (text.size() > LargestSettingsFile)
        problem = tooLarge(text.size());
    ::close(fd);
    return problem;
}

// What the file is as the system has it, for a file that was not read:
// any change to it changes this.
std::string fileState(const std::string& path)
{
    struct stat file {};
    if (stat(path.c_str(), &file) != 0 && lstat(path.c_str(), &file) != 0)
        return std::string();
    char state[160];
    std::snprintf(state, sizeof state, "%llu:%llu:%lld:%lld.%ld:%lld.%ld", static_cast<unsigned long long>(file.st_dev),
                  static_cast<unsigned long long>(file.st_ino), static_cast<long long>(file.st_size),
                  static_cast<long long>(file.st_mtim.tv_sec), file.st_mtim.tv_nsec,
                  static_cast<long long>(file.st_ctim.tv_sec), file.st_ctim.tv_nsec);
    return state;
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1 << 20)
        buffer.resize(2 * buffer.size());
    return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

// Said once for the process: the path does not change while it runs.
void tellNoHome(const std::string& path)
{
    static std::atomic<bool> told{false};
    if (told.exchange(true))
        return;
    std::fprintf(stderr,
                 "padOstrakin: no home folder: HOME is not set and the password database names none for user %lu; "
                 "the settings are looked for in %s\n",
                 static_cast<unsigned long>(getuid()), path.c_str());
}

// What stood in the way of the last save, for the user's dialog. Kept in
// place: a save may fail for want of memory.
char saveProblem[PATH_MAX + 256] = "";

bool fail(const char* what, const std::string& path, const char* reason)
{
    std::snprintf(saveProblem, sizeof saveProblem, "%s %s: %s", what, path.c_str(), reason);
    std::fprintf(stderr, "padOstrakin: the settings were not saved: %s\n", saveProblem);
    return false;
}

// Held while a save writes the folder: a second save at the same time is
// refused rather than interleaved with it. A folder that cannot be opened,
// or a file system without locks on folders, saves without one.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          busy(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    {
    }
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd);  // lets go of the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool taken() const { return !busy; }
    // Hurries the folder's entries, the renamed file's with them, onto the
    // disk. The new file is in place by then, whatever this answers.
    void sync() const
    {
        if (fd >= 0)
            fsync(fd);
    }

private:
    const int fd;
    const bool busy;
};

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `text` into a new file of its own beside `path`, onto the disk;
// its name, or empty with errno set.
std::string writeBeside(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return std::string();
    // The new file may be read by whom the old one could.
    struct stat old {};
    fchmod(fd, stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644);
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return temporary;
    if (written)
        error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return std::string();
}

}  // namespace

std::string settingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    bool homeless = false;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const std::string home = homeFolder();
        homeless = home.empty();
        base = home + "/.config";
    }
    const std::string path = base + "/" + SettingsDirectory + "/" + SettingsFileName;
    if (homeless)
        tellNoHome(path);
    return path;
}

bool saveSettingsFile(const std::string& settingsFile, const std::string& text)
{
    if (!makeDirectories(settingsFile))
        return fail("cannot create the folder of", settingsFile, std::strerror(errno));
    const std::string path = fileBehind(settingsFile);
    const FolderLock folder(folderOf(path));
    if (!folder.taken())
        return fail("another save was writing", path, "this one is refused");
    const std::string temporary = writeBeside(path, text);
    if (temporary.empty())
        return fail("cannot write a new file beside", path, std::strerror(errno));
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail("cannot replace", path, std::strerror(error));
    }
    folder.sync();
    saveProblem[0] = '\0';
    return true;
}

const char* lastSaveProblem() { return saveProblem; }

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
    file = stampOf(path);
    load();
}

// Taken before the file is read, so that what is read is at least as new,
// on the coarse wall clock, which GetSystemTimeAsFileTime reads too: a file
// read in again is so at a later moment than any the plugin's last load
// could trust. A change shows in the file's state (a save renames a new
// file into place; its size, its times), but the kernel takes the times
// from the coarse wall clock and a file system may round them to as much
// as 2 seconds (FAT's): a state read within that time of its change proves
// nothing, and the file is read again at the next open.
SettingsStore::FileStamp SettingsStore::stampOf(const std::string& path)
{
    constexpr time_t Rounding = 2;
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    FileStamp stamp;
    struct stat file {};
    const bool exists = stat(path.c_str(), &file) == 0;
    stamp.settled = exists ? file.st_ctim.tv_sec + Rounding < now.tv_sec : errno == ENOENT;
    stamp.state = fileState(path);
    stamp.readAt = now;
    return stamp;
}

bool SettingsStore::holdsTheFile(const std::string& current) const
{
    return current == path && file.settled && !changed && stampOf(current).state == file.state;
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
    if (changed)
        GetSystemTimeAsFileTime(lastWriteTime);
    else
        *lastWriteTime = fileTime(file.readAt);
    return ERROR_SUCCESS;
}

// What is wrong with the file is told once for each state of it: the reads
// of one start, or of every start until it changes, tell it only once.
void SettingsStore::load()
{
    std::vector<std::string> problems;
    size_t state = std::hash<std::string>()(path);
    if (access(path.c_str(), F_OK) == 0 || errno != ENOENT || isLink(path)) {
        std::string text;
        const std::string problem = readWhole(path, text);
        if (problem.empty()) {
            state ^= std::hash<std::string>()(text) * 31;
            problems = loadSettingsText(text, path, registry);
        } else {
            state ^= std::hash<std::string>()(fileState(path)) * 31;
            problems.push_back(path + ": " + problem + "; the defaults are used");
        }
    }
    if (state == toldState)
        return;
    toldState = state;
    for (const std::string& problem : problems)
        std::fprintf(stderr, "padOstrakin: %s\n", problem.c_str());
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
    file = FileStamp();
    saveProblem[0] = '\0';
    return saveSettingsFile(path, registry.exportText()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

namespace {

// Kept through the process's end, when other threads may still read.
SettingsStore* store = nullptr;

}  // namespace

SettingsStore& settingsStore()
{
    if (store == nullptr)
        store = new SettingsStore;
    return *store;
}

void releaseSettingsStore()
{
    delete store;
    store = nullptr;
}

}  // namespace linuxhost

const char* storeWriteOutProblem() { return linuxhost::lastSaveProblem(); }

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
