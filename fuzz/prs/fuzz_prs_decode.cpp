// Any bytes as a stream: no entry point crashes, reads or writes out of
// bounds, or disagrees with another.
#include "DecoderHarness.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    decodeEverywhere({data, size}, fuzzCheck);
    return 0;
}
