// What the tests of the Linux backend share: a settings folder of their own,
// stored records as regedit text, an X client with a window to focus, and
// xdotool.
#pragma once

#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xlib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace linuxtest {

// XDG_CONFIG_HOME pointed at a fresh folder for the life of the object.
class ConfigHome {
public:
    ConfigHome()
    {
        char pattern[] = "/tmp/padOstrakin-test-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome() { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string settingsFile() const { return folder + "/padOstrakin/padOstrakin.reg"; }

    void write(const std::string& text) const
    {
        std::system(("mkdir -p '" + folder + "/padOstrakin'").c_str());
        std::ofstream(settingsFile(), std::ios::binary) << text;
    }

    std::string read() const
    {
        std::ifstream file(settingsFile(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    const std::string& path() const { return folder; }

private:
    std::string folder;
};

// The settings folder held as a save holds it while it writes: a save of
// the plugin's meanwhile is refused, whoever runs the test (permissions do
// not stop root).
class SettingsFolderHeld {
public:
    explicit SettingsFolderHeld(const ConfigHome& home)
    {
        std::system(("mkdir -p '" + home.path() + "/padOstrakin'").c_str());
        fd = open((home.path() + "/padOstrakin").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~SettingsFolderHeld()
    {
        if (fd >= 0)
            close(fd);
    }
    SettingsFolderHeld(const SettingsFolderHeld&) = delete;
    SettingsFolderHeld& operator=(const SettingsFolderHeld&) = delete;

    bool held = false;

private:
    int fd = -1;
};

constexpr char PluginKey[] = "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin]";

inline std::string hexBytes(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char byte[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", bytes[i]);
        text += (i == 0 ? "" : ",") + std::string(byte);
    }
    return text;
}

inline void appendWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// One 28-byte binding record: tag, device GUID (16 bytes as in memory), offset, info.
inline std::vector<uint8_t> bindingRecord(const uint8_t (&device)[16], uint32_t offset, int32_t info = 0)
{
    std::vector<uint8_t> record;
    appendWord(record, 0x44492020);
    for (uint8_t byte : device)
        record.push_back(byte);
    appendWord(record, offset);
    appendWord(record, static_cast<uint32_t>(info));
    return record;
}

// Instance GUIDs of the system keyboard and mouse, as stored.
inline const uint8_t SysKeyboard[16] = {0x61, 0x2B, 0x1D, 0x6F, 0xA0, 0xD5, 0xCF, 0x11,
                                        0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
inline const uint8_t SysMouse[16] = {0x60, 0x2B, 0x1D, 0x6F, 0xA0, 0xD5, 0xCF, 0x11,
                                     0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};

// The settings of one port as regedit text: the pad type and binding values.
struct StoredBinding {
    std::string value;  // e.g. "P1Normal14"
    std::vector<uint8_t> records;
};

inline std::string settingsText(int port, int padType, const std::vector<StoredBinding>& bindings)
{
    std::string text = std::string("REGEDIT4\n\n") + PluginKey + "\n";
    char line[64];
    std::snprintf(line, sizeof line, "\"P%dPadType\"=dword:%08x\n", port, padType);
    text += line;
    for (const StoredBinding& binding : bindings)
        text += "\"" + binding.value + "\"=hex:" + hexBytes(binding.records) + "\n";
    return text;
}

// An X client with a mapped window of its own, as an emulator's video has.
class XClient {
public:
    XClient()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~XClient()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    void takeFocus() const
    {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }

    // What a Linux host hands PADopen: the address of its display value.
    void* hostWindow()
    {
        displayValue = reinterpret_cast<unsigned long>(display);
        return &displayValue;
    }

    Display* display = nullptr;
    Window window = 0;

private:
    unsigned long displayValue = 0;
};

// A window manager's close box: WM_DELETE_WINDOW sent to the window.
inline void pressCloseBox(Window window)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XCloseDisplay(display);
}

// xdotool on the test's display, waiting for it to finish.
inline void xdotool(const std::string& arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << "xdotool " << arguments;
}

}  // namespace linuxtest
