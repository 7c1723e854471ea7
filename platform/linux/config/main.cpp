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
// it no exit status to wait for.
#include "gtkdesktop.h"

#include "PSEmuPro.h"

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
    if (options.about) {
        PADabout();
        return answer(options, 0);
    }
    return answer(options, PADconfigure() == 0 ? 0 : 1);
}
