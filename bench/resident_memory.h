#pragma once

// The process's resident memory, for the memory figures the benchmarks print (Linux).

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <string>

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

// The peak of resident memory (VmHWM) since the process started or since resetPeakResident().
inline long peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
    }
    return -1;
}

// Starts the peak again from what is resident now (Linux 4.0 and later).
inline void resetPeakResident() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
