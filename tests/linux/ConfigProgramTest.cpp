// The settings program on a real X server, worked as a person works it
// (xdotool's mouse and keys), and the shipped library starting it as an
// emulator's "configure" and "about" buttons do.
#include "LinuxTestSupport.h"

#include "gtkdesktop.h"

#include <gtk/gtk.h>
#include <X11/Xutil.h>

#include <chrono>
#include <dlfcn.h>
#include <fcntl.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using linuxtest::bindingRecord;
using linuxtest::hexBytes;
using linuxtest::pressCloseBox;
using linuxtest::SysKeyboard;
using linuxtest::xdotool;

constexpr uint32_t KeyUp = 0xC8;
constexpr uint32_t KeyW = 0x11;
constexpr uint32_t KeyX = 0x2D;
constexpr uint32_t KeyReturn = 0x1C;

// Where a control of the settings dialog lies, in its template's dialog units.
struct Place {
    int x, y, cx, cy;
};
constexpr Place PadTypeList = {10, 54, 80, 12};
constexpr Place AddButton = {192, 19, 32, 15};
constexpr Place DeleteButton = {234, 19, 32, 15};
constexpr Place BindingList = {106, 39, 283, 44};
constexpr Place SecondPort = {42, 14, 22, 10};
constexpr Place OKButton = {298, 236, 38, 20};
constexpr int DialogWidth = 400;
constexpr int DialogHeight = 262;

int mulDiv(int value, int by, int divisor) { return (value * by + divisor / 2) / divisor; }

std::string run(const std::string& command)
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
Window windowNamed(const std::string& title)
{
    const std::string found = run("timeout 20 xdotool search --sync --onlyvisible --name '^" + title + "$' | head -n 1");
    return found.empty() ? 0 : static_cast<Window>(std::stoul(found));
}

std::string titleOf(Display* display, Window window)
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

// A program of the test's, its standard error kept in a file.
class Program {
public:
    explicit Program(const std::vector<std::string>& arguments)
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
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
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

    void click(const Place& place, int dy = -1) const { xdotool("mousemove " + centreOf(place, dy) + " click 1"); }
    std::string title() const { return titleOf(display, window); }

    // "Add", then the key pressed and let go once the countdown shows.
    void capture(const std::string& key) const
    {
        click(AddButton);
        ASSERT_TRUE(waitFor([this] { return title() == "Config 10....."; })) << title();
        xdotool("keydown " + key);
        ASSERT_TRUE(waitFor([this] { return title() == "Config"; })) << "the key ends the capture";
        xdotool("keyup " + key);
        // The key was the capture's: it does not press the focused "Add" again.
        EXPECT_FALSE(waitFor([this] { return title() != "Config"; }, 500)) << title();
    }

    Display* display = nullptr;
    Window window;
    model::BaseUnits units;
};

std::string bindingLine(const char* name, const std::vector<uint32_t>& keys)
{
    std::vector<uint8_t> records;
    for (uint32_t key : keys) {
        const std::vector<uint8_t> record = bindingRecord(SysKeyboard, key);
        records.insert(records.end(), record.begin(), record.end());
    }
    return std::string("\"") + name + "\"=hex:" + hexBytes(records) + "\n";
}

std::string startingSettings()
{
    return std::string("REGEDIT4\n\n") + linuxtest::PluginKey + "\n" + "\"P1PadType\"=dword:00000001\n" +
           bindingLine("P1Normal04", {KeyUp, KeyW}) + "\"P2PadType\"=dword:00000001\n" +
           bindingLine("P2Normal04", {KeyUp});
}

class ConfigProgram : public ::testing::Test {
protected:
    linuxtest::ConfigHome home;
    const model::BaseUnits units = linuxhost::measureBaseUnits("Terminal", 10);
};

