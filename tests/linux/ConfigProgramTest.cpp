// The settings program on a real X server, worked as a person works it
// (xdotool's mouse and keys), and the shipped library starting it as an
// emulator's "configure" and "about" buttons do.
#include "ConfigProgramSupport.h"

#include <X11/Xatom.h>
#include <gtk/gtk.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

using namespace configtest;

using linuxtest::bindingRecord;
using linuxtest::hexBytes;
using linuxtest::pressCloseBox;
using linuxtest::SysKeyboard;
using linuxtest::xdotool;

// This program, which is the emulator of some checks.
std::string selfPath;

constexpr uint32_t KeyUp = 0xC8;
constexpr uint32_t KeyW = 0x11;
constexpr uint32_t KeyX = 0x2D;
constexpr uint32_t KeyReturn = 0x1C;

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
    enum Way { CancelIt, CloseBox, EscapeKey };
    for (const Way way : {CancelIt, CloseBox, EscapeKey}) {
        Program program({PADOSTRAKIN_CONFIG_PROGRAM});
        const Window window = windowNamed("Config");
        ASSERT_NE(window, 0u) << program.errors();
        DialogOnScreen dialog(window, units);
        xdotool("mousemove " + dialog.centreOf(PadTypeList) + " click 5");
        if (way == CancelIt)
            dialog.click(CancelButton);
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

// A line of a process's status in /proc ("SigIgn:\t0000000000001000"), without its name.
std::string processStatus(const std::string& pid, const std::string& field)
{
    return run("sed -n 's/^" + field + ":[[:space:]]*//p' /proc/" + pid + "/status");
}

class PluginButtons : public ConfigProgram {
protected:
    // What PADconfigure answers once the dialog it shows is closed with
    // its close box (1 when no dialog was shown); `look` sees the
    // program's process first.
    static int32_t configureAndClose(const std::function<void(const std::string& pid)>& look = {},
                                     const std::string& library = PADOSTRAKIN_PLUGIN_FILE)
    {
        PluginLibrary plugin(library);
        if (plugin.configure == nullptr) {
            ADD_FAILURE() << dlerror();
            return 1;
        }
        int32_t answer = 1;
        std::thread host([&] { answer = plugin.configure(); });
        const Window window = windowNamed("Config");
        EXPECT_NE(window, 0u);
        if (window != 0 && look)
            look(run("xdotool getwindowpid " + std::to_string(window)));
        if (window != 0)
            pressCloseBox(window);
        else if (const Window message = windowNamed("padOstrakin"))
            pressCloseBox(message);  // the plugin says why there is no dialog, and waits to be heard
        host.join();
        return answer;
    }
};

TEST_F(PluginButtons, ConfigureShowsTheDialogAndAnswersZeroOnceItIsClosed) { EXPECT_EQ(configureAndClose(), 0); }

// The files a process has open, as /proc names them ("pipe:[1234]", a path).
std::set<std::string> openFilesOf(const std::string& pid)
{
    std::set<std::string> files;
    const std::string folder = "/proc/" + pid + "/fd";
    if (DIR* fds = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(fds)) {
            char target[256] = {};
            if (entry->d_name[0] != '.' && readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1) > 0)
                files.insert(target);
        }
        closedir(fds);
    }
    return files;
}

std::string pipeName(int end)
{
    struct stat file {};
    fstat(end, &file);
    return "pipe:[" + std::to_string(file.st_ino) + "]";
}

// A pipe of the host's that other programs would inherit (no close-on-exec)
// stays out of the settings program: the host hears the pipe's end while
// the dialog is up.
TEST_F(PluginButtons, TheHostsOpenFilesStayOutOfTheProgram)
{
    int hostPipe[2];
    ASSERT_EQ(pipe(hostPipe), 0);
    std::set<std::string> programFiles;
    bool endHeard = false;
    const int32_t answer = configureAndClose([&](const std::string& pid) {
        programFiles = openFilesOf(pid);
        close(hostPipe[1]);
        pollfd end{hostPipe[0], POLLIN, 0};
        endHeard = poll(&end, 1, 2000) == 1 && (end.revents & POLLHUP) != 0;
    });
    close(hostPipe[0]);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(programFiles.empty());
    EXPECT_EQ(programFiles.count(pipeName(hostPipe[0])), 0u) << "the program holds the host's pipe";
    EXPECT_TRUE(endHeard) << "the host's pipe stayed open while the dialog was up";
}

