#include "sim/input.h"

namespace sim {

void Input::focusChanged(HWND) {}

void Input::reset() {}

}  // namespace sim
