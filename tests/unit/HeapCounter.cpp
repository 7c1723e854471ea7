#include "HeapCounter.h"

#include <link.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>

namespace {

std::atomic<size_t> count{0};
// Allocations of the program's own code still to go before the one that fails; 0 when none is to fail.
std::atomic<size_t> failCountdown{0};
std::atomic<bool> failureHappened{false};

// Where a return address lies: the simulated PC (libpadsim), the language
// runtime (which allocates for whoever called it, as std::string does), or
// the program itself (the plugin's code, the tests, anything else).
enum class Origin { System, Runtime, Program };

struct CodeRange {
    ElfW(Addr) begin;
    ElfW(Addr) end;
    Origin origin;
};

// The code of the loaded libraries other than the program's own, taken when
// a failure is requested.
CodeRange libraryCode[64];
std::atomic<size_t> libraryRanges{0};

Origin originOfLibrary(const char* path)
{
    const char* name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    if (std::strncmp(name, "libpadsim", 9) == 0)
        return Origin::System;
    for (const char* runtime : {"libstdc++", "libc.", "libc-", "libgcc", "libm.", "ld-linux", "libasan", "libtsan",
                                "libubsan", "liblsan"})
        if (std::strncmp(name, runtime, std::strlen(runtime)) == 0)
            return Origin::Runtime;
    return Origin::Program;
}

int addLibraryCode(dl_phdr_info* library, size_t, void* count)
{
    size_t& ranges = *static_cast<size_t*>(count);
    const Origin origin = originOfLibrary(library->dlpi_name);
    if (origin == Origin::Program)
        return 0;
    for (ElfW(Half) i = 0; i < library->dlpi_phnum && ranges < std::size(libraryCode); ++i) {
        const ElfW(Phdr)& segment = library->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
            const ElfW(Addr) begin = library->dlpi_addr + segment.p_vaddr;
            libraryCode[ranges++] = {begin, begin + segment.p_memsz, origin};
        }
    }
    return 0;
}

void takeLibraryCode()
{
    size_t ranges = 0;
    dl_iterate_phdr(addLibraryCode, &ranges);
    libraryRanges = ranges;
}

Origin originOf(void* address)
{
    const auto at = reinterpret_cast<ElfW(Addr)>(address);
    for (size_t i = 0; i < libraryRanges.load(); ++i)
        if (at >= libraryCode[i].begin && at < libraryCode[i].end)
            return libraryCode[i].origin;
    return Origin::Program;
}

// An allocation belongs to the simulated PC when the nearest caller outside
// the language runtime lies in it.
bool madeBySystem(void* caller)
{
    const Origin direct = originOf(caller);
    if (direct != Origin::Runtime)
        return direct == Origin::System;
    void* frames[64];
    const int depth = backtrace(frames, 64);
    bool pastCaller = false;
    for (int i = 0; i < depth; ++i) {
        pastCaller = pastCaller || frames[i] == caller;
        if (!pastCaller)
            continue;
        const Origin origin = originOf(frames[i]);
        if (origin != Origin::Runtime)
            return origin == Origin::System;
    }
    return false;
}

// Whether this allocation is the one asked to fail.
bool failsNow(void* caller)
{
    if (failCountdown.load() == 0 || madeBySystem(caller))
        return false;
    if (failCountdown.fetch_sub(1) != 1)
        return false;
    failureHappened = true;
    return true;
}

void* allocate(std::size_t size, std::align_val_t alignment, void* caller) noexcept
{
    ++count;
    if (failsNow(caller))
        return nullptr;
    const auto align = static_cast<std::size_t>(alignment);
    if (size == 0)
        size = 1;
    if (align <= alignof(std::max_align_t))
        return std::malloc(size);
    // aligned_alloc wants a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

constexpr auto DefaultAlignment = std::align_val_t(alignof(std::max_align_t));

void* allocateOrThrow(std::size_t size, std::align_val_t alignment, void* caller)
{
    if (void* block = allocate(size, alignment, caller))
        return block;
    throw std::bad_alloc();
}

}  // namespace

size_t heap::allocations() { return count.load(); }

void heap::failAllocation(size_t nth)
{
    // Resolves the unwinder before it is needed inside operator new.
    void* frame[1];
    backtrace(frame, 1);
    takeLibraryCode();
    failureHappened = false;
    failCountdown = nth;
}

bool heap::stopFailing()
{
    failCountdown = 0;
    return failureHappened.exchange(false);
}

// Where each operator new was called from.
#define CALLER __builtin_return_address(0)

void* operator new(std::size_t size) { return allocateOrThrow(size, DefaultAlignment, CALLER); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, DefaultAlignment, CALLER); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateOrThrow(size, alignment, CALLER); }
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, alignment, CALLER);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, DefaultAlignment, CALLER); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, DefaultAlignment, CALLER);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate(size, alignment, CALLER);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate(size, alignment, CALLER);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
