#pragma once

#include <cstddef>

// Counts the heap the codec and zlib use: in a program linked with this
// library, the malloc, calloc, realloc and free calls of its own objects and
// static libraries (the PRS library's among them) go through counting
// wrappers, and zlib is given counting allocation functions. Calls made
// inside shared libraries (operator new among them) are not counted.
namespace heap {

// Starts a new measurement: the peak becomes what is in use now.
void resetPeak();
// The most bytes in use since the last reset, above what was in use then.
size_t peakSinceReset();
// The largest block asked for (by malloc, calloc or realloc) since the last
// reset.
size_t largestSinceReset();

void *zlibAlloc(void *opaque, unsigned items, unsigned size);
void zlibFree(void *opaque, void *address);

} // namespace heap
