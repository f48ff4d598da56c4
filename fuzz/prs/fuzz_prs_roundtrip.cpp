// Any bytes as input, compressed and decoded back (see RoundTrip.h).
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size != 0)
        checkRoundTrip(Bytes(data, data + size));
    return 0;
}