// What a person does with the dialog, and what "OK" leaves in the file;
// the file is kept for a session in the emulator.
TEST_F(ConfigProgram, PersonBindsKeysOnBothPortsAndSaves)
{
    home.write(startingSettings());
    Program program({PADOSTRAKIN_CONFIG_PROGRAM});
    const Window window = windowNamed("Config");
    ASSERT_NE(window, 0u) << program.errors();
    DialogOnScreen dialog(window, units);
    ASSERT_NE(dialog.display, nullptr);

    // The picture: the template's size, and more than a blank face.
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(dialog.display, window, &attributes));
    EXPECT_EQ(attributes.width, mulDiv(DialogWidth, units.x, 4));
    EXPECT_EQ(attributes.height, mulDiv(DialogHeight, units.y, 8));
    XImage* picture = XGetImage(dialog.display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    ASSERT_NE(picture, nullptr);
    std::set<unsigned long> colours;
    size_t background = 0;
    const unsigned long corner = XGetPixel(picture, 0, 0);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(picture, x, y);
            colours.insert(pixel);
            background += pixel == corner ? 1 : 0;
        }
    }
    XDestroyImage(picture);
    EXPECT_GT(colours.size(), 8u);
    EXPECT_LT(background, static_cast<size_t>(attributes.width) * static_cast<size_t>(attributes.height) * 95 / 100);

    // 1P: the analog pad (three turns of the wheel down the kind list), X
    // added to UP, and the first of UP's keys deleted.
    xdotool("mousemove " + dialog.centreOf(PadTypeList) + " click 5 click 5 click 5");
    dialog.capture("x");
    dialog.click(BindingList, 2 + units.y / 2);
    dialog.click(DeleteButton);
    // 2P: Return added to UP.
    dialog.click(SecondPort);
    dialog.capture("Return");
    dialog.click(OKButton);
    EXPECT_EQ(program.finish(), 0) << program.errors();

    const std::string saved = home.read();
    EXPECT_NE(saved.find("\"P1PadType\"=dword:00000004\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(bindingLine("P1Normal04", {KeyW, KeyX})), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"P2PadType\"=dword:00000001\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(bindingLine("P2Normal04", {KeyUp, KeyReturn})), std::string::npos) << saved;
    std::ofstream(PADOSTRAKIN_SAVED_SETTINGS, std::ios::binary) << saved;
}

TEST_F(ConfigProgram, CancelAndTheCloseBoxSaveNothing)
{
    home.write(startingSettings());
    enum Way { CancelButton, CloseBox, EscapeKey };
    for (const Way way : {CancelButton, CloseBox, EscapeKey}) {
        Program program({PADOSTRAKIN_CONFIG_PROGRAM});
        const Window window = windowNamed("Config");
        ASSERT_NE(window, 0u) << program.errors();
        DialogOnScreen dialog(window, units);
        xdotool("mousemove " + dialog.centreOf(PadTypeList) + " click 5");
        if (way == CancelButton)
            dialog.click(Place{346, 236, 38, 20});
        else if (way == CloseBox)
            pressCloseBox(window);
        else
            xdotool("key Escape");
        EXPECT_EQ(program.finish(), 0) << way << ": " << program.errors();
        EXPECT_EQ(home.read(), startingSettings()) << way;
    }
}

TEST_F(ConfigProgram, AboutBoxShowsThePluginAndClosesWithOK)
{
    Program program({PADOSTRAKIN_CONFIG_PROGRAM, "--about"});
    const Window window = windowNamed("About");
    ASSERT_NE(window, 0u) << program.errors();
    DialogOnScreen about(window, units);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(about.display, window, &attributes));
    EXPECT_EQ(attributes.width, mulDiv(177, units.x, 4));
    EXPECT_EQ(attributes.height, mulDiv(111, units.y, 8));
    about.click(Place{69, 88, 43, 15});
    EXPECT_EQ(program.finish(), 0) << program.errors();
}

TEST_F(ConfigProgram, WithoutADisplayItSaysSoAndFails)
{
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    Program program({PADOSTRAKIN_CONFIG_PROGRAM});
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(program.finish(), 1);
    EXPECT_NE(program.errors().find("cannot open the X display (DISPLAY is not set)"), std::string::npos)
        << program.errors();
    Program wrong({PADOSTRAKIN_CONFIG_PROGRAM, "--settings"});
    EXPECT_EQ(wrong.finish(), 2);
}

