#pragma once

// Short streams that decode to far more bytes than a guess from their length,
// for the decoder's tests of long output and of its growing buffer.

#include "DecoderHarness.h"
#include "Tokens.h"

#include <random>

// Long copies at distance 1 after one literal, each 256 bytes long but the
// last, `lastLength`: they decode to 1 + 256 * (copies - 1) + lastLength bytes.
inline Bytes runOfCopies(uint32_t copies, uint32_t lastLength = 256)
{
    StreamBuilder stream;
    stream.literal('a');
    for (uint32_t i = 1; i < copies; ++i)
        stream.byteCopy(256, 1);
    return stream.byteCopy(lastLength, 1).end();
}

struct LongStream {
    Bytes bytes;
    Bytes decoded;
};

// 1,200 copies of 256 bytes, then 100,000 random literals: about 116 KB of
// stream for 407,201 bytes, most of them decoded from its last 97 %.
inline LongStream runsThenLiterals()
{
    StreamBuilder stream;
    Bytes decoded(1 + 256 * 1200, 'a');
    stream.literal('a');
    for (int i = 0; i < 1200; ++i)
        stream.byteCopy(256, 1);
    std::mt19937 generator(7);
    for (int i = 0; i < 100000; ++i) {
        decoded.push_back(static_cast<uint8_t>(generator()));
        stream.literal(decoded.back());
    }
    return {stream.end(), decoded};
}

// 300,000 random literals, then 100,000 copies of 9 bytes from 1,000 back:
// about 560 KB of stream for 1.2 MB, its start decoding to fewer bytes per
// stream byte than the rest, so a size guessed from the start falls short
// twice before the rest is counted.
inline LongStream literalsThenCopies()
{
    StreamBuilder stream;
    Bytes decoded;
    std::mt19937 generator(8);
    for (int i = 0; i < 300000; ++i) {
        decoded.push_back(static_cast<uint8_t>(generator()));
        stream.literal(decoded.back());
    }
    for (int i = 0; i < 100000; ++i) {
        stream.wordCopy(9, 1000);
        for (int k = 0; k < 9; ++k)
            decoded.push_back(decoded[decoded.size() - 1000]);
    }
    return {stream.end(), decoded};
}
