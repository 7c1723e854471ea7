// The host window on the simulated PC: a top-level window with the focus;
// frames pass on the simulated clock.
#include "HostWindow.h"

#include "sim/machine.h"

namespace padhost {

HostWindow::HostWindow() : window(sim::machine().desktop.createWindow("padhost"))
{
    sim::machine().desktop.setForeground(window);
}

HostWindow::~HostWindow() = default;

void HostWindow::wait(DWORD milliseconds) { sim::machine().clock.advance(milliseconds); }

}  // namespace padhost
