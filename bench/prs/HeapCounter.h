#pragma once

#include <cstddef>

// Counts the heap the codec and zlib use: the PRS library's malloc, calloc,
// realloc and free are routed through counting wrappers at link time, and zlib
// is given counting allocation functions.
namespace heap {

// Starts a new measurement: the peak becomes what is in use now.
void resetPeak();
// The most bytes in use since the last reset, above what was in use then.
size_t peakSinceReset();

void *zlibAlloc(void *opaque, unsigned items, unsigned size);
void zlibFree(void *opaque, void *address);

} // namespace heap
