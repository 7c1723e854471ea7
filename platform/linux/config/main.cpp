// padOstrakin-config: the settings dialog and the About box of the Linux
// plugin, in a process of their own so that no toolkit enters the
// emulator's. The plugin runs it from beside its library and waits:
//
//   padOstrakin-config           the settings dialog; "OK" saves the settings file
//   padOstrakin-config --about   the About box
//
// Exit status 0 once the dialog has closed (by "OK", "Cancel" or the close
// box), 1 when it could not be shown or the settings could not be saved
// (the reason on stderr), 2 for a bad command line.
#include "gtkdesktop.h"

#include "PSEmuPro.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char Usage[] = "usage: padOstrakin-config [--about]\n";

}  // namespace

int main(int argc, char** argv)
{
    const bool about = argc == 2 && std::strcmp(argv[1], "--about") == 0;
    if (argc > 2 || (argc == 2 && !about)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "padOstrakin-config: cannot open the X display %s\n",
                     display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)");
        return 1;
    }
    linuxhost::GtkDesktop desktop(model::pluginResources);
    if (about) {
        PADabout();
        return 0;
    }
    return PADconfigure() == 0 ? 0 : 1;
}
