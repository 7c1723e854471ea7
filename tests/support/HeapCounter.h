// Counts the heap allocations of the test program, so that a test can show
// that a piece of code allocates nothing.
#pragma once

#include <cstddef>

namespace heap {

// Allocations made by operator new since the program started.
size_t allocations();

}  // namespace heap