// The dialog belongs to the emulator's window the person pressed the button
// in (the one with the focus, which carries the emulator's pid as toolkits
// set it): it stays above that window.
TEST_F(PluginButtons, TheDialogIsTransientForTheEmulatorsWindow)
{
    linuxtest::XClient emulator;
    ASSERT_NE(emulator.display, nullptr);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(emulator.display, emulator.window, XInternAtom(emulator.display, "_NET_WM_PID", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    emulator.takeFocus();
    Window owner = 0;
    const int32_t answer = configureAndClose([&](const std::string&) {
        const Window dialog = windowNamed("Config");
        XGetTransientForHint(emulator.display, dialog, &owner);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(owner, emulator.window);
}

// An emulator that dies while its settings dialog is up takes the dialog
// with it: the program ends, and saves nothing.
TEST_F(PluginButtons, TheProgramEndsWithoutSavingWhenItsEmulatorDies)
{
    home.write(startingSettings());
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the program, orphaned, becomes ours to wait for
    Program emulator({selfPath, "--configure", PADOSTRAKIN_PLUGIN_FILE});
    const Window window = windowNamed("Config");
    ASSERT_NE(window, 0u) << emulator.errors();
    const pid_t program = static_cast<pid_t>(std::stol(run("xdotool getwindowpid " + std::to_string(window))));
    DialogOnScreen dialog(window, units);
    xdotool("mousemove " + dialog.centreOf(PadTypeList) + " click 5");
    emulator.stop(SIGKILL);
    EXPECT_EQ(emulator.finish(), 128 + SIGKILL);
    int status = -1;
    const bool ended = waitFor([&] { return waitpid(program, &status, WNOHANG) == program; }, 10000);
    if (!ended) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(ended) << "the program outlived its emulator";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(emulator.errors().find("the emulator is gone; nothing was saved"), std::string::npos)
        << emulator.errors();
    EXPECT_EQ(home.read(), startingSettings());
}

// Some hosts ignore SIGCHLD, so that the system reaps their children and no
// exit status is left to wait for: the answer is still the dialog's, and
// the program runs with the signals as a program expects them.
TEST_F(PluginButtons, AHostThatIgnoresItsChildrenStillHearsTheDialogsAnswer)
{
    struct sigaction ignored {}, before {};
    ignored.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignored, &before);
    sigset_t blocked, hostMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &hostMask);
    std::string ignoredByTheProgram, blockedByTheProgram;
    const int32_t answer = configureAndClose([&](const std::string& pid) {
        ignoredByTheProgram = processStatus(pid, "SigIgn");
        blockedByTheProgram = processStatus(pid, "SigBlk");
    });
    pthread_sigmask(SIG_SETMASK, &hostMask, nullptr);
    sigaction(SIGCHLD, &before, nullptr);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(std::stoull(ignoredByTheProgram.empty() ? "0" : ignoredByTheProgram, nullptr, 16) & (1ULL << (SIGCHLD - 1)),
              0u)
        << ignoredByTheProgram;
    EXPECT_EQ(std::stoull(blockedByTheProgram.empty() ? "1" : blockedByTheProgram, nullptr, 16) & (1ULL << (SIGUSR1 - 1)),
              0u)
        << blockedByTheProgram;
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

// An emulator may load the library through a link in a plugin folder of its
// own (Debian's pcsxr links its system plugins into each user's): the
// program that starts is the one beside the library's own file.
TEST_F(PluginButtons, ThroughALinkConfigureStartsTheProgramBesideTheLibrarysFile)
{
    const std::string link = home.path() + "/libpadOstrakin.so";
    ASSERT_EQ(symlink(PADOSTRAKIN_PLUGIN_FILE, link.c_str()), 0);
    {
        PluginLibrary plugin(link);
        Dl_info loaded{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(plugin.configure), &loaded), 0);
        ASSERT_EQ(std::string(loaded.dli_fname), link) << "the library is loaded through the link";
    }
    std::string program;
    EXPECT_EQ(configureAndClose([&](const std::string& pid) { program = run("readlink /proc/" + pid + "/exe"); },
                                link),
              0);
    EXPECT_EQ(program, PADOSTRAKIN_CONFIG_PROGRAM);
}

// Without the program beside the library, the user reads why in a window of
// the plugin's own, drawn without a toolkit, which its OK button, Return
// and the close box close; the emulator hears -1, and stderr says the same.
TEST_F(PluginButtons, WithoutTheProgramAWindowSaysWhereItIsMissing)
{
    const std::string alone = home.path() + "/padOstrakin.so";
    ASSERT_EQ(std::system(("cp '" PADOSTRAKIN_PLUGIN_FILE "' '" + alone + "'").c_str()), 0);
    PluginLibrary plugin(alone);
    ASSERT_NE(plugin.configure, nullptr) << dlerror();
    enum Way { OKButton, ReturnKey, CloseBox, About };
    for (const Way way : {OKButton, ReturnKey, CloseBox, About}) {
        int32_t answer = 0;
        std::string errors;
        std::thread host([&] {
            errors = errorsOf([&] {
                if (way == About)
                    plugin.about();
                else
                    answer = plugin.configure();
            });
        });
        const Window window = windowNamed("padOstrakin");
        EXPECT_NE(window, 0u) << way;
        if (window != 0) {
            Display* display = XOpenDisplay(nullptr);
            XWindowAttributes attributes{};
            ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
            XImage* picture = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
            ASSERT_NE(picture, nullptr);
            const unsigned long background = XGetPixel(picture, 0, 0);
            size_t drawn = 0;
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x)
                    drawn += XGetPixel(picture, x, y) != background ? 1 : 0;
            }
            XDestroyImage(picture);
            XCloseDisplay(display);
            EXPECT_GT(drawn, 500u) << way << ": the text and the button are drawn";
            const std::string onWindow = "mousemove --window " + std::to_string(window) + " ";
            if (way == OKButton)
                xdotool(onWindow + std::to_string(attributes.width / 2) + " " +
                        std::to_string(attributes.height - 18) + " click 1");
            else if (way == ReturnKey || way == About)
                xdotool(onWindow + "5 5 key Return");
            else
                pressCloseBox(window);
        }
        host.join();
        if (way != About) {
            EXPECT_EQ(answer, -1) << way;
        }
        EXPECT_NE(errors.find("padOstrakin: cannot show the dialog: " + home.path() +
                              "/cfgpadOstrakin: No such file or directory"),
                  std::string::npos)
            << way << ": " << errors;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // An emulator of the tests': it loads the library and presses its
    // configure button.
    if (argc == 3 && std::strcmp(argv[1], "--configure") == 0) {
        PluginLibrary plugin(argv[2]);
        return plugin.configure != nullptr ? plugin.configure() : 2;
    }
    selfPath = argv[0];
    testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
