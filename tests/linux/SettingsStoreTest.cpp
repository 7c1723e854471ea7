// The settings file: where it lives, the settings file kept with the tests
// in both forms regedit writes loading and saving byte for byte as in the
// other builds, a save that cannot be written keeping the old file whole, a
// damaged file loading what it can with a clear message, and a file that
// cannot be read named with the reason.
#include "LinuxTestSupport.h"
#include "SettingsFileChecks.h"
#include "settings.h"
#include "Utf16Text.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include <dirent.h>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace linuxtest;

namespace {

// Whether the password database answers the plugin's code, which asks it
// through getpwuid_r: this program's own, in front of the C library's.
bool passwordDatabaseAnswers = true;

}  // namespace

extern "C" int getpwuid_r(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** result)
{
    using Lookup = int (*)(uid_t, passwd*, char*, size_t, passwd**);
    static const auto system = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getpwuid_r"));
    if (passwordDatabaseAnswers)
        return system(uid, entry, buffer, size, result);
    *result = nullptr;
    return 0;
}

namespace {

const char* const Key = ConfigPSEmuPro::RegistryKey;

// Opened in binary, so CRLF line ends and UTF-16 bytes come through unchanged. A file that cannot
// be opened yields an empty string, not an error.
std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        }
        closedir(listing);
    }
    return names;
}

// Tests reach the settings through one file in the test's own config home: importFile puts the
// golden bytes there and eraseKey takes the file away. The constructor's default argument also
// lets gtest build the fixture without arguments, as TEST_F and typed suites need.
class LinuxSettingsFile : public ::testing::Test {
protected:
    explicit LinuxSettingsFile(const char* fileName = "settings.reg")
        : goldenFile(std::string(PADOSTRAKIN_TEST_DATA_DIR) + "/" + fileName)
    {
    }

    void importFile() { home.write(fileText(goldenFile)); }
    void eraseKey() { std::remove(home.settingsFile().c_str()); }

    // The values as the file holds them.
    golden::StoredValues storedValues()
    {
        // Parses the file's text directly, without the registry calls or ConfigPSEmuPro, so the
        // result reflects what is on disk. The loader must return no messages: a file that parses
        // only in part fails the test here.
        model::Registry registry;
        EXPECT_EQ(linuxhost::loadSettingsText(home.read(), home.settingsFile(), registry),
                  std::vector<std::string>());
        golden::StoredValues values;
        for (const std::string& name : registry.valueNames(Key)) {
            const model::Registry::Value* value = registry.value(Key, name);
            values[name] = golden::StoredValue{value->type, value->data};
        }
        return values;
    }

    const std::string goldenFile;
    ConfigHome home;
};

// The file in its REGEDIT4 form, and as today's regedit writes it: UTF-16LE
// with a byte-order mark, CRLF, long values continued over lines.
class Regedit5File : public LinuxSettingsFile {
protected:
    Regedit5File() : LinuxSettingsFile("settings-regedit5.reg") {}
};

using BothForms = ::testing::Types<LinuxSettingsFile, Regedit5File>;

}  // namespace

// Runs the suite's checks once for each fixture in BothForms, so both golden files must pass the
// same ones.
INSTANTIATE_TYPED_TEST_SUITE_P(LinuxSettings, SettingsFileTest, BothForms);

namespace {

class SettingsStoreTest : public LinuxSettingsFile {
protected:
    // Returns the result of closing the key, because that is where the file gets written. When the
    // save fails, creating the key and setting the value still succeed, and only RegCloseKey
    // reports the error.
    LONG writeDword(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
        return RegCloseKey(key);
    }

    // Returns false when the value is absent, does not fit in a DWORD or has another type. The
    // result is kept in a variable so that the key is closed on either outcome.
    bool readDword(const char* name, DWORD& value)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        DWORD type = REG_NONE, size = sizeof value;
        const bool found = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                               ERROR_SUCCESS &&
                           type == REG_DWORD;
        RegCloseKey(key);
        return found;
    }

    PSX::PadType loadedPadType(int port)
    {
        ConfigPSEmuPro config;
        EXPECT_TRUE(config.load());
        return config.ports[port].controller().padType;
    }
};

