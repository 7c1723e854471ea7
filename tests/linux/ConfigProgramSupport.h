// What the checks of the settings program share: the program started as a
// person or the library starts it, its dialog on the screen worked with
// xdotool's mouse and keys, and what "OK" left in the settings file.
#pragma once

#include "LinuxTestSupport.h"

#include "gtkdesktop.h"

#include <X11/Xutil.h>

#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace configtest {

// Where a control of the settings dialog lies, in its template's dialog units.
struct Place {
    int x, y, cx, cy;
};
constexpr Place FirstPort = {9, 14, 21, 10};
constexpr Place SecondPort = {9, 26, 21, 10};
constexpr Place FirstPortSlotC = {51, 14, 21, 10};
constexpr Place FirstPortMultitap = {9, 38, 82, 10};
constexpr Place PadTypeList = {10, 81, 80, 12};
constexpr Place LPTPortList = {42, 120, 43, 12};
constexpr Place DATList = {64, 159, 27, 12};
constexpr Place SELList = {64, 184, 27, 12};
constexpr Place ACKList = {64, 208, 27, 12};
constexpr Place WaitField = {64, 238, 27, 11};
constexpr Place KeyList = {106, 19, 75, 12};
constexpr Place AddButton = {192, 19, 32, 15};
constexpr Place DeleteButton = {234, 19, 32, 15};
constexpr Place BindingList = {106, 39, 283, 44};
constexpr Place AxisDeviceList = {144, 113, 246, 12};
constexpr Place DeadZoneField = {197, 132, 38, 11};
constexpr Place SaturationField = {341, 132, 38, 11};
constexpr Place SmallMotorList = {229, 187, 107, 12};
constexpr Place SmallTestButton = {341, 187, 27, 15};
constexpr Place LargeMotorList = {229, 206, 107, 12};
constexpr Place LargeTestButton = {341, 206, 27, 15};
constexpr Place AutoDeviceList = {274, 19, 76, 12};
constexpr Place AutoButton = {355, 19, 34, 15};
constexpr Place OKButton = {298, 236, 38, 20};
constexpr Place CancelButton = {346, 236, 38, 20};
// No control lies there: between the "Pad Type" and "PSXLPT" groups.
constexpr Place Nowhere = {150, 236, 20, 10};
constexpr int DialogWidth = 400;
constexpr int DialogHeight = 262;

inline int mulDiv(int value, int by, int divisor) { return (value * by + divisor / 2) / divisor; }

inline std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    pclose(pipe);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

// The first window of that title to appear within 20 seconds, or 0.
inline Window windowNamed(const std::string& title)
{
    const std::string found = run("timeout 20 xdotool search --sync --onlyvisible --name '^" + title + "$' | head -n 1");
    return found.empty() ? 0 : static_cast<Window>(std::stoul(found));
}

inline std::string titleOf(Display* display, Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) != 0 && name != nullptr)
        title = name;
    XFree(name);
    return title;
}

