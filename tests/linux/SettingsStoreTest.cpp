// The settings file: where it lives, the settings file kept with the tests
// in both forms regedit writes loading and saving byte for byte as in the
// other builds, a save that cannot be written keeping the old file whole, a
// damaged file loading what it can with a clear message, and a file that
// cannot be read named with the reason.
#include "LinuxTestSupport.h"
#include "SettingsFileChecks.h"
#include "filetime.h"
#include "settings.h"
#include "Utf16Text.h"

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace linuxtest;

namespace {

const char* const Key = ConfigPSEmuPro::RegistryKey;

std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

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

INSTANTIATE_TYPED_TEST_SUITE_P(LinuxSettings, SettingsFileTest, BothForms);

namespace {

class SettingsStoreTest : public LinuxSettingsFile {
protected:
    LONG writeDword(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
        return RegCloseKey(key);
    }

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
    const std::string configHome = getenv("XDG_CONFIG_HOME");
    for (const char* unusable : {"", "relative/folder"}) {
        setenv("XDG_CONFIG_HOME", unusable, 1);
        EXPECT_EQ(linuxhost::settingsPath(), std::string(getenv("HOME")) + "/.config/padOstrakin/padOstrakin.reg")
            << '"' << unusable << '"';
    }
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
}

TEST_F(SettingsStoreTest, ASaveCreatesTheFolderAndTheNextOpenReadsIt)
{
    EXPECT_EQ(writeDword("P1PadType", 5), ERROR_SUCCESS);
    EXPECT_NE(home.read().find("\"P1PadType\"=dword:00000005"), std::string::npos) << home.read();
    DWORD value = 0;
    ASSERT_TRUE(readDword("P1PadType", value));
    EXPECT_EQ(value, 5u);
    home.write(settingsText(1, 3, {}));
    EXPECT_EQ(loadedPadType(0), PSX::AnalogJoystick);
}

TEST_F(SettingsStoreTest, ASaveThatCannotBeWrittenKeepsTheOldFileWhole)
{
    importFile();
    const std::string before = home.read();
    mkdir((home.settingsFile() + ".new").c_str(), 0755);  // nothing can be written beside the file
    testing::internal::CaptureStderr();
    EXPECT_NE(writeDword("P1PadType", 2), ERROR_SUCCESS);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("the settings were not saved"), std::string::npos) << message;
    EXPECT_EQ(home.read(), before);
    EXPECT_EQ(loadedPadType(0), PSX::Dualshock);
}

// The dialog's save: the file is written out when the store closes, and a
// file that cannot be written fails the whole save, with the old file whole.
TEST_F(SettingsStoreTest, AWholeSaveThatCannotBeWrittenOutFailsAndKeepsTheOldFile)
{
    importFile();
    const std::string before = home.read();
    ConfigPSEmuPro config;
    ASSERT_TRUE(config.load());
    config.ports[0].controller().padType = PSX::Mouse;
    mkdir((home.settingsFile() + ".new").c_str(), 0755);
    testing::internal::CaptureStderr();
    Config::SaveFailure failure;
    EXPECT_FALSE(config.saveWhole(failure));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failure.step, Config::SaveFailure::Closing);
    EXPECT_NE(message.find("the settings were not saved"), std::string::npos) << message;
    EXPECT_EQ(home.read(), before);
    EXPECT_EQ(loadedPadType(0), PSX::Dualshock);

    rmdir((home.settingsFile() + ".new").c_str());
    EXPECT_TRUE(config.saveWhole(failure));
    EXPECT_EQ(loadedPadType(0), PSX::Mouse);
}

// A settings file kept elsewhere and linked into place stays linked: the save
// goes beside the file the link names.
TEST_F(SettingsStoreTest, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink)
{
    const std::string kept = home.path() + "/kept.reg";
    std::ofstream(kept, std::ios::binary) << settingsText(1, 3, {});
    mkdir((home.path() + "/padOstrakin").c_str(), 0755);
    ASSERT_EQ(symlink(kept.c_str(), home.settingsFile().c_str()), 0);
    EXPECT_EQ(writeDword("P1PadType", 5), ERROR_SUCCESS);
    struct stat link {};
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
    ASSERT_EQ(chmod(home.settingsFile().c_str(), 0600), 0);
    EXPECT_EQ(writeDword("P1PadType", 2), ERROR_SUCCESS);
    struct stat file {};
    ASSERT_EQ(stat(home.settingsFile().c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
}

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
    void linkTo(const char* dataFile)
    {
        const std::string target = std::string(PADOSTRAKIN_TEST_DATA_DIR) + "/" + dataFile;
        struct stat info {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        if (info.st_ctim.tv_sec + 3 > time(nullptr))
            GTEST_SKIP() << target << " changed just now";
        mkdir((home.path() + "/padOstrakin").c_str(), 0755);
        const std::string link = home.settingsFile() + ".link";
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(rename(link.c_str(), home.settingsFile().c_str()), 0);
        changeTime = info.st_ctim;
    }

    // What a load says on stderr, and whether the store then tells that
    // nothing changed since.
    std::string load(ConfigPSEmuPro& config)
    {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(config.load());
        return testing::internal::GetCapturedStderr();
    }

    timespec changeTime{};
};

// A file unchanged since it was read, and long enough before, is not read
// again: a damaged one reports its damage once. Re-pointed, the link names
// another file, which the next start reads.
TEST_F(SettledSettingsFile, AFileUnchangedSinceItWasReadIsNotReadAgain)
{
    linkTo("settings-damaged.reg");
    ConfigPSEmuPro first;
    EXPECT_NE(load(first), "");
    EXPECT_EQ(first.getPadType(0), PSX::AnalogJoystick);
    ConfigPSEmuPro second;
    EXPECT_EQ(load(second), "");
    EXPECT_EQ(second.getPadType(0), PSX::AnalogJoystick);
    EXPECT_TRUE(second.unchangedSinceLoad());

    linkTo("settings.reg");
    EXPECT_FALSE(second.unchangedSinceLoad());
    ConfigPSEmuPro third;
    EXPECT_EQ(load(third), "");
    EXPECT_EQ(third.getPadType(0), PSX::Dualshock);
}

// The keys' last-write time is the file's change time once a change since
// must show in the file; before that, and while a write waits to be saved,
// it is the present moment, and a start reads the settings again.
TEST_F(SettledSettingsFile, TheKeysLastWriteTimeIsTheFilesOnceItCanTellAChange)
{
    const auto lastWriteTime = [](HKEY key) {
        FILETIME written{};
        EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, &written),
                  ERROR_SUCCESS);
        return uint64_t(written.dwHighDateTime) << 32 | written.dwLowDateTime;
    };
    const auto now = [] {
        FILETIME time{};
        GetSystemTimeAsFileTime(&time);
        return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    };
    HKEY key = nullptr;
    linkTo("settings.reg");
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), ERROR_SUCCESS);
    const FILETIME changed = linuxhost::fileTime(changeTime);
    EXPECT_EQ(lastWriteTime(key), uint64_t(changed.dwHighDateTime) << 32 | changed.dwLowDateTime);
    RegCloseKey(key);

    // A file of the test's own, which a save may replace.
    std::remove(home.settingsFile().c_str());
    home.write(settingsText(1, 3, {}));
    uint64_t before = now();
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_GE(lastWriteTime(key), before) << "written just now";
    const DWORD value = 1;
    before = now();
    ASSERT_EQ(RegSetValueExA(key, "P1PadType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    EXPECT_GE(lastWriteTime(key), before) << "not saved yet";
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

}  // namespace
