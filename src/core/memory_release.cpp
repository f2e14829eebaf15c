/*
 * Gives memory back to the system: glibc's heap trim for freed allocations, and madvise on whole
 * pages inside a caller's block; elsewhere nothing happens.
 */
#include "core/memory_release.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

const char* releasePages(const char* begin, const char* end) {
#if defined(__linux__)
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, begin 5000 rounds up to 8192 and end 12000 down to 8192: empty range,
    // begin returned.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (last <= first) return begin;
    // Private pages dropped this way come back zeroed if touched, never with another's data.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    return reinterpret_cast<const char*>(last);
#else
    (void)end;
    return begin;
#endif
}