TEST_F(SettingsStoreTest, TheFileLivesUnderTheConfigHomeOrElseUnderHome)
{
    EXPECT_EQ(linuxhost::settingsPath(), home.path() + "/padOstrakin/padOstrakin.reg");
    // Copied into a string, because the pointer getenv returns need not stay valid once setenv
    // changes the variable.
    const std::string configHome = getenv("XDG_CONFIG_HOME");
    // The XDG base directory rules treat an empty variable as unset and a relative path as
    // invalid, so both must fall back to .config under HOME.
    for (const char* unusable : {"", "relative/folder"}) {
        setenv("XDG_CONFIG_HOME", unusable, 1);
        EXPECT_EQ(linuxhost::settingsPath(), std::string(getenv("HOME")) + "/.config/padOstrakin/padOstrakin.reg")
            << '"' << unusable << '"';
    }
    // Puts the variable back for whatever runs later in this process. The checks above are
    // EXPECTs, so a failing one does not skip this line.
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
}

TEST_F(SettingsStoreTest, ASaveCreatesTheFolderAndTheNextOpenReadsIt)
{
    EXPECT_EQ(writeDword("P1PadType", 5), ERROR_SUCCESS);
    EXPECT_NE(home.read().find("\"P1PadType\"=dword:00000005"), std::string::npos) << home.read();
    DWORD value = 0;
    ASSERT_TRUE(readDword("P1PadType", value));
    EXPECT_EQ(value, 5u);
    // Replaces the file without going through the registry calls. The load below must then give 3,
    // AnalogJoystick, and not the 5 saved before, which shows that opening the key reads the file
    // again.
    home.write(settingsText(1, 3, {}));
    EXPECT_EQ(loadedPadType(0), PSX::AnalogJoystick);
}

// Saves while another save holds the folder (a save of another process,
// or of the settings program) are refused; so are saves into a folder that
// cannot take a new file.
TEST_F(SettingsStoreTest, ASaveThatCannotBeWrittenKeepsTheOldFileWholeAndSaysWhy)
{
    importFile();
    const std::string before = home.read();
    {
        const SettingsFolderHeld otherSave(home);
        ASSERT_TRUE(otherSave.held);
        testing::internal::CaptureStderr();
        EXPECT_NE(writeDword("P1PadType", 2), ERROR_SUCCESS);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "padOstrakin: the settings were not saved: another save was "
                                                          "writing " + home.settingsFile() + ": this one is refused\n");
        EXPECT_EQ(home.read(), before);
    }
    if (geteuid() != 0) {
        chmod((home.path() + "/padOstrakin").c_str(), 0555);
        testing::internal::CaptureStderr();
        EXPECT_NE(writeDword("P1PadType", 2), ERROR_SUCCESS);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "padOstrakin: the settings were not saved: cannot write a "
                                                          "new file beside " + home.settingsFile() +
                                                          ": Permission denied\n");
        chmod((home.path() + "/padOstrakin").c_str(), 0755);
    }
    EXPECT_EQ(home.read(), before);
    EXPECT_EQ(loadedPadType(0), PSX::Dualshock);
    EXPECT_EQ(filesIn(home.path() + "/padOstrakin"), std::vector<std::string>{"padOstrakin.reg"});
}

// The dialog's save: the file is written out when the store closes, and a
// file that cannot be written fails the whole save, with the old file whole;
// the dialog's message names the file and the reason.
TEST_F(SettingsStoreTest, AWholeSaveThatCannotBeWrittenOutFailsAndKeepsTheOldFile)
{
    importFile();
    const std::string before = home.read();
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    config.ports[0].controller().padType = PSX::Mouse;
    Config::SaveFailure failure;
    {
        const SettingsFolderHeld otherSave(home);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(config.saveWhole(failure));
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(failure.step, Config::SaveFailure::Closing);
    EXPECT_EQ(std::string(config.writeOutProblem()),
              "another save was writing " + home.settingsFile() + ": this one is refused");
    EXPECT_EQ(home.read(), before);
    EXPECT_EQ(loadedPadType(0), PSX::Dualshock);

    EXPECT_TRUE(config.saveWhole(failure));
    EXPECT_EQ(std::string(config.writeOutProblem()), "");
    EXPECT_EQ(loadedPadType(0), PSX::Mouse);
}

// Two savers at once, round after round: the file is always one of them
// whole, never a mix, and a saver whose save did not land is told.
TEST_F(SettingsStoreTest, TwoSavesAtOnceLeaveOneWholeFile)
{
    const std::string path = home.settingsFile();
    const std::string texts[] = {settingsText(1, 1, {}) + std::string(200000, 'a') + "\n",
                                 settingsText(1, 2, {}) + std::string(150000, 'b') + "\n"};
    for (int round = 0; round < 100; ++round) {
        std::atomic<int> ready{0};
        bool saved[2] = {};
        auto save = [&](int saver) {
            ++ready;
            while (ready < 2) {
            }
            saved[saver] = linuxhost::saveSettingsFile(path, texts[saver]);
        };
        testing::internal::CaptureStderr();
        std::thread first(save, 0), second(save, 1);
        first.join();
        second.join();
        const std::string told = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(saved[0] || saved[1]) << told;
        const std::string file = home.read();
        ASSERT_TRUE((saved[0] && file == texts[0]) || (saved[1] && file == texts[1]))
            << "round " << round << ": " << file.size() << " bytes, " << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), !saved[0] + !saved[1]) << told;
    }
}

