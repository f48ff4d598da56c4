#pragma once

// The round trip's promises, for any input: the compressor's stream fits the
// bound, equals the plain reference search's (on inputs short enough for its
// exhaustive walk), and every decoder gives the input back.
#include "DecoderHarness.h"
#include "FuzzCheck.h"
#include "ReferenceCompressor.h"

// The reference compares every candidate to the end of its agreement: over a
// long run that is quadratic, too slow for an instrumented fuzzer.
constexpr size_t maxReferenceInput = 1024;

inline void checkRoundTrip(const Bytes &input)
{
    const Decoded stream = checkedDecodedOf(prs::compress(input), fuzzCheck);
    FUZZ_REQUIRE(stream.result >= 4 && static_cast<uint32_t>(stream.result) <=
                                           prs_max_compressed_size(static_cast<uint32_t>(input.size())));
    if (input.size() <= maxReferenceInput)
        FUZZ_REQUIRE(stream.bytes == reference::compress(input));
    FUZZ_REQUIRE(decodeEverywhere(stream.bytes, fuzzCheck) ==
                 (Decoded{static_cast<int32_t>(input.size()), input}));
}