// --- the library, loaded as an emulator loads it ---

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

    void* handle;
    int32_t (*configure)() = nullptr;
    void (*about)() = nullptr;
};

class PluginButtons : public ConfigProgram {};

TEST_F(PluginButtons, ConfigureShowsTheDialogAndAnswersZeroOnceItIsClosed)
{
    PluginLibrary plugin(PADOSTRAKIN_PLUGIN_FILE);
    ASSERT_NE(plugin.configure, nullptr) << dlerror();
    int32_t answer = 1;
    std::thread host([&] { answer = plugin.configure(); });
    const Window window = windowNamed("Config");
    EXPECT_NE(window, 0u);
    if (window != 0)
        pressCloseBox(window);
    host.join();
    EXPECT_EQ(answer, 0);
}

// Some hosts ignore SIGCHLD, so that the system reaps their children and no
// exit status is left to wait for: the answer is still the dialog's.
TEST_F(PluginButtons, AHostThatIgnoresItsChildrenStillHearsTheDialogsAnswer)
{
    PluginLibrary plugin(PADOSTRAKIN_PLUGIN_FILE);
    ASSERT_NE(plugin.configure, nullptr) << dlerror();
    struct sigaction ignored {}, before {};
    ignored.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignored, &before);
    int32_t answer = 1;
    std::thread host([&] { answer = plugin.configure(); });
    const Window window = windowNamed("Config");
    EXPECT_NE(window, 0u);
    if (window != 0)
        pressCloseBox(window);
    host.join();
    sigaction(SIGCHLD, &before, nullptr);
    EXPECT_EQ(answer, 0);
}

TEST_F(PluginButtons, AboutShowsTheAboutBox)
{
    PluginLibrary plugin(PADOSTRAKIN_PLUGIN_FILE);
    ASSERT_NE(plugin.about, nullptr) << dlerror();
    bool returned = false;
    std::thread host([&] {
        plugin.about();
        returned = true;
    });
    const Window window = windowNamed("About");
    EXPECT_NE(window, 0u);
    if (window != 0)
        pressCloseBox(window);
    host.join();
    EXPECT_TRUE(returned);
}

TEST_F(PluginButtons, WithoutADisplayConfigureAnswersMinusOneAndBothSayWhy)
{
    PluginLibrary plugin(PADOSTRAKIN_PLUGIN_FILE);
    ASSERT_NE(plugin.configure, nullptr) << dlerror();
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    int32_t answer = 0;
    const std::string errors = errorsOf([&] { answer = plugin.configure(); });
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(answer, -1);
    EXPECT_NE(errors.find("cannot open the X display"), std::string::npos) << errors;
    unsetenv("DISPLAY");
    const std::string aboutErrors = errorsOf([&] { plugin.about(); });
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_NE(aboutErrors.find("cannot open the X display"), std::string::npos) << aboutErrors;
}

TEST_F(PluginButtons, WithoutTheProgramConfigureAnswersMinusOneAndBothSayWhere)
{
    const std::string alone = home.path() + "/padOstrakin.so";
    ASSERT_EQ(std::system(("cp '" PADOSTRAKIN_PLUGIN_FILE "' '" + alone + "'").c_str()), 0);
    PluginLibrary plugin(alone);
    ASSERT_NE(plugin.configure, nullptr) << dlerror();
    int32_t answer = 0;
    const std::string errors = errorsOf([&] { answer = plugin.configure(); });
    EXPECT_EQ(answer, -1);
    EXPECT_NE(errors.find(home.path() + "/padOstrakin-config: No such file or directory"), std::string::npos)
        << errors;
    const std::string aboutErrors = errorsOf([&] { plugin.about(); });
    EXPECT_NE(aboutErrors.find("cannot show the dialog"), std::string::npos) << aboutErrors;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