// A settings file kept elsewhere and linked into place stays linked: the save
// goes beside the file the link names.
TEST_F(SettingsStoreTest, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink)
{
    const std::string kept = home.path() + "/kept.reg";
    std::ofstream(kept, std::ios::binary) << settingsText(1, 3, {});
    // Nothing has been saved yet, so the folder must be made by hand before a link can be placed
    // in it.
    mkdir((home.path() + "/padOstrakin").c_str(), 0755);
    ASSERT_EQ(symlink(kept.c_str(), home.settingsFile().c_str()), 0);
    EXPECT_EQ(writeDword("P1PadType", 5), ERROR_SUCCESS);
    struct stat link {};
    // lstat looks at the link itself; stat would follow it and report a regular file even with the
    // link intact.
    ASSERT_EQ(lstat(home.settingsFile().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    std::ifstream file(kept, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\"P1PadType\"=dword:00000005"), std::string::npos) << text.str();
    EXPECT_EQ(loadedPadType(0), PSX::Dualshock);
}

TEST_F(SettingsStoreTest, ASaveKeepsWhoMayReadTheFile)
{
    importFile();
    // A mode narrower than the usual 0644, so a replacement file created with default permissions
    // would show up below.
    ASSERT_EQ(chmod(home.settingsFile().c_str(), 0600), 0);
    EXPECT_EQ(writeDword("P1PadType", 2), ERROR_SUCCESS);
    struct stat file {};
    ASSERT_EQ(stat(home.settingsFile().c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
}

// The text is a printf format in which each %s takes the plugin's key line. Line numbers count
// from 1, and a port whose value is lost is expected at its default, DigitalPad.
struct DamageCase {
    const char* what;
    const char* text;
    int lineInMessage;
    PSX::PadType port1;
    PSX::PadType port2;
};

const DamageCase damages[] = {
    {"a value line not understood", "REGEDIT4\n\n%s\n\"P1PadType\"=dword:00000003\n\"P1Normal14\"=hex:zz\n"
                                    "\"P2PadType\"=dword:00000002\n",
     5, PSX::AnalogJoystick, PSX::Mouse},
    {"a value continued over lines", "REGEDIT4\n\n%s\n\"P1Normal14\"=hex:20,20,\\\n  49,zz\n"
                                     "\"P2PadType\"=dword:00000002\n",
     4, PSX::DigitalPad, PSX::Mouse},
    {"a key line not understood, its values with it", "REGEDIT4\n\n%s\n\"P1PadType\"=dword:00000004\n"
                                                      "[HKEY_LOCAL_MACHINE\\Elsewhere]\n\"P2PadType\"=dword:00000005\n"
                                                      "\n%s\n\"P2PadType\"=dword:00000002\n",
     5, PSX::AnalogPad, PSX::Mouse},
    {"no settings file at all", "P1PadType=4\n%s\n", 1, PSX::DigitalPad, PSX::DigitalPad},
};

// The same text as today's regedit writes it: its header, CRLF, UTF-16LE
// after a byte-order mark.
std::string asRegedit5(const std::string& text)
{
    // REGEDIT4 is 8 characters long, and only that prefix is exchanged. Text without it stays
    // headerless, as the last damage case needs, and the line count is unchanged, so the expected
    // line numbers hold for both forms.
    std::string lines = text.compare(0, 8, "REGEDIT4") == 0 ? "Windows Registry Editor Version 5.00" + text.substr(8)
                                                             : text;
    std::string crlf;
    for (char c : lines)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return Utf16ByteOrderMark + utf16(crlf);
}

TEST_F(SettingsStoreTest, ADamagedFileLoadsWhatItCanAndSaysWhereItIsDamaged)
{
    for (const DamageCase& damage : damages) {
        char text[512];
        std::snprintf(text, sizeof text, damage.text, PluginKey, PluginKey);
        for (const std::string& form : {std::string(text), asRegedit5(text)}) {
            SCOPED_TRACE(std::string(damage.what) + (form == text ? "" : ", as regedit 5 writes it"));
            home.write(form);
            testing::internal::CaptureStderr();
            ConfigPSEmuPro config;
            EXPECT_TRUE(config.load());
            const std::string message = testing::internal::GetCapturedStderr();
            EXPECT_NE(message.find("padOstrakin: " + home.settingsFile() + ":" +
                                   std::to_string(damage.lineInMessage) + ": "),
                      std::string::npos)
                << message;
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
            EXPECT_EQ(config.ports[0].controller().padType, damage.port1);
            EXPECT_EQ(config.ports[1].controller().padType, damage.port2);
        }
    }
}

// The settings file as a link to one of the test data, unchanged since
// long before the test; a file changed within the last seconds may not
// show a change in its times yet.
class SettledSettingsFile : public SettingsStoreTest {
protected:
    void linkTo(const char* name)
    {
        const std::string target = dataFile(name);
        struct stat info {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        if (info.st_ctim.tv_sec + 3 > time(nullptr))
            GTEST_SKIP() << target << " changed just now";
        mkdir((home.path() + "/padOstrakin").c_str(), 0755);
        const std::string link = home.settingsFile() + ".link";
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(rename(link.c_str(), home.settingsFile().c_str()), 0);
    }

    static std::string dataFile(const char* name) { return std::string(PADOSTRAKIN_TEST_DATA_DIR) + "/" + name; }

    static uint64_t systemTime()
    {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        return uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    }
    static uint64_t lastWriteTime(HKEY key)
    {
        FILETIME written{};
        EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, &written),
                  ERROR_SUCCESS);
        return uint64_t(written.dwHighDateTime) << 32 | written.dwLowDateTime;
    }
    // The keys' last-write time, as a start that opens the key finds it.
    static uint64_t lastWriteTime()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const uint64_t written = lastWriteTime(key);
        RegCloseKey(key);
        return written;
    }
    static void waitForTheClockToPass(uint64_t time)
    {
        for (int tries = 0; tries < 1000 && systemTime() <= time; ++tries)
            usleep(1000);
    }
};

// How often a file is opened, as inotify tells it.
class FileOpens {
public:
    explicit FileOpens(const std::string& path) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(inotify_add_watch(fd, path.c_str(), IN_OPEN), 0);
    }
    ~FileOpens() { ::close(fd); }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    unsigned count()
    {
        alignas(inotify_event) char events[4096];
        for (ssize_t length; (length = ::read(fd, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int fd;
    unsigned opens = 0;
};

// A file unchanged since it was read, and long enough before, is not read
// again, nor opened to tell whether it changed. Re-pointed, the link names
// another file, which the next start reads.
TEST_F(SettledSettingsFile, AFileUnchangedSinceItWasReadIsNotReadAgain)
{
    linkTo("settings.reg");
    FileOpens opens(dataFile("settings.reg"));
    ConfigPSEmuPro first;
    ASSERT_TRUE(first.load());
    EXPECT_EQ(opens.count(), 1u);
    EXPECT_EQ(first.getPadType(0), PSX::Dualshock);
    // A start comes later than the coarse clock's tick of the one before.
    waitForTheClockToPass(lastWriteTime());
    ConfigPSEmuPro second;
    ASSERT_TRUE(second.load());
    EXPECT_TRUE(second.unchangedSinceLoad());
    EXPECT_EQ(opens.count(), 1u);
    EXPECT_EQ(second.getPadType(0), PSX::Dualshock);

    // Files of the same change time alike.
    linkTo("settings-regedit5.reg");
    FileOpens otherOpens(dataFile("settings-regedit5.reg"));
    EXPECT_FALSE(second.unchangedSinceLoad());
    ConfigPSEmuPro third;
    ASSERT_TRUE(third.load());
    EXPECT_EQ(otherOpens.count(), 1u);
    EXPECT_EQ(opens.count(), 1u);
}

// The keys' last-write time is when the file was last read in: it stays
// while the file does, moves on when another file is read in, and is the
// present moment while a write waits to be saved.
TEST_F(SettledSettingsFile, TheKeysLastWriteTimeIsWhenTheFileWasReadIn)
{
    linkTo("settings.reg");
    const uint64_t readIn = lastWriteTime();
    EXPECT_LE(readIn, systemTime());
    waitForTheClockToPass(readIn);
    EXPECT_EQ(lastWriteTime(), readIn);
    linkTo("settings-regedit5.reg");
    EXPECT_GT(lastWriteTime(), readIn);

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    waitForTheClockToPass(lastWriteTime(key));
    const uint64_t before = systemTime();
    const DWORD value = 1;
    ASSERT_EQ(RegSetValueExA(key, "Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    EXPECT_GE(lastWriteTime(key), before) << "not saved yet";
    // Closing it would save through the link, into the test data.
    ASSERT_EQ(RegDeleteValueA(key, "Other"), ERROR_SUCCESS);
    std::remove(home.settingsFile().c_str());
    RegCloseKey(key);
}

// A file that is there but cannot be read: the plugin starts on the
// defaults and says why, naming the file.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNamedWithTheReason)
{
    const std::string file = home.settingsFile();
    const std::string missing = home.path() + "/moved-away.reg";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a folder in its place", [&] { mkdir(file.c_str(), 0755); }, "cannot be read: Is a directory"},
        {"a dangling link", [&] { ASSERT_EQ(symlink(missing.c_str(), file.c_str()), 0); },
         "the link points to " + missing + ", which does not exist"},
        {"a link to itself", [&] { ASSERT_EQ(symlink(file.c_str(), file.c_str()), 0); },
         "cannot be read: Too many levels of symbolic links"},
        {"a pipe that no one writes to", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
         "cannot be read: it is not a regular file"},
        // Permissions do not stop root.
        {"no permission to read it",
         [&] {
             home.write(settingsText(1, 5, {}));
             chmod(file.c_str(), geteuid() == 0 ? 0644 : 0);
         },
         geteuid() == 0 ? "" : "cannot be read: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(file.c_str());
        mkdir((home.path() + "/padOstrakin").c_str(), 0755);
        c.make();
        testing::internal::CaptureStderr();
        ConfigPSEmuPro config;
        EXPECT_TRUE(config.load());
        const std::string message = testing::internal::GetCapturedStderr();
        if (c.reason.empty()) {
            EXPECT_EQ(message, "");
            continue;
        }
        EXPECT_EQ(message, "padOstrakin: " + file + ": " + c.reason + "; the defaults are used\n");
        EXPECT_EQ(config.ports[0].controller().padType, PSX::DigitalPad);
    }
}

// A file of far more values than any settings file holds, such as a tool
// gone wrong may leave, loads whole and at once.
TEST_F(SettingsStoreTest, AFileOfAHundredThousandValuesLoads)
{
    std::string text = settingsText(1, 5, {}) + "\"P2PadType\"=dword:00000003\n";
    for (int n = 0; n < 100000; ++n)
        text += "\"Extra" + std::to_string(100000 + n) + "\"=dword:0000000" + std::to_string(n % 10) + "\n";
    home.write(text);
    ASSERT_GT(text.size(), 2900000u);
    testing::internal::CaptureStderr();
    ConfigPSEmuPro config;
    EXPECT_TRUE(config.load());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(config.ports[0].controller().padType, PSX::Dualshock);
    EXPECT_EQ(config.ports[1].controller().padType, PSX::AnalogJoystick);
    DWORD last = 0;
    ASSERT_TRUE(readDword("Extra199999", last));
    EXPECT_EQ(last, 9u);
}

// A file larger than any settings file is not read: one line says how large
// it is and what the limit is, and the plugin starts on the defaults.
TEST_F(SettingsStoreTest, AFileFarLargerThanAnySettingsIsRefusedInOneLine)
{
    const std::string text = settingsText(1, 5, {}) + std::string(linuxhost::LargestSettingsFile, ';') + "\n";
    home.write(text);
    testing::internal::CaptureStderr();
    ConfigPSEmuPro config;
    EXPECT_TRUE(config.load());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "padOstrakin: " + home.settingsFile() + ": it is " + std::to_string(text.size()) +
                  " bytes, more than the " + std::to_string(linuxhost::LargestSettingsFile) +
                  " a settings file may hold; the defaults are used\n");
    EXPECT_EQ(config.ports[0].controller().padType, PSX::DigitalPad);
}

// A file of garbage tells its first problems and counts the rest; and a
// file's problems are told once, not at every start, until it changes.
TEST_F(SettingsStoreTest, AFilesProblemsAreToldOnceAndAtMostAFewOfThem)
{
    std::string garbage = settingsText(1, 5, {});
    for (int n = 0; n < 5000; ++n)
        garbage += "garbage " + std::to_string(n) + "\n";
    home.write(garbage);
    auto load = [] {
        testing::internal::CaptureStderr();
        ConfigPSEmuPro config;
        EXPECT_TRUE(config.load());
        EXPECT_EQ(config.ports[0].controller().padType, PSX::Dualshock);
        return testing::internal::GetCapturedStderr();
    };
    const std::string told = load();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), linuxhost::ToldProblems + 1) << told;
    EXPECT_NE(told.find("padOstrakin: " + home.settingsFile() + ": 4980 more problems, 5000 in all\n"),
              std::string::npos)
        << told;
    EXPECT_EQ(load(), "");
    EXPECT_EQ(load(), "");

    home.write(garbage + "more garbage\n");
    EXPECT_NE(load(), "");
    EXPECT_EQ(load(), "");
}

// A settings value of another type than the plugin reads is told once, with
// what is used instead, however often the settings are read.
TEST_F(SettingsStoreTest, AValueOfTheWrongTypeIsToldOnce)
{
    home.write(std::string("REGEDIT4\n\n") + PluginKey +
               "\n\"P1PadType\"=\"5\"\n\"P2PadType\"=dword:00000003\n\"P2Normal14\"=dword:0000002d\n");
    const std::string where = std::string("settings: ") + ConfigPSEmuPro::RegistryPath + " in " + home.settingsFile();
    testing::internal::CaptureStderr();
    for (int start = 0; start < 3; ++start) {
        ConfigPSEmuPro config;
        EXPECT_TRUE(config.load());
        EXPECT_EQ(config.ports[0].controller().padType, PSX::DigitalPad);
        EXPECT_EQ(config.ports[1].controller().padType, PSX::AnalogJoystick);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "padOstrakin: the stored value \"P1PadType\" is a text (REG_SZ) where a 32-bit number (REG_DWORD) "
              "belongs; the default is used instead; " + where + "\n"
              "padOstrakin: the stored value \"P2Normal14\" is a 32-bit number (REG_DWORD) where binary data "
              "(REG_BINARY) belongs; the default is used instead; " + where + "\n");
}

// Without HOME, the home folder is the password database's; without that,
// a line says where the settings are looked for.
TEST_F(SettingsStoreTest, WithoutHomeTheFileLivesInThePasswordDatabasesHome)
{
    const std::string configHome = getenv("XDG_CONFIG_HOME");
    const char* const homeBefore = getenv("HOME");
    const std::string home = homeBefore != nullptr ? homeBefore : "";
    unsetenv("XDG_CONFIG_HOME");
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string expected = std::string(user->pw_dir) + "/.config/padOstrakin/padOstrakin.reg";
    testing::internal::CaptureStderr();
    unsetenv("HOME");
    EXPECT_EQ(linuxhost::settingsPath(), expected);
    setenv("HOME", "", 1);
    EXPECT_EQ(linuxhost::settingsPath(), expected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    passwordDatabaseAnswers = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(linuxhost::settingsPath(), "/.config/padOstrakin/padOstrakin.reg");
    EXPECT_EQ(linuxhost::settingsPath(), "/.config/padOstrakin/padOstrakin.reg");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "padOstrakin: no home folder: HOME is not set and the password database names none for user " +
                  std::to_string(getuid()) +
                  "; the settings are looked for in /.config/padOstrakin/padOstrakin.reg\n");
    passwordDatabaseAnswers = true;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
}

}  // namespace
