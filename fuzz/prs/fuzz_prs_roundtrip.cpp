// Any bytes as input: the compressor's stream fits the bound, equals the plain
// reference search's (on inputs short enough for its exhaustive walk), and
// every decoder gives the input back.
#include "FuzzDecoders.h"
#include "ReferenceCompressor.h"

// The reference compares every candidate to the end of its agreement: over a
// long run that is quadratic, too slow for an instrumented fuzzer.
constexpr size_t maxReferenceInput = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t *out = nullptr;
    const int32_t length = prs_compress(data, &out, static_cast<uint32_t>(size));
    require(length >= 4 &&
            static_cast<uint32_t>(length) <= prs_max_compressed_size(static_cast<uint32_t>(size)));
    const Bytes stream(out, out + length);
    std::free(out);
    const Bytes input(data, data + size);
    if (size <= maxReferenceInput)
        require(stream == reference::compress(input));
    require(decodeEverywhere(stream.data(), stream.size()) == (Decoded{static_cast<int32_t>(size), input}));
    return 0;
}
