#pragma once

// The process's resident memory, for the memory figures the benchmarks print (Linux).

#include <malloc.h>
#include <unistd.h>

#include <fstream>

inline long residentBytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// After giving freed heap pages back, so that only what is still held counts.
inline long residentAfterTrim() {
    malloc_trim(0);
    return residentBytes();
}
