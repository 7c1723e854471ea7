// The simulated PC's input devices as DirectInput 8 sees them.
#pragma once

#include "sim/win32.h"

namespace sim {

class Input {
public:
    // Foreground devices lose their acquisition when the focus moves away.
    void focusChanged(HWND window);

    void reset();
};

}  // namespace sim
