// Preloaded into a test's process (LD_PRELOAD), it makes one allocation
// fail on demand: every malloc, calloc, realloc and aligned allocation of
// the process comes here, operator new's included. A thread that arms it
// with n sees the nth allocation it makes from then on answer null (and so
// operator new throw std::bad_alloc); every other allocation, of that
// thread before and after and of every other thread, succeeds.
//
// Only what the code under test allocates counts, directly or through the
// C and C++ libraries: not what the libraries that cannot take a failure
// allocate for themselves: the dynamic loader (it aborts the process when
// the thread-local data of a library it loads cannot be allocated), Xlib
// and xcb (they assert that their requests' records were allocated), the
// X extensions' libraries and SDL (they go on with the null). An
// allocation counts unless such a library's code is on the thread's stack.
//
// The test finds the three calls below with dlsym.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <link.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// In the static TLS block: reading it allocates nothing.
struct Armed {
    size_t failAt = 0;  // 0: not armed
    size_t seen = 0;
    bool failed = false;
    bool walking = false;  // the stack walk's own allocations pass
};
__attribute__((tls_model("initial-exec"))) thread_local Armed armed;

const char* const Unfailing[] = {"/ld-linux", "/libX11.so", "/libxcb.so", "/libXext.so", "/libXi.so", "/libSDL2"};

struct Range {
    uintptr_t start, end;
};
constexpr size_t MaxRanges = 16;
Range unfailing[MaxRanges];
size_t unfailingCount = 0;

int noteUnfailing(dl_phdr_info* info, size_t, void*)
{
    bool named = false;
    for (const char* name : Unfailing)
        named = named || (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, name) != nullptr);
    for (int i = 0; named && i < info->dlpi_phnum && unfailingCount < MaxRanges; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
            const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
            unfailing[unfailingCount++] = Range{start, start + segment.p_memsz};
        }
    }
    return 0;
}

bool isUnfailing(const void* code)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(code);
    for (size_t i = 0; i < unfailingCount; ++i) {
        if (address >= unfailing[i].start && address < unfailing[i].end)
            return true;
    }
    return false;
}

bool forUnfailingLibrary()
{
    armed.walking = true;
    void* frames[64];
    const int count = backtrace(frames, 64);
    armed.walking = false;
    for (int i = 0; i < count; ++i) {
        if (isUnfailing(frames[i]))
            return true;
    }
    return false;
}

bool failsNow()
{
    if (armed.failAt == 0 || armed.walking || forUnfailingLibrary())
        return false;
    if (++armed.seen != armed.failAt)
        return false;
    armed.failed = true;
    errno = ENOMEM;
    return true;
}

}  // namespace

extern "C" {

// The calling thread's nth allocation from now fails; n > 0. The libraries
// loaded since the last call are looked up again.
void allocationFailerArm(size_t nth)
{
    void* frame[1];
    backtrace(frame, 1);  // loads the unwinder, which allocates
    unfailingCount = 0;
    dl_iterate_phdr(noteUnfailing, nullptr);
    armed = Armed();
    armed.failAt = nth;
}

// Stops counting; the number of allocations that counted since arming.
size_t allocationFailerDisarm()
{
    armed.failAt = 0;
    return armed.seen;
}

// Whether the allocation armed for has failed.
bool allocationFailerFailed() { return armed.failed; }

void* malloc(size_t size) { return failsNow() ? nullptr : __libc_malloc(size); }

void* calloc(size_t count, size_t size) { return failsNow() ? nullptr : __libc_calloc(count, size); }

void* realloc(void* block, size_t size) { return failsNow() ? nullptr : __libc_realloc(block, size); }

void* memalign(size_t alignment, size_t size) { return failsNow() ? nullptr : __libc_memalign(alignment, size); }

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, size_t alignment, size_t size)
{
    if (failsNow())
        return ENOMEM;
    *block = __libc_memalign(alignment, size);
    return *block != nullptr ? 0 : ENOMEM;
}
}
