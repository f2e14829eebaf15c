#pragma once

// Hands the free pages of the heap back to the system. glibc keeps what a list of many records
// freed for the process's later allocations, and until then the computer counts it as memory the
// application uses. Costs a walk over the heap: call it off the window's thread.
void releaseFreedMemory();
