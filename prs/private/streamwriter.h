#pragma once

// The compressor's output: the tokens of a PRS stream, their control bits
// gathered eight to a byte ahead of the bytes they describe. Both compressors
// write through it, the all-literal one and the matcher.

#include "format.h"

#include <cstdint>
#ifdef PRS_CHECKED
#include <cstdio>
#include <cstdlib>
#endif

namespace prs::compressor {

using namespace prs::format;

inline constexpr uint32_t longestShortCopy = 5;
inline constexpr uint32_t longestWordCopy = 9;

// Appends tokens to a buffer of prs_max_compressed_size bytes. No token costs
// more output than the literals it replaces (a copy saves at least one data
// byte for every two control bits it adds), so the buffer never fills.
class StreamWriter {
public:
    explicit StreamWriter(uint8_t *out) : out_(out) {}

    uint32_t length() const { return length_; }

    void literal(uint8_t byte)
    {
        bit(1);
        out_[length_++] = byte;
    }

    void shortCopy(uint32_t length, uint32_t distance)
    {
        bit(0);
        bit(0);
        bit((length - 2) >> 1);
        bit((length - 2) & 1);
        out_[length_++] = static_cast<uint8_t>(farthestShortCopy - distance);
    }

    // A long copy, its length in the word up to 9, else in a byte of its own.
    // Its word is never 0, the end marker's: the search passes over a copy
    // of 10 or more from exactly 8192 back, and the builds that tests and
    // fuzzers run check that it did.
    void longCopy(uint32_t length, uint32_t distance)
    {
        const uint32_t word = (window - distance) << 3 | (length <= longestWordCopy ? length - 2 : 0);
#ifdef PRS_CHECKED
        if (word == 0) {
            std::fprintf(stderr, "prs: a copy of %u bytes from %u back would end the stream\n", length,
                         distance);
            std::abort();
        }
#endif
        bit(0);
        bit(1);
        out_[length_++] = static_cast<uint8_t>(word);
        out_[length_++] = static_cast<uint8_t>(word >> 8);
        if (length > longestWordCopy)
            out_[length_++] = static_cast<uint8_t>(length - 1);
    }

    // The end marker; the last control byte's unused high bits stay 0.
    void end()
    {
        bit(0);
        bit(1);
        out_[flagIndex_] = static_cast<uint8_t>(flag_ >> freeBits_);
        out_[length_++] = 0;
        out_[length_++] = 0;
    }

private:
    // A control byte is reserved where its first bit is written; bits enter
    // at the top, so after eight the first sits in bit 0.
    void bit(uint32_t value)
    {
        if (freeBits_ == 0) {
            if (length_ != 0)
                out_[flagIndex_] = flag_;
            flagIndex_ = length_++;
            freeBits_ = 8;
        }
        flag_ = static_cast<uint8_t>(flag_ >> 1 | (value != 0 ? 0x80 : 0));
        --freeBits_;
    }

    uint8_t *out_;
    uint32_t length_ = 0;
    uint32_t flagIndex_ = 0;
    uint8_t flag_ = 0;
    int freeBits_ = 0;
};

} // namespace prs::compressor
