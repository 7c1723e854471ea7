// Counts the heap allocations of the test program, so that a test can show
// that a piece of code allocates nothing, and makes one of them fail, so that
// a test can show what the code does when memory runs out. Every form of
// operator new and delete is replaced.
#pragma once

#include <cstddef>

namespace heap {

// Allocations made by operator new since the program started.
size_t allocations();

// Makes the nth allocation from now of the program's own code fail (1: the
// next one): operator new throws std::bad_alloc, its nothrow forms return
// null. Allocations made inside the simulated PC are its system's own memory:
// they neither count towards n nor fail. Any earlier request is replaced.
void failAllocation(size_t nth);
// Cancels the request; true if the failure happened.
bool stopFailing();

}  // namespace heap
