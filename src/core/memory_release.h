#pragma once

// Hands the free pages of the heap back to the system. glibc keeps what a list of many records
// freed for the process's later allocations, and until then the computer counts it as memory the
// application uses. Costs a walk over the heap: call it off the window's thread.
void releaseFreedMemory();

// Hands back the pages that lie wholly between begin and end, in a block of our own that nothing
// reads there again: their bytes read as zeros afterwards. Returns where the next call, for the
// bytes after end, should begin. Does nothing where the system offers no such call.
[[nodiscard]] const char* releasePages(const char* begin, const char* end);
