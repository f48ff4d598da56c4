/*
 * Counts heap use by standing in for the allocation functions through the linker's __wrap_ and
 * __real_ names. Current and peak use add up the usable size of blocks, while the largest request
 * keeps the size asked for.
 */
#include "HeapCounter.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>

namespace {

size_t inUse = 0;
size_t peak = 0;
size_t base = 0;
size_t largest = 0;

void *requested(size_t size, void *block)
{
    if (block)
        largest = std::max(largest, size);
    return block;
}

void *counted(void *block)
{
    if (block) {
        inUse += malloc_usable_size(block);
        peak = std::max(peak, inUse);
    }
    return block;
}

void uncount(void *block)
{
    if (block)
        inUse -= malloc_usable_size(block);
}

} // namespace

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);

void *__wrap_malloc(size_t size)
{
    return counted(requested(size, __real_malloc(size)));
}

void *__wrap_calloc(size_t count, size_t size)
{
    // When the product overflows, calloc returns null and the size is ignored.
    return counted(requested(count * size, __real_calloc(count, size)));
}

// A block that moves exists twice for a moment, while its bytes are copied.
void *__wrap_realloc(void *block, size_t size)
{
    // Measured first, since the old block may be gone after the call.
    const size_t before = block ? malloc_usable_size(block) : 0;
    void *result = requested(size, __real_realloc(block, size));
    if (result == block)
        inUse -= before;
    counted(result);
    if (result && result != block)
        inUse -= before;
    return result;
}

void __wrap_free(void *block)
{
    // The size can only be read while the block is live.
    uncount(block);
    __real_free(block);
}
}

namespace heap {

void resetPeak()
{
    // Later peaks are measured from here, so blocks already held do not count.
    base = inUse;
    peak = inUse;
    largest = 0;
}

size_t peakSinceReset()
{
    return peak - base;
}

size_t largestSinceReset()
{
    return largest;
}

void *zlibAlloc(void *, unsigned items, unsigned size)
{
    // Calls the wrapper by name, so zlib's memory is counted however zlib is linked.
    return __wrap_calloc(items, size);
}

void zlibFree(void *, void *address)
{
    __wrap_free(address);
}

} // namespace heap
