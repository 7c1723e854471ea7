// cfgpadOstrakin: the settings dialog and the About box of the Linux
// plugin, in a process of their own so that no toolkit enters the
// emulator's. The plugin runs it from beside its library and waits:
//
//   cfgpadOstrakin           the settings dialog; "OK" saves the settings file
//   cfgpadOstrakin --about   the About box
//
// Exit status 0 once the dialog has closed (by "OK", "Cancel" or the close
// box), 1 when it could not be shown or the settings could not be saved
// (the reason on stderr), 2 for a bad command line. With `--answer-fd N`
// (the plugin's) the status is also written, as one byte, to the file
// descriptor N just before the program exits: the plugin's host may leave
// it no exit status to wait for. Started so, the dialog stays above the
// emulator's window that has the focus, and once nobody can read N any more
// (the emulator is gone) the program ends with 1 and saves nothing.
#include "gtkdesktop.h"

#include "PSEmuPro.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const char Usage[] = "usage: cfgpadOstrakin [--about]\n";

struct Options {
    bool about = false;
    int answerFd = -1;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--about") == 0 && !options.about) {
            options.about = true;
        } else if (std::strcmp(argv[i], "--answer-fd") == 0 && i + 1 < argc && options.answerFd < 0) {
            char* end = nullptr;
            const long fd = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || fd < 0 || fd > 65535)
                return false;
            options.answerFd = static_cast<int>(fd);
        } else {
            return false;
        }
    }
    return true;
}

// Not handed on to the programs GTK may start.
void keepAnswerToOurselves(int fd)
{
    if (fd >= 0)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The pid that the window's program gave it (_NET_WM_PID, as toolkits set
// it), or 0.
unsigned long pidOf(Display* display, Window window, Atom pidProperty)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(display, window, pidProperty, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        pid = *reinterpret_cast<const unsigned long*>(data);
    XFree(data);
    return pid;
}

// The window of the emulator's that has the focus, where the person pressed
// the button for the dialog: the focus window or one of its ancestors,
// marked with the emulator's pid; 0 when the focus is elsewhere.
unsigned long emulatorWindow(pid_t emulator)
{
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    const Atom pidProperty = XInternAtom(display, "_NET_WM_PID", True);
    const Window root = DefaultRootWindow(display);
    Window window = None;
    int revert = 0;
    gdk_x11_display_error_trap_push(gdkDisplay);
    XGetInputFocus(display, &window, &revert);
    unsigned long found = 0;
    for (int depth = 0; pidProperty != None && window != None && window != PointerRoot && window != root && depth < 32;
         ++depth) {
        if (pidOf(display, window, pidProperty) == static_cast<unsigned long>(emulator)) {
            found = window;
            break;
        }
        Window top = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &top, &parent, &children, &count))
            break;
        XFree(children);
        window = parent;
    }
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return found;
}

// The plugin waits for the answer in the emulator; once nobody can read it
// there (the emulator is gone), the program ends at once and saves nothing.
void endWithTheEmulator(int answerFd)
{
    g_unix_fd_add(
        answerFd, static_cast<GIOCondition>(G_IO_ERR | G_IO_HUP),
        [](int, GIOCondition, gpointer) -> gboolean {
            std::fputs("cfgpadOstrakin: the emulator is gone; nothing was saved\n", stderr);
            _exit(1);
        },
        nullptr);
}

int answer(const Options& options, int status)
{
    if (options.answerFd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(status);
        std::signal(SIGPIPE, SIG_IGN);  // a plugin that is gone hears nothing
        while (write(options.answerFd, &byte, 1) < 0 && errno == EINTR) {
        }
        close(options.answerFd);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    keepAnswerToOurselves(options.answerFd);
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "cfgpadOstrakin: cannot open the X display %s\n",
                     display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)");
        return answer(options, 1);
    }
    linuxhost::GtkDesktop desktop(model::pluginResources);
    if (options.answerFd >= 0) {
        endWithTheEmulator(options.answerFd);
        desktop.setOwner(emulatorWindow(getppid()));
    }
    if (options.about) {
        PADabout();
        return answer(options, 0);
    }
    return answer(options, PADconfigure() == 0 ? 0 : 1);
}