template <class Condition> bool waitFor(Condition done, int ms = 15000)
{
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A program of the test's, its standard error kept in a file; `environment`
// adds NAME=value entries to the test's own.
class Program {
public:
    explicit Program(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        char pattern[] = "/tmp/padOstrakin-stderr-XXXXXX";
        const int errors = mkstemp(pattern);
        errorFile = pattern;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** entry = environ; *entry != nullptr; ++entry)
            envp.push_back(*entry);
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(errors);
    }
    ~Program()
    {
        if (pid > 0 && status < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        unlink(errorFile.c_str());
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit status once it ended within `ms`; -1 if it did not.
    int finish(int ms = 15000)
    {
        waitFor([this] {
            int raw = 0;
            if (status < 0 && pid > 0 && waitpid(pid, &raw, WNOHANG) == pid)
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return status >= 0;
        }, ms);
        return status;
    }

    std::string errors() const { return run("cat '" + errorFile + "'"); }
    void stop(int signal) const { kill(pid, signal); }

private:
    pid_t pid = -1;
    int status = -1;
    std::string errorFile;
};

// The settings dialog's window on the screen, as a person sees it.
class DialogOnScreen {
public:
    DialogOnScreen(Window window, model::BaseUnits units) : window(window), units(units)
    {
        display = XOpenDisplay(nullptr);
    }
    ~DialogOnScreen()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    DialogOnScreen(const DialogOnScreen&) = delete;
    DialogOnScreen& operator=(const DialogOnScreen&) = delete;

    // The centre of a control, in screen coordinates, as xdotool arguments.
    std::string centreOf(const Place& place, int dy = -1) const
    {
        int left = 0, top = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
        const int x = left + mulDiv(place.x, units.x, 4) + mulDiv(place.cx, units.x, 4) / 2;
        const int y = top + mulDiv(place.y, units.y, 8) + (dy < 0 ? mulDiv(place.cy, units.y, 8) / 2 : dy);
        return std::to_string(x) + " " + std::to_string(y);
    }

    void pointAt(const Place& place) const { linuxtest::xdotool("mousemove " + centreOf(place)); }
    void click(const Place& place, int dy = -1) const { linuxtest::xdotool("mousemove " + centreOf(place, dy) + " click 1"); }
    // Turns of the mouse wheel over a drop-down list: each picks the next
    // entry down (positive) or up.
    void turnWheel(const Place& place, int turns) const
    {
        if (turns == 0)
            return;
        linuxtest::xdotool("mousemove " + centreOf(place) + " click --repeat " + std::to_string(turns < 0 ? -turns : turns) +
                           " --delay 20 " + (turns < 0 ? "4" : "5"));
    }
    // A number field's text replaced by what is typed.
    void typeInto(const Place& place, const std::string& text) const
    {
        click(place);
        linuxtest::xdotool("key ctrl+a");
        linuxtest::xdotool("type " + text);
    }
    std::string title() const { return titleOf(display, window); }

    // "Add", then `press` once the countdown shows and `release` once the
    // capture has ended.
    void capture(const std::function<void()>& press, const std::function<void()>& release) const
    {
        click(AddButton);
        ASSERT_TRUE(waitFor([this] { return title() == "Config 10....."; })) << title();
        press();
        ASSERT_TRUE(waitFor([this] { return title() == "Config"; })) << "the input ends the capture";
        release();
    }
    // A key: it ends the capture and does not press the focused "Add" again.
    void capture(const std::string& key) const
    {
        capture([&] { linuxtest::xdotool("keydown " + key); }, [&] { linuxtest::xdotool("keyup " + key); });
        EXPECT_FALSE(waitFor([this] { return title() != "Config"; }, 500)) << title();
    }

    Display* display = nullptr;
    Window window;
    model::BaseUnits units;
};

// What the library wrote to stderr while `call` ran.
template <class Call> std::string errorsOf(Call call)
{
    char pattern[] = "/tmp/padOstrakin-stderr-XXXXXX";
    const int file = mkstemp(pattern);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    const std::string text = run(std::string("cat '") + pattern + "'");
    unlink(pattern);
    return text;
}

// The shipped library, loaded as an emulator loads it.
class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle != nullptr) {
            configure = reinterpret_cast<int32_t (*)()>(dlsym(handle, "PADconfigure"));
            about = reinterpret_cast<void (*)()>(dlsym(handle, "PADabout"));
        }
    }
    ~PluginLibrary()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    void* handle;
    int32_t (*configure)() = nullptr;
    void (*about)() = nullptr;
};

// The values of a settings file, each name with its text after "=", as
// "dword:00000001" or "hex:20,20,...".
using SavedValues = std::map<std::string, std::string>;

inline SavedValues valuesIn(const std::string& text)
{
    SavedValues values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t end = line.find("\"=");
        if (line.size() > 1 && line[0] == '"' && end != std::string::npos)
            values[line.substr(1, end - 1)] = line.substr(end + 2);
    }
    return values;
}

inline std::string dwordText(uint32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "dword:%08x", value);
    return text;
}

inline std::string hexText(const std::vector<uint8_t>& bytes) { return "hex:" + linuxtest::hexBytes(bytes); }

}  // namespace configtest
